/*
 * Checks the order, removal and threading rules of the event type, the frame, pause and quit
 * events that a component raises from a running world, and the list of start-up hooks. Handlers on
 * the raiser are added once and must still fire after a scene load. The hooks are registered and
 * run through static calls, so whatever is registered here stays in place after the test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "game/services/component_event_raiser.h"
#include "game/services/event.h"
#include "platform/world.h"

namespace {

using Tandrel::ComponentEventRaiser;
using Tandrel::Event;

TEST(Event, RaisesInTheOrderAddedAndRemovesByHandle) {
  Event<int> e;
  std::vector<int> calls;
  const auto first = e.Add([&](int v) { calls.push_back(v * 1); });
  e.Add([&](int v) { calls.push_back(v * 10); });
  e.Raise(2);
  e.Remove(first);
  e.Raise(3);
  // Raise(2) gives 2 and 20; with the first handler gone, Raise(3) gives only 30.
  EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(Event, AHandlerAddedWhileRaisingRunsFromTheNextRaise) {
  Event<> e;
  int late = 0;
  e.Add([&] { e.Add([&] { ++late; }); });
  e.Raise();
  EXPECT_EQ(late, 0);
  e.Raise();
  // The second Raise also adds another inner handler, but that one waits for a third Raise, so the
  // count is 1 and not 2.
  EXPECT_EQ(late, 1);
}

TEST(Event, AddsFromManyThreadsAreNotLost) {
  Event<> e;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) e.Add([] {});
    });
  for (auto& t : threads) t.join();
  // That is 1601; two adds overwriting each other would leave a lower count.
  EXPECT_EQ(e.HandlerCount(), 1u + 8u * 200u);  // the initial empty handler included
}

TEST(ComponentEventRaiser, ReRaisesFramePauseAndQuitAndSurvivesLoads) {
  engine::World world;
  world.RegisterScene("MainMenu", [](engine::World&, engine::Scene&) {});
  ComponentEventRaiser* raiser = ComponentEventRaiser::Instance();
  ASSERT_NE(raiser, nullptr);
  world.Tick(0.016f);  // raising with only the initial empty handler is fine

  int frames = 0, quits = 0;
  std::vector<bool> pauses;
  raiser->FrameUpdate.Add([&] { ++frames; });
  raiser->ApplicationPause.Add([&](bool p) { pauses.push_back(p); });
  raiser->ApplicationQuit.Add([&] { ++quits; });

  world.LoadScene("MainMenu");
  world.RunFrames(3, 0.016f);
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  world.Quit();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(ComponentEventRaiser::Instance(), raiser);
}

}  // namespace

#include "game/services/startup_hooks.h"
#include "platform/log.h"

namespace {

TEST(StartupHooks, RunOnceInOrderAndAFailingHookDoesNotStopTheOthers) {
  std::vector<std::string> ran;
  Tandrel::StartupHooks::Register("games", [&] { ran.push_back("games"); });
  // Placed between the other two, so the test shows that a hook after the throwing one still runs.
  Tandrel::StartupHooks::Register("ads", [] { throw std::runtime_error("no network"); });
  Tandrel::StartupHooks::Register("social", [&] { ran.push_back("social"); });
  engine::ScopedLogCapture capture;
  Tandrel::StartupHooks::RunOnce();
  // A repeat that ran the hooks again would double the list and the error line.
  Tandrel::StartupHooks::RunOnce();
  EXPECT_EQ(ran, (std::vector<std::string>{"games", "social"}));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Start-up of ads failed: no network"), 1);
  EXPECT_TRUE(Tandrel::StartupHooks::HasRun());
}

}  // namespace
