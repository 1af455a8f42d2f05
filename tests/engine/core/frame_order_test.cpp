// The frame order: every stage in its place, with real components, routines, a physics
// stepper, an input source and a presenter all writing to one log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes one word to the shared log for each callback. With destroy_in_update set, it also asks
// for its own object's destruction, once, because the flag is cleared before the request.
struct Recorder : Component {
  explicit Recorder(Log* l) : log(l) {}
  Log* log;
  bool destroy_in_update = false;
  void OnStart() override { log->push_back("start"); }
  void OnFixedUpdate() override { log->push_back("fixed"); }
  void OnUpdate() override {
    log->push_back("update");
    if (destroy_in_update) {
      destroy_in_update = false;
      world().Destroy(game_object());
    }
  }
  void OnLateUpdate() override { log->push_back("late"); }
  void OnDestroy() override { log->push_back("destroy"); }
};

// Logs the step length along with the call, so the expected log also proves which dt the world
// hands to physics.
struct FakePhysics : PhysicsStepper {
  explicit FakePhysics(Log* l) : log(l) {}
  Log* log;
  void Step(World&, float dt) override { log->push_back("physics " + std::to_string(dt)); }
  void DeliverEvents(World&) override { log->push_back("events"); }
};

struct FakeInput : InputSource {
  explicit FakeInput(Log* l) : log(l) {}
  Log* log;
  void Poll(World&) override { log->push_back("input"); }
};

struct FakePresenter : FramePresenter {
  explicit FakePresenter(Log* l) : log(l) {}
  Log* log;
  void Present(World&) override { log->push_back("present"); }
};

// Waits before it logs, so starting the routine writes nothing and the first entry comes from the
// frame's routine stage.
Routine Ticker(Log* log) {
  for (;;) {
    co_await NextFrame();
    log->push_back("routine");
  }
}

TEST(FrameOrder, EveryStageRunsInItsPlace) {
  Log log;
  World world;
  FakePhysics physics(&log);
  FakeInput input(&log);
  FakePresenter presenter(&log);
  world.SetPhysics(&physics, nullptr);
  world.SetInputSource(&input);
  world.AddPresenter(&presenter);
  world.clock().SetFixedDeltaTime(0.01f);

  auto* r = world.CreateObject("a").AddComponent<Recorder>(&log);
  r->StartRoutine(Ticker(&log));
  r->destroy_in_update = true;

  world.Tick(0.02f);  // two fixed steps
  const std::string step = "physics " + std::to_string(0.01f);
  // The fixed, physics and events group appears twice, since 0.02 s holds two steps of 0.01 s.
  // Destruction is asked for in update, yet the object still gets its routine and late stages;
  // destroy comes after them and before present.
  const Log expected = {"input", "start",   "fixed",  step,     "events",  "fixed",
                        step,    "events",  "update", "routine", "late",    "destroy",
                        "present"};
  EXPECT_EQ(log, expected);
}

TEST(FrameOrder, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Log log;
  World world;
  struct Spawner : Component {
    Log* log = nullptr;
    bool spawned = false;
    void OnUpdate() override {
      if (spawned) return;
      spawned = true;
      world().CreateObject("b").AddComponent<Recorder>(log);
    }
  };
  world.CreateObject("a").AddComponent<Spawner>()->log = &log;
  world.clock().SetFixedDeltaTime(0.5f);  // no fixed step in these frames
  // The Recorder is added in the middle of this frame's update pass, so it gets no start, update
  // or late until the next frame.
  world.Tick(0.1f);
  EXPECT_TRUE(log.empty());
  world.Tick(0.1f);
  EXPECT_EQ(log, (Log{"start", "update", "late"}));
}

// Components that leave a pass to the default are skipped by it from then on; the others
// keep their creation order, also after one between them goes and another comes.
TEST(FrameOrder, PassesKeepCreationOrderAsComponentsComeGoAndLeavePassesUnused) {
  struct Named : Component {
    Named(Log* l, std::string n, bool u) : log(l), name(std::move(n)), updates(u) {}
    Log* log;
    std::string name;
    bool updates;
    void OnUpdate() override {
      // Component b takes this branch, so it never logs an update but must still appear in the
      // late pass.
      if (!updates) return Component::OnUpdate();
      log->push_back(name + " update");
    }
    void OnLateUpdate() override { log->push_back(name + " late"); }
  };
  Log log;
  World world;
  world.clock().SetFixedDeltaTime(0.5f);  // no fixed step in these frames
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Named>(&log, "a", true);
  world.CreateObject("b").AddComponent<Named>(&log, "b", false);
  world.CreateObject("c").AddComponent<Named>(&log, "c", true);
  world.Tick(0.1f);
  EXPECT_EQ(log, (Log{"a update", "c update", "a late", "b late", "c late"}));

  // `a` goes at the end of the next frame, `d` comes at once.
  log.clear();
  world.Destroy(a);
  // Destroying a is only a request here, so a still runs in the coming frame. Component d exists
  // before that frame begins and joins it, last in order.
  world.CreateObject("d").AddComponent<Named>(&log, "d", true);
  world.Tick(0.1f);
  EXPECT_EQ(log, (Log{"a update", "c update", "d update", "a late", "b late", "c late",
                      "d late"}));
  log.clear();
  world.Tick(0.1f);
  world.Tick(0.1f);
  // With a gone, the others close up without changing places: b still comes before c in the late
  // pass, though it has no update entry. Two equal frames in a row show that the order is stable.
  const Log frame = {"c update", "d update", "b late", "c late", "d late"};
  Log two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  EXPECT_EQ(log, two);
}

TEST(FrameOrder, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  Log log;
  World world;
  world.clock().SetFixedDeltaTime(0.02f);
  world.CreateObject("a").AddComponent<Recorder>(&log);
  // Captures the log by reference, so after a clear it counts only the steps logged since.
  auto fixed_count = [&] { return std::count(log.begin(), log.end(), "fixed"); };

  // Each 0.05 s frame holds two and a half steps of 0.02 s, so the half left over must carry into
  // the next frame for the total to reach 25.
  for (int i = 0; i < 10; ++i) world.Tick(0.05f);  // 0.5 s -> 25 steps
  EXPECT_EQ(fixed_count(), 25);
  EXPECT_NEAR(world.clock().Time(), 0.5, 1e-6);

  world.clock().SetTimeScale(0);
  log.clear();
  // Ten frames of 0.05 s add 0.5 s of real time, which brings it to 1.0, while game time stays at
  // 0.5.
  world.RunFrames(10, 0.05f);
  EXPECT_EQ(fixed_count(), 0);
  EXPECT_NEAR(world.clock().Time(), 0.5, 1e-6);
  EXPECT_NEAR(world.clock().RealTimeSinceStartup(), 1.0, 1e-6);
}

TEST(FrameOrder, ALongFrameIsCappedNotPaidBackLater) {
  Log log;
  World world;
  world.clock().SetFixedDeltaTime(0.01f);
  world.clock().SetMaximumDeltaTime(0.1f);
  world.CreateObject("a").AddComponent<Recorder>(&log);
  // The capped 0.1 s would hold ten steps of 0.01 s, but only eight run. The limit on steps is
  // separate from the limit on time, and the clock still moves the full 0.1 s.
  world.Tick(5.0f);  // a hitch: only 0.1 s of game time, at most 8 steps
  EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 8);
  EXPECT_NEAR(world.clock().Time(), 0.1, 1e-6);
  log.clear();
  // The two steps left out of the long frame are dropped; otherwise this frame would run more than
  // one.
  world.Tick(0.01f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 1);
}

TEST(FrameOrder, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  World world;
  struct Probe : Component {
    float fixed_dt = -1, frame_dt = -1;
    void OnFixedUpdate() override { fixed_dt = world().clock().DeltaTime(); }
    void OnUpdate() override { frame_dt = world().clock().DeltaTime(); }
  };
  world.clock().SetFixedDeltaTime(0.02f);
  auto* p = world.CreateObject("p").AddComponent<Probe>();
  // The fixed steps run before the update in the same frame, so the clock must switch from the
  // step length back to the frame length between them.
  world.Tick(0.05f);
  EXPECT_FLOAT_EQ(p->fixed_dt, 0.02f);
  EXPECT_FLOAT_EQ(p->frame_dt, 0.05f);
}

TEST(FrameOrder, AnExceptionInACallbackIsReportedAndTheFrameGoesOn) {
  Log log;
  World world;
  struct Thrower : Component {
    void OnUpdate() override { throw std::runtime_error("boom"); }
  };
  // Created first, so it throws before the Recorder's turn in the same update pass; the Recorder's
  // full log shows that the pass carried on.
  world.CreateObject("bad").AddComponent<Thrower>();
  world.CreateObject("good").AddComponent<Recorder>(&log);
  world.clock().SetFixedDeltaTime(0.5f);
  world.Tick(0.1f);
  EXPECT_EQ(log, (Log{"start", "update", "late"}));
}

}  // namespace
}  // namespace engine
