/*
 * Checks who owns the single instance in each singleton base: which copy wins, whether asking for
 * it makes one, and how long it lives. Some component kinds create their object on demand, while
 * ComponentSingleton only finds one that is already there. Scene-bound instances end with their
 * scene and persistent ones survive a load. The plain, non-component base is tested for threads
 * racing to the first use.
 */
#include "game/services/singletons.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::LogLevel;
using engine::ScopedLogCapture;
using engine::World;

// Counts its own hooks. The destroy count is static because the instance is gone by the time a
// test reads it.
struct Driver : Tandrel::SingletonComponent<Driver> {
  int setups = 0, destroys = 0, inits = 0;
  static inline int destroyed_total = 0;
  void InitializeSingleton() override { ++inits; }
  void CustomSetUp() override { ++setups; }
  void CustomDestroy() override { ++destroyed_total; }
};

struct Keeper : Tandrel::PersistentSingletonComponent<Keeper> {};
struct SceneDriver : Tandrel::ComponentSingleton<SceneDriver> {
  int setups = 0;
  void CustomSetUp() override { ++setups; }
};
struct Service : Tandrel::PersistentComponentSingleton<Service> {};

int CountNamed(World& w, const std::string& name) {
  int n = 0;
  // Looks at root objects only; each comparison adds 0 or 1.
  for (engine::Scene* s : w.LoadedScenes())
    for (engine::GameObject* o : s->RootObjects()) n += o->Name() == name;
  return n;
}

TEST(SingletonComponent, TwoPlacedInASceneKeepTheFirstAndWarnOnce) {
  World world;
  ScopedLogCapture capture;
  engine::GameObject& a = world.CreateObject("a");
  engine::GameObject& b = world.CreateObject("b");
  Driver* first = a.AddComponent<Driver>();
  Driver* second = b.AddComponent<Driver>();
  // The duplicate is refused during AddComponent, which then returns null. Only the component
  // goes; its object stays alive.
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(Driver::Instance(), first);
  EXPECT_EQ(b.GetComponent<Driver>(), nullptr);
  EXPECT_TRUE(b.IsAlive());
  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "A singleton [(anonymous namespace)::Driver] already exists and can't "
                          "be instantiated again!"),
            1);
  // The refused second component must not run the first one's set-up again.
  EXPECT_EQ(first->setups, 1);
  EXPECT_EQ(first->inits, 1);
}

TEST(SingletonComponent, InstanceMakesExactlyOneNamedObjectOnDemand) {
  World world;
  // Asked before Instance, which would create the object; HasInstance only looks.
  EXPECT_FALSE(Driver::HasInstance());
  Driver* d = Driver::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Driver::Instance(), d);
  EXPECT_EQ(d->game_object().Name(), "(anonymous namespace)::Driver (Singleton)");
  EXPECT_EQ(CountNamed(world, "(anonymous namespace)::Driver (Singleton)"), 1);
  EXPECT_EQ(d->inits, 1);
  EXPECT_TRUE(Driver::HasInstance());
}

TEST(SingletonComponent, DestroyingTheInstanceRunsCustomDestroyAndClearsIt) {
  World world;
  // The static count keeps what Drivers destroyed in earlier tests added, so it starts again from
  // zero here.
  Driver::destroyed_total = 0;
  Driver* d = Driver::Instance();
  world.Destroy(d->game_object());
  // Lets a frame pass, so the destruction is complete when the state is read.
  world.Tick(0.016f);
  EXPECT_FALSE(Driver::HasInstance());
  EXPECT_EQ(Driver::destroyed_total, 1);
}

TEST(SingletonComponent, SceneBoundOnesEndWithTheirSceneAndPersistentOnesStay) {
  World world;
  world.RegisterScene("MainMenu", [](World& w, engine::Scene&) {
    w.CreateObject("driver").AddComponent<SceneDriver>();
    w.CreateObject("menu").AddComponent<Driver>();
  });
  world.RegisterScene("Gameplay", [](World&, engine::Scene&) {});
  world.LoadScene("MainMenu");
  Keeper* keeper = Keeper::Instance();
  Service* service = Service::Instance();
  EXPECT_TRUE(SceneDriver::HasInstance());
  EXPECT_TRUE(Driver::HasInstance());

  // Loading without Additive replaces MainMenu, and the objects made in it go too.
  world.LoadScene("Gameplay");
  EXPECT_FALSE(SceneDriver::HasInstance());
  EXPECT_FALSE(Driver::HasInstance());
  // The same pointers as before show that the instances survived and were not made anew.
  EXPECT_EQ(Keeper::Instance(), keeper);
  EXPECT_EQ(Service::Instance(), service);
  EXPECT_TRUE(world.IsPersistent(keeper->game_object()));
  EXPECT_TRUE(world.IsPersistent(service->game_object()));
}

TEST(ComponentSingleton, WithoutOneInTheSceneInstanceIsNullAndNothingIsMade) {
  World world;
  world.CreateObject("unrelated");
  EXPECT_EQ(SceneDriver::Instance(), nullptr);
  // Only "unrelated" is there, so the failed lookup added no object.
  EXPECT_EQ(world.ActiveScene()->ObjectCount(), 1);
}

TEST(ComponentSingleton, ADuplicateIsRemovedSilently) {
  World world;
  ScopedLogCapture capture;
  SceneDriver* first = world.CreateObject("a").AddComponent<SceneDriver>();
  engine::GameObject& b = world.CreateObject("b");
  EXPECT_EQ(b.AddComponent<SceneDriver>(), nullptr);
  EXPECT_EQ(SceneDriver::Instance(), first);
  EXPECT_EQ(first->setups, 1);
  EXPECT_TRUE(b.IsAlive());
  // No line of any level, unlike SingletonComponent, which warns about a duplicate.
  EXPECT_EQ(capture.Lines().size(), 0u);
}

TEST(PersistentComponentSingleton, ACopyPlacedInALaterSceneRemovesItsWholeObject) {
  World world;
  world.RegisterScene("Later", [](World& w, engine::Scene&) {
    w.CreateObject("copy").AddComponent<Service>();
  });
  // Made before the load, so the copy in the new scene is the later one and has to give way.
  Service* first = Service::Instance();
  world.LoadScene("Later");
  EXPECT_EQ(Service::Instance(), first);
  // The whole object is gone here, while a scene-bound duplicate loses only its component.
  EXPECT_EQ(world.Find("copy"), nullptr);
}

// The private constructor leaves creation to the base, which needs the friend line to reach it.
struct Plain : Tandrel::SimpleSingletonBase<Plain> {
  static inline std::atomic<int> constructed{0};

 private:
  friend class Tandrel::SimpleSingletonBase<Plain>;
  Plain() {
    ++constructed;
    // Holds construction open for 20 ms, so the other threads arrive while it is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST(SimpleSingletonBase, RacingThreadsGetOneInstance) {
  std::vector<std::thread> threads;
  std::vector<Plain*> seen(8);
  // The vector has its full size beforehand and i is captured by value, so each thread writes its
  // own slot and needs no lock.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Plain::Instance(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Plain::constructed.load(), 1);
  for (Plain* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
