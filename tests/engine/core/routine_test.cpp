/*
 * Tests coroutines that components start and the world resumes once per frame. A routine runs at
 * once up to its first co_await and then continues when its wait is over: frames, game or real
 * seconds, a predicate, or a child routine. The tests step a world by hand and check when each
 * routine resumed, and what ends one early: a stop call, an exception, or its object being
 * destroyed or deactivated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

namespace engine {
namespace {

struct Host : Component {};

struct Fixture : ::testing::Test {
  std::vector<std::string> log;
  World world;
  // Must stay below world, because members are initialised in the order they are declared and this
  // one uses it.
  Host* host = world.CreateObject("host").AddComponent<Host>();
  void SetUp() override { world.clock().SetFixedDeltaTime(1.0f); }
  std::int64_t Frame() const { return world.clock().FrameCount(); }
};

// Notes the frame number at each point. Started at frame 0, it passes NextFrame in frame 1 and
// Frames(3) in frame 4, counted from where the wait began.
Routine WaitFrames(std::vector<std::string>* log, const Clock* clock) {
  log->push_back("begin " + std::to_string(clock->FrameCount()));
  co_await NextFrame();
  log->push_back("next " + std::to_string(clock->FrameCount()));
  co_await Frames(3);
  log->push_back("frames " + std::to_string(clock->FrameCount()));
}

TEST_F(Fixture, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
  host->StartRoutine(WaitFrames(&log, &world.clock()));
  EXPECT_EQ(log, (std::vector<std::string>{"begin 0"}));
  world.RunFrames(5, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 0", "next 1", "frames 4"}));
  EXPECT_EQ(world.RoutineCount(), 0);
}

Routine WaitGame(double* resumed_at, const Clock* clock) {
  co_await Seconds(1.0f);
  *resumed_at = clock->Time();
}
Routine WaitReal(double* resumed_at, const Clock* clock) {
  co_await RealSeconds(1.0f);
  *resumed_at = clock->RealTimeSinceStartup();
}

TEST_F(Fixture, GameSecondsStopWithTheTimeScaleRealSecondsDoNot) {
  double game = -1, real = -1;
  host->StartRoutine(WaitGame(&game, &world.clock()));
  host->StartRoutine(WaitReal(&real, &world.clock()));
  world.RunFrames(5, 0.1f);      // 0.5 s of both
  // The game wait has used 0.5 s here and keeps the rest through the pause, finishing after 0.5 s
  // more. The real wait ends during the pause.
  world.clock().SetTimeScale(0);  // paused
  world.RunFrames(10, 0.1f);
  EXPECT_EQ(game, -1);
  EXPECT_NEAR(real, 1.0, 1e-6);
  world.clock().SetTimeScale(1);
  world.RunFrames(5, 0.1f);
  EXPECT_NEAR(game, 1.0, 1e-6);
}

// Keeps only pointers across the wait, so the flag and the counter must outlive the routine.
Routine WaitUntil(bool* flag, int* resumed) {
  co_await Until([flag] { return *flag; });
  ++*resumed;
}

TEST_F(Fixture, UntilResumesInTheFirstPassWhereThePredicateHolds) {
  bool flag = false;
  int resumed = 0;
  host->StartRoutine(WaitUntil(&flag, &resumed));
  world.RunFrames(3, 0.1f);
  EXPECT_EQ(resumed, 0);
  flag = true;
  world.Tick(0.1f);
  EXPECT_EQ(resumed, 1);
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child start");
  co_await Frames(2);
  log->push_back("child end");
}
// Awaiting the child runs it at once to its own first wait, so both start lines are logged inside
// StartRoutine. The parent goes on only after the child's two frames are over.
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent start");
  co_await Child(log);
  log->push_back("parent end");
}

TEST_F(Fixture, AwaitingAChildWaitsForItToFinish) {
  host->StartRoutine(Parent(&log));
  world.RunFrames(1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  world.RunFrames(3, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end",
                                           "parent end"}));
}

Routine Forever(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

TEST_F(Fixture, RoutinesEndWithTheirComponentAndStopWhenTheObjectIsDeactivated) {
  int a = 0, b = 0;
  host->StartRoutine(Forever(&a));
  auto* other = world.CreateObject("other").AddComponent<Host>();
  other->StartRoutine(Forever(&b));
  world.RunFrames(2, 0.1f);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);

  // The two endings differ by a frame: a destroyed object lives to the end of the frame and its
  // routine resumes once more, while deactivation stops the routine immediately.
  world.Destroy(host->game_object());
  other->game_object().SetActive(false);
  world.RunFrames(3, 0.1f);
  EXPECT_EQ(a, 3);  // resumed once more in the frame the destruction was asked in
  EXPECT_EQ(b, 2);
  EXPECT_EQ(world.RoutineCount(), 0);
  other->game_object().SetActive(true);
  world.RunFrames(2, 0.1f);
  EXPECT_EQ(b, 2);  // not restarted by reactivation
}

TEST_F(Fixture, StopRoutineStopsOnlyThatOne) {
  int a = 0, b = 0;
  // The id picks out one routine of the component: a stops at 1, while b goes on to 3.
  const RoutineId ra = host->StartRoutine(Forever(&a));
  host->StartRoutine(Forever(&b));
  world.Tick(0.1f);
  host->StopRoutine(ra);
  world.RunFrames(2, 0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

Routine StopsItself(Component* owner, int* after) {
  co_await NextFrame();
  // Called while this routine is running, so it cannot cut it off here; the code continues to the
  // next co_await and is never resumed.
  owner->StopAllRoutines();
  co_await NextFrame();
  ++*after;
}

TEST_F(Fixture, ARoutineThatStopsItselfEndsAtItsNextWait) {
  int after = 0;
  host->StartRoutine(StopsItself(host, &after));
  world.RunFrames(4, 0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(world.RoutineCount(), 0);
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("bad");
}

TEST_F(Fixture, ARoutineThatThrowsEndsAndTheFrameGoesOn) {
  int ticks = 0;
  host->StartRoutine(Throws());
  // Started after the throwing routine, so its three ticks show that the exception ended neither
  // the pass nor the routines behind it.
  host->StartRoutine(Forever(&ticks));
  world.RunFrames(3, 0.1f);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world.RoutineCount(), 1);
}

TEST_F(Fixture, ARoutineOnAnInactiveObjectDoesNotStart) {
  int ticks = 0;
  host->game_object().SetActive(false);
  // An id of 0 means that nothing was started, not even the part before the first wait.
  EXPECT_EQ(host->StartRoutine(Forever(&ticks)), 0u);
  world.RunFrames(2, 0.1f);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace engine
