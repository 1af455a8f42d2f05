// The railway crossing: open at start, closed with bell and flashing lamps once started,
// the train run to its target, the road kept closed while the train is on it and opened,
// the train gone, once it has passed; started once per drive; the simple crossing; pauses and
// missing parts. Trigger events are delivered by calling the callbacks.
#include "game/traffic/cale_ferata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/traffic/barrier.h"
#include "game/traffic/road_tags.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/world.h"
#include "traffic_test_host.h"

namespace {

using engine::Vec3;

// A power of two, so the frame time is exact in binary and adding it up gathers no rounding error:
// 32 frames are one second, 16 are one half period of the lamps.
constexpr float kFrame = 1.0f / 32;

// The pointers are null until a test calls Build. The tests then run one frame before Initiate,
// because the crossing takes up its open, dark state in its first frame; parts that a test wants
// missing have to be removed before that frame.
class CaleFerataTest : public ::testing::Test {
 protected:
  engine::World world;
  CaleFerata* crossing = nullptr;
  engine::GameObject* train = nullptr;
  engine::AudioSource* bell = nullptr;
  engine::AudioSource* train_sound = nullptr;
  engine::Animation* boom0 = nullptr;
  engine::Animation* boom1 = nullptr;

  // Sets the simple flag before the first frame, so that the crossing starts up as the right kind.
  // The parts are children of the crossing, while the train is an object of its own.
  void Build(bool simple) {
    engine::GameObject& root = world.CreateObject("level_crossing");
    crossing = root.AddComponent<CaleFerata>();
    crossing->simple = simple;
    auto child = [&](const std::string& name) -> engine::GameObject& {
      return world.CreateObject(name, &root.transform());
    };
    bell = child("bell").AddComponent<engine::AudioSource>();
    bell->loop = true;
    train_sound = child("train_noise").AddComponent<engine::AudioSource>();
    train_sound->loop = true;
    crossing->bell = bell;
    crossing->train_sound = train_sound;
    crossing->dont_cross0 = &child("stop_east");
    crossing->dont_cross1 = &child("stop_west");
    crossing->halo_0 = &child("lamp_0");
    crossing->halo_1 = &child("lamp_1");
    boom0 = Boom(child("boom_0"), crossing->bariera0);
    boom1 = Boom(child("boom_1"), crossing->bariera1);
    train = &world.CreateObject("train");
    train->SetTag(road_tags::kTrain);
    train->transform().SetPosition({-100, 0, 0});
    crossing->train = train;
    // The train has 200 m to run along X: 20 s at the 10 m/s of a full crossing, 8 s at the 25 m/s
    // of a simple one.
    crossing->target_train_pos = {100, 0, 0};
  }
  // Stores the new barrier in the crossing's slot, which is passed by reference, and returns its
  // animation so that the tests can watch it. With is_gate false the barrier plays the two boom
  // clips, so no gate clips are added.
  engine::Animation* Boom(engine::GameObject& o, engine::Ref<Barrier>& slot) {
    auto* anim = o.AddComponent<engine::Animation>();
    for (const char* clip : {Barrier::kBoomOpen, Barrier::kBoomClose}) anim->AddClip(clip, 2);
    auto* b = o.AddComponent<Barrier>();
    b->is_gate = false;
    b->anim = anim;
    slot = b;
    return anim;
  }
  // Ticks whole frames until the clock reaches the end time. The small margin keeps a rounding
  // error from adding one more frame.
  void Run(double seconds) {
    const double until = world.clock().Time() + seconds;
    while (world.clock().Time() < until - 1e-9) world.Tick(kFrame);
  }
  // Not the opposite of LampsDark: with one lamp on and the other off both return false, which is
  // how the blinking test notices lamps that disagree.
  bool LampsLit() const { return crossing->halo_0->ActiveSelf() && crossing->halo_1->ActiveSelf(); }
  bool LampsDark() const {
    return !crossing->halo_0->ActiveSelf() && !crossing->halo_1->ActiveSelf();
  }
  bool StopZones(const char* tag) const {
    return crossing->dont_cross0->CompareTag(tag) && crossing->dont_cross1->CompareTag(tag);
  }
  bool Booms(const char* clip) const { return boom0->IsPlaying(clip) && boom1->IsPlaying(clip); }
};

TEST_F(CaleFerataTest, StandsOpenAndDarkUntilStarted) {
  Build(false);
  // Lit beforehand, so that finding it dark after the first frame shows that the crossing switched
  // it off.
  crossing->halo_0->SetActive(true);
  world.Tick(kFrame);
  EXPECT_TRUE(Booms(Barrier::kBoomOpen));
  EXPECT_TRUE(LampsDark());
  EXPECT_TRUE(crossing->traffic_go);
  EXPECT_TRUE(StopZones(road_tags::kUntagged));
  Run(5);
  EXPECT_TRUE(train->transform().Position() == Vec3(-100, 0, 0));  // no train before a start
  EXPECT_FALSE(bell->IsPlaying());
}

TEST_F(CaleFerataTest, StartingClosesTheRoadRingsTheBellAndRunsTheTrain) {
  Build(false);
  world.Tick(kFrame);
  // Everything checked from here to the next Run must already hold when Initiate returns, as no
  // frame passes in between.
  crossing->Initiate();
  EXPECT_TRUE(crossing->already_done);
  EXPECT_TRUE(Booms(Barrier::kBoomClose));
  EXPECT_TRUE(StopZones(road_tags::kCaleferataStop));
  EXPECT_FALSE(crossing->traffic_go);
  EXPECT_TRUE(bell->IsPlaying());
  EXPECT_TRUE(crossing->train_go);
  EXPECT_TRUE(train_sound->IsPlaying());
  Run(1);
  EXPECT_NEAR(train->transform().Position().x, -90, 1e-3f);  // 10 m/s
  // 31 s in all, while the 200 m take only 20 s, so an overshoot would have 11 s to show.
  Run(30);
  EXPECT_TRUE(train->transform().Position() == Vec3(100, 0, 0));  // at the target, not past it
}

TEST_F(CaleFerataTest, TheWarningLampsAlternateHalfASecondDarkAndHalfLit) {
  Build(false);
  world.Tick(kFrame);
  crossing->Initiate();
  // Lengths of the dark and lit runs, frame by frame, over several periods.
  std::vector<double> dark, lit;
  // At every change the run that has just ended goes into the list of the state it had, and the
  // new run starts at that frame. The run still going when the loop ends is not recorded.
  bool was_lit = false;
  double run_start = world.clock().Time();
  // Six seconds hold about six periods of one second, enough for the five complete runs of each
  // kind that are required below.
  while (world.clock().Time() < 6) {
    world.Tick(kFrame);
    ASSERT_TRUE(LampsLit() || LampsDark()) << "the two lamps disagree";
    if (LampsLit() != was_lit) {
      (was_lit ? lit : dark).push_back(world.clock().Time() - run_start);
      run_start = world.clock().Time();
      was_lit = LampsLit();
    }
  }
  ASSERT_GE(dark.size(), 5u);
  ASSERT_GE(lit.size(), 5u);
  // The first dark run counts from the phase start at time 0, before the start.
  for (std::size_t i = 1; i < dark.size(); ++i) EXPECT_NEAR(dark[i], 0.5, kFrame) << "dark";
  // A change can only be seen at a frame's end, so a run may be off by up to one frame.
  for (double l : lit) EXPECT_NEAR(l, 0.5, kFrame) << "lit";
}

TEST_F(CaleFerataTest, TheRoadStaysClosedWhileTheTrainIsOnItAndOpensOnceItHasLeft) {
  Build(false);
  world.Tick(kFrame);
  crossing->Initiate();
  Run(2);
  engine::GameObject& car = world.CreateObject("car");
  car.SetTag(road_tags::kCar);
  crossing->OnTriggerLeft(car);  // only the train counts
  EXPECT_FALSE(crossing->traffic_go);

  // The train on the road: cars still wait at the lowered barriers, the bell still rings.
  crossing->OnTriggerEntered(*train);
  // Longer than half a lamp period, with the train entered but not left: entering alone must
  // change nothing for the road.
  Run(0.75);
  EXPECT_FALSE(crossing->traffic_go);
  EXPECT_TRUE(Booms(Barrier::kBoomClose));
  EXPECT_TRUE(StopZones(road_tags::kCaleferataStop));
  EXPECT_TRUE(bell->IsPlaying());
  EXPECT_TRUE(crossing->train_go);
  EXPECT_TRUE(train_sound->IsPlaying());

  // The train's leaving does all the reopening at once, before the next frame: road, booms, stop
  // zones, bell, train sound and lamps.
  crossing->OnTriggerLeft(*train);
  EXPECT_TRUE(crossing->traffic_go);
  EXPECT_TRUE(Booms(Barrier::kBoomOpen));
  EXPECT_TRUE(StopZones(road_tags::kUntagged));
  EXPECT_FALSE(bell->IsPlaying());
  EXPECT_FALSE(crossing->train_go);
  EXPECT_FALSE(train_sound->IsPlaying());
  EXPECT_TRUE(LampsDark());
  world.Tick(kFrame);
  EXPECT_FALSE(crossing->train);  // destroyed at the end of that frame
  // Three seconds would cover several blink periods, so lamps that were still flashing would be
  // caught by the frame this ends on or the one above.
  Run(3);
  EXPECT_TRUE(LampsDark());
}

TEST_F(CaleFerataTest, StartsOnlyOncePerDrive) {
  Build(false);
  world.Tick(kFrame);
  crossing->Initiate();
  Run(1);
  crossing->Initiate();  // the player enters the start zone again
  EXPECT_EQ(bell->PlayCount(), 1);
  EXPECT_EQ(train_sound->PlayCount(), 1);
  // One second at 10 m/s from -100 gives -90; a second start that reset the train would put it
  // back at -100.
  EXPECT_NEAR(train->transform().Position().x, -90, 1e-3f);  // the train was not reset
  crossing->OnTriggerEntered(*train);
  crossing->OnTriggerLeft(*train);
  Run(1);
  // The train object has been destroyed by now, so this call must return without touching it and
  // without closing the road again.
  crossing->Initiate();  // and after the train has gone
  EXPECT_FALSE(crossing->train_go);
  EXPECT_TRUE(crossing->traffic_go);
  EXPECT_EQ(bell->PlayCount(), 1);
  EXPECT_TRUE(StopZones(road_tags::kUntagged));
}

TEST_F(CaleFerataTest, ASimpleCrossingNeverClosesAndItsTrainIsFaster) {
  Build(true);
  world.Tick(kFrame);
  EXPECT_FALSE(boom0->IsPlaying(Barrier::kBoomOpen));  // its barriers are left alone
  crossing->Initiate();
  EXPECT_TRUE(crossing->traffic_go);
  EXPECT_TRUE(StopZones(road_tags::kUntagged));
  EXPECT_FALSE(bell->IsPlaying());
  EXPECT_FALSE(boom0->IsPlaying(Barrier::kBoomClose));
  EXPECT_TRUE(train_sound->IsPlaying());
  Run(1);
  EXPECT_NEAR(train->transform().Position().x, -75, 1e-3f);  // 25 m/s
  // The lamp objects were created active and nothing has switched them since, so lit here means
  // untouched.
  EXPECT_TRUE(LampsLit());  // it has no warning lamps: whatever stands there is left alone
  crossing->OnTriggerEntered(*train);
  // A simple crossing has no road to reopen, but the train's leaving still ends its run.
  crossing->OnTriggerLeft(*train);
  EXPECT_FALSE(crossing->train_go);
}

TEST_F(CaleFerataTest, APausedDriveHoldsTheTrainAndTheLamps) {
  TestTrafficHost& host = TestTrafficHost::Install(world);
  Build(false);
  world.Tick(kFrame);
  crossing->Initiate();
  Run(0.75);
  host.paused = true;
  const Vec3 at = train->transform().Position();
  const bool lit = LampsLit();
  // The pause is a flag of the host, not a stopped clock: the world goes on ticking, or Run would
  // never return. The crossing itself has to hold the train and the lamps.
  Run(2);
  EXPECT_TRUE(train->transform().Position() == at);
  EXPECT_EQ(LampsLit(), lit);
  host.paused = false;
  Run(0.5);
  EXPECT_GT(train->transform().Position().x, at.x);
}

TEST_F(CaleFerataTest, ADriverArrivingAfterTheCrossingStillPausesIt) {
  Build(false);
  world.Tick(kFrame);
  // Installed after the crossing's first frame, so the crossing must look for its host later too
  // and not settle for what it found at startup.
  TestTrafficHost& host = TestTrafficHost::Install(world);
  host.paused = true;
  crossing->Initiate();
  Run(1);
  EXPECT_TRUE(train->transform().Position() == Vec3(-100, 0, 0));
}

TEST_F(CaleFerataTest, MissingPartsAreReportedAndNothingBreaks) {
  engine::ScopedLogCapture capture;
  Build(false);
  // Cleared after Build but before the first frame, so both the startup and Initiate meet the
  // gaps. Each report is still expected only once, and the parts that remain, the first boom and
  // the second stop zone, must close as usual.
  crossing->train = nullptr;
  crossing->bariera1 = nullptr;
  crossing->dont_cross0 = nullptr;
  crossing->bell = nullptr;
  world.Tick(kFrame);
  crossing->Initiate();
  Run(2);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "CaleFerata 'level_crossing' has no train"), 1);
  EXPECT_EQ(
      capture.Count(engine::LogLevel::Error, "CaleFerata 'level_crossing' is missing a barrier"),
      1);
  EXPECT_EQ(
      capture.Count(engine::LogLevel::Error, "CaleFerata 'level_crossing' is missing a stop zone"),
      1);
  EXPECT_TRUE(boom0->IsPlaying(Barrier::kBoomClose));
  EXPECT_TRUE(crossing->dont_cross1->CompareTag(road_tags::kCaleferataStop));
}

}  // namespace
