/*
 * Loads, replaces and unloads scenes in a World, and builds an object tree from a template. The
 * Scenes fixture registers builders that write to a shared log and create one root object each,
 * whose Marker writes again when destroyed. A test therefore reads the order of builds and
 * teardowns from the log, and what survived from LoadedScenes and Find. A load called outside a
 * frame shows at once, while one asked for inside a frame, or an accepted async one, needs Tick or
 * RunFrames first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

namespace engine {
namespace {

struct Marker : Component {
  std::vector<std::string>* log = nullptr;
  std::string label;
  void OnDestroy() override {
    if (log) log->push_back("destroy " + label);
  }
};

struct Scenes : ::testing::Test {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;

  void SetUp() override {
    for (const char* name : {"Menu", "Gameplay", "Maps/Map3", "Levels/Map3/Level2"}) {
      // The builder keeps its own copy of the name because it runs at each load, long after this
      // loop has ended.
      world.RegisterScene(name, [this, n = std::string(name)](World& w, Scene& scene) {
        log.push_back("build " + n + " in " + scene.Name());
        auto* m = w.CreateObject(n + " root").AddComponent<Marker>();
        m->log = &log;
        m->label = n;
      });
    }
  }
  std::vector<std::string> Loaded() const {
    std::vector<std::string> names;
    for (Scene* s : world.LoadedScenes()) names.push_back(s->Name());
    return names;
  }
};

TEST_F(Scenes, SingleReplacesAllAdditiveAddsInLoadOrder) {
  ASSERT_TRUE(world.LoadScene("Menu"));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Menu"}));
  ASSERT_TRUE(world.LoadScene("Gameplay"));
  ASSERT_TRUE(world.LoadScene("Maps/Map3", LoadMode::Additive));
  ASSERT_TRUE(world.LoadScene("Levels/Map3/Level2", LoadMode::Additive));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Maps/Map3", "Levels/Map3/Level2"}));
  EXPECT_EQ(world.ActiveScene()->Name(), "Gameplay");
  // The slash here is part of the object's name, while in "keeper/child" further down it separates
  // parent from child; Find has to resolve both.
  EXPECT_NE(world.Find("Maps/Map3 root"), nullptr);
  EXPECT_EQ(world.Find("Menu root"), nullptr);
  // Entry 0 is the build of Menu. Entry 1 being its destruction shows that a single load tears the
  // old scene down before it builds the new one.
  EXPECT_EQ(log[1], "destroy Menu");
  // Objects built by a builder land in the scene being built, not the active one.
  EXPECT_EQ(world.Find("Maps/Map3 root")->GetScene()->Name(), "Maps/Map3");
}

TEST_F(Scenes, UnknownSceneIsRefusedAndNothingIsUnloaded) {
  world.LoadScene("Menu");
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Menu"}));
  // An unknown name gives an operation that is finished without any Tick, so code waiting on
  // IsDone must also ask Failed.
  LoadOperation op = world.LoadSceneAsync("Nowhere");
  EXPECT_TRUE(op.IsDone());
  EXPECT_TRUE(op.Failed());
}

TEST_F(Scenes, ALoadAskedForInsideAFrameHappensAtItsEnd) {
  world.LoadScene("Menu");
  struct Switcher : Component {
    bool asked = false;
    void OnUpdate() override {
      // The result is kept so that an accepted request is not repeated. This component sits on
      // Menu's own root, so switching at once would destroy it inside its own update.
      if (!asked) asked = world().LoadScene("Gameplay");
    }
    void OnLateUpdate() override { late_ran = true; }
    bool late_ran = false;
  };
  auto* s = world.Find("Menu root")->AddComponent<Switcher>();
  bool late_ran_before_switch = false;
  // The switcher dies with Menu before Tick returns, so its flag is copied into a local while the
  // late stage is reported; reading s after Tick would touch a destroyed component.
  world.SetStageObserver([&](std::string_view stage) {
    if (stage == "late") late_ran_before_switch = s->late_ran && world.IsSceneLoaded("Menu");
  });
  world.Tick(0.1f);
  EXPECT_TRUE(late_ran_before_switch);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay"}));
}

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrameWithProgress) {
  world.SetAsyncLoadFrames(3);
  LoadOperation op = world.LoadSceneAsync("Gameplay");
  EXPECT_FALSE(op.IsDone());
  std::vector<float> progress;
  // The cap of 5 ends the loop even if the load never completes; 4 passes are expected.
  for (int i = 0; i < 5 && !op.IsDone(); ++i) {
    world.Tick(0.1f);
    progress.push_back(op.Progress());
  }
  EXPECT_TRUE(op.IsDone());
  EXPECT_FALSE(op.Failed());
  ASSERT_EQ(progress.size(), 4u);
  // Loading fills the first 0.9 evenly over the three frames, giving 0.3, 0.6 and 0.9. The fourth
  // Tick activates the scene and jumps to 1.
  EXPECT_NEAR(progress[0], 0.3f, 1e-5);
  EXPECT_NEAR(progress[2], 0.9f, 1e-5);
  EXPECT_FLOAT_EQ(progress[3], 1.0f);
  EXPECT_TRUE(world.IsSceneLoaded("Gameplay"));
}

TEST_F(Scenes, HeldActivationWaitsAtNinetyPercentAndHoldsLaterOperations) {
  world.LoadScene("Menu");
  world.SetAsyncLoadFrames(1);
  LoadOperation held = world.LoadSceneAsync("Gameplay");
  // Activation is held before the first Tick, since with a single loading frame the scene would
  // soon switch by itself.
  held.SetAllowSceneActivation(false);
  LoadOperation after = world.LoadSceneAsync("Maps/Map3", LoadMode::Additive);
  world.RunFrames(10, 0.1f);
  EXPECT_FALSE(held.IsDone());
  EXPECT_FLOAT_EQ(held.Progress(), 0.9f);
  // Operations finish in the order they were asked for. If the additive load overtook the held
  // single one, Maps/Map3 would be thrown away when Gameplay replaced everything.
  EXPECT_FALSE(after.IsDone());
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Menu"}));

  held.SetAllowSceneActivation(true);
  // One Tick is enough, as the loading itself was already done and just the activation was left.
  world.Tick(0.1f);
  EXPECT_TRUE(held.IsDone());
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay"}));
  world.RunFrames(3, 0.1f);
  EXPECT_TRUE(after.IsDone());
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Maps/Map3"}));
}

struct Loader : Component {
  std::vector<std::string>* log = nullptr;
  bool* saw_root = nullptr;
  void OnStart() override { StartRoutine(Load()); }
  Routine Load() {
    LoadOperation op = world().LoadSceneAsync("Maps/Map3", LoadMode::Additive);
    // The routine is suspended here until the operation is done, so the lookup below it sees the
    // new scene's objects.
    co_await op;
    *saw_root = world().Find("Maps/Map3 root") != nullptr;
    log->push_back("resumed");
  }
};

TEST_F(Scenes, ARoutineAwaitingALoadResumesInTheFrameItCompletes) {
  world.SetAsyncLoadFrames(2);
  bool saw_root = false;
  auto* l = world.CreateObject("loader").AddComponent<Loader>();
  l->log = &log;
  l->saw_root = &saw_root;
  world.RunFrames(3, 0.1f);  // start + 2 loading frames; activation in frame 3
  EXPECT_TRUE(saw_root);
  // The scene's builder logs too, so "resumed" being last means the routine went on after the
  // build and not before it.
  EXPECT_EQ(log.back(), "resumed");
}

TEST_F(Scenes, PersistentObjectsSurviveSingleLoadsAndAreFoundLast) {
  world.LoadScene("Menu");
  GameObject& keeper = world.CreateObject("keeper");
  world.CreateObject("child", &keeper.transform());
  world.MarkPersistent(*world.Find("child"));  // marks its root
  world.LoadScene("Gameplay");
  ASSERT_NE(world.Find("keeper"), nullptr);
  EXPECT_NE(world.Find("keeper/child"), nullptr);
  // Just the child was passed to MarkPersistent, so this shows the mark went up to the root. The
  // keeper reference is still usable here because the object outlived the load.
  EXPECT_TRUE(world.IsPersistent(keeper));
  // The surviving objects do not add a scene of their own to this list.
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay"}));
}

TEST_F(Scenes, UnloadAsyncRemovesOneSceneAndItsObjects) {
  world.LoadScene("Gameplay");
  world.LoadScene("Maps/Map3", LoadMode::Additive);
  LoadOperation op = world.UnloadSceneAsync("Maps/Map3");
  world.Tick(0.1f);
  EXPECT_TRUE(op.IsDone());
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "destroy Maps/Map3"), log.end());
}

TEST(Templates, InstantiateBuildsAHierarchyAtThePlaceAsked) {
  World world;
  world.RegisterTemplate("Vehicles/car3", [](World& w) {
    GameObject& root = w.CreateObject("car3");
    w.CreateObject("wheel", &root.transform()).transform().SetLocalPosition({1, 0, 0});
    return &root;
  });
  // The builder knows nothing of the place asked for: Instantiate poses the root it returns, and
  // the wheel follows as its child. The local offset (1, 0, 0) turns into (0, 0, -1), which puts
  // the wheel at (10, 0, -1).
  GameObject* car = world.Instantiate("Vehicles/car3", {10, 0, 0}, Quat::Euler(0, 90, 0));
  ASSERT_NE(car, nullptr);
  Transform* wheel = car->transform().Find("wheel");
  ASSERT_NE(wheel, nullptr);
  const Vec3 p = wheel->Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, -1, 1e-4);  // +X turned 90 degrees left points to -Z
  EXPECT_EQ(world.Instantiate("Vehicles/car999"), nullptr);
}

}  // namespace
}  // namespace engine
