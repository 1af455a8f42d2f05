// Barriers and sliding gates: which clip each operation plays for each kind, the gate's
// motor sound, and a trailer held inside a gate.
#include "game/traffic/barrier.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Runs a Barrier on a real object in an engine world and reads back what its animation and motor
// sound do. Each row of the table gives a kind, whether a trailer is inside and one operation; the
// parameterized test applies them and compares the playing clip, the motor's play count and the
// trailer flag. The tests after the table chain several calls on one gate, so that what one call
// leaves behind, such as a running motor or a held trailer, decides what the next one does.
enum class Op { Open, Close, CloseTrailer };

struct BarrierCase {
  const char* name;
  bool is_gate;
  bool trailer_inside;
  Op op;
  const char* clip;  // the clip playing afterwards, or "" for none
  bool motor_started;
  bool trailer_after;
};

class BarrierTest : public ::testing::Test {
 protected:
  engine::World world;
  Barrier* barrier = nullptr;
  engine::Animation* anim = nullptr;
  engine::AudioSource* motor = nullptr;

  void SetUp() override {
    engine::GameObject& o = world.CreateObject("yard_gate");
    anim = o.AddComponent<engine::Animation>();
    for (const char* clip : {Barrier::kGateOpen, Barrier::kGateClose, Barrier::kGateCloseTrailer,
                             Barrier::kBoomOpen, Barrier::kBoomClose}) {
      anim->AddClip(clip, 2);
      (*anim)[clip]->loop = false;
    }
    motor = o.AddComponent<engine::AudioSource>();
    motor->clip = "gate_motor";
    motor->clip_length = 3;
    barrier = o.AddComponent<Barrier>();
    barrier->anim = anim;
    barrier->sound = motor;
  }
  // Returns the first match in the order of this list, so if two clips played at once only the
  // earlier one would be seen.
  std::string Playing() const {
    for (const char* clip : {Barrier::kGateOpen, Barrier::kGateClose, Barrier::kGateCloseTrailer,
                             Barrier::kBoomOpen, Barrier::kBoomClose})
      if (anim->IsPlaying(clip)) return clip;
    return "";
  }
};

class BarrierOperation : public BarrierTest, public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(BarrierOperation, PlaysTheClipOfItsKind) {
  const BarrierCase& c = GetParam();
  barrier->is_gate = c.is_gate;
  barrier->trailer_inside = c.trailer_inside;
  switch (c.op) {
    case Op::Open:
      barrier->Open();
      break;
    case Op::Close:
      barrier->Close();
      break;
    case Op::CloseTrailer:
      barrier->CloseTrailer();
      break;
  }
  EXPECT_EQ(Playing(), c.clip);
  // Each case gets a fresh fixture, so the count starts at 0 and 1 means that this one operation
  // started the motor.
  EXPECT_EQ(motor->PlayCount(), c.motor_started ? 1 : 0);
  EXPECT_EQ(barrier->trailer_inside, c.trailer_after);
}

// The clip names are spelled out here while SetUp uses Barrier's constants, so changing a
// constant's text fails these cases. The last argument turns each row's name into the test's
// suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BarrierOperation,
    ::testing::Values(
        BarrierCase{"GateOpens", true, false, Op::Open, "sliding_gate", true, false},
        BarrierCase{"BoomOpens", false, false, Op::Open, "open fast", false, false},
        BarrierCase{"GateOpensOverATrailer", true, true, Op::Open, "sliding_gate", true, true},
        BarrierCase{"GateCloses", true, false, Op::Close, "sliding_gate_close", true, false},
        BarrierCase{"BoomCloses", false, false, Op::Close, "close fast", false, false},
        // A trailer in the gate keeps it open, but the motor still starts.
        BarrierCase{"GateHoldingATrailer", true, true, Op::Close, "", true, true},
        BarrierCase{"BoomHoldingATrailer", false, true, Op::Close, "", false, true},
        BarrierCase{"GateClosesBehindATrailer", true, true, Op::CloseTrailer, "closing", true,
                    false},
        BarrierCase{"BoomClosesBehindATrailer", false, true, Op::CloseTrailer, "close fast", false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarrierTest, AMotorAlreadyRunningIsNotStartedAgain) {
  barrier->Open();
  // 0.5 s into the 3 s motor clip, so Close meets a running motor. The 40 frames further down
  // bring the total to 4.5 s, past its end.
  world.RunFrames(5, 0.1f);
  ASSERT_TRUE(motor->IsPlaying());
  barrier->Close();
  EXPECT_EQ(motor->PlayCount(), 1);
  EXPECT_EQ(Playing(), "sliding_gate_close");
  world.RunFrames(40, 0.1f);  // the motor's clip has ended
  barrier->Open();
  EXPECT_EQ(motor->PlayCount(), 2);
}

TEST_F(BarrierTest, HoldingATrailerKeepsTheGateFromClosingUntilReleased) {
  barrier->Open();
  barrier->HoldTrailer();
  // The refused Close must leave the opening clip running, not stop it.
  barrier->Close();
  EXPECT_EQ(Playing(), "sliding_gate");
  barrier->CloseTrailer();
  EXPECT_EQ(Playing(), "closing");
  barrier->Open();
  barrier->Close();  // no trailer any more
  EXPECT_EQ(Playing(), "sliding_gate_close");
}

TEST_F(BarrierTest, WithoutAnAnimationItSaysSoOnceAndTheMotorStillRuns) {
  engine::ScopedLogCapture capture;
  barrier->anim = nullptr;
  barrier->Open();
  barrier->Close();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Barrier 'yard_gate' has no animation"), 1);
  // Open starts the motor; Close follows with no frame in between, finds it still running and does
  // not start it again.
  EXPECT_EQ(motor->PlayCount(), 1);
}

}  // namespace
