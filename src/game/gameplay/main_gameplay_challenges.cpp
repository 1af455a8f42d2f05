// The ten challenge runs: their targets by the power of the player's vehicle, the display
// and failure of the running challenge every frame, and the win test made at the finish.
// A challenge fails the moment its allowance is exceeded or its countdown runs out; it is
// won or lost by its goal on the first frame after the finish was entered.
#include <cmath>
#include <cstdio>
#include <string>

#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "platform/world.h"

namespace {

// One power class of the player's vehicle.
struct ChallengeSpecs {
  int camera_kmh, camera_mph;
  float top_kmh, top_mph;
  float long_countdown, short_countdown;
  float quarter_mile;
  const char* quarter_label;
  float half_mile;
  const char* half_label;
};

constexpr ChallengeSpecs kSpecs[] = {
    {109, 67, 215, 134, 165, 75, 15.3f, "15.3", 25.3f, "25.3"},
    {112, 69, 220, 136, 155, 70, 15.1f, "15.1", 23.9f, "23.9"},
    {116, 72, 235, 146, 150, 65, 14.5f, "14.5", 23.35f, "23.35"},
    {125, 77, 242, 150, 145, 60, 13.8f, "13.8", 21.0f, "21"},
    {128, 79, 251, 155, 140, 58, 12.25f, "12.25", 19.3f, "19.30"},
    {140, 86, 310, 192, 135, 55, 10.3f, "10.30", 16.3f, "16.30"},
};

// The classes are tested in order and a later match wins, so 300 belongs to the third.
const ChallengeSpecs& SpecsFor(float power) {
  int row = 0;
  if (power <= 200) row = 0;
  if (power > 200 && power <= 300) row = 1;
  if (power >= 300 && power < 400) row = 2;
  if (power >= 400 && power < 500) row = 3;
  if (power >= 500 && power < 600) row = 4;
  if (power >= 600) row = 5;
  return kSpecs[row];
}

constexpr engine::Color kOrange = engine::Color::FromBytes(0xFF, 0xAC, 0x2F, 0xFF);
constexpr float kCountdownWarning = 20;  // seconds left from which the timer shows red

void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void SetText(engine::Label* l, const std::string& text) {
  if (l) l->text = text;
}

void SetColor(engine::Label* l, const engine::Color& c) {
  if (l) l->color = c;
}

// The challenges that allow a number of mistakes, with their displays.
struct MistakeChallenge {
  int type;
  int allowed;
  engine::GameObject* MainGameplay::*container;
  engine::Label* MainGameplay::*label;
};

constexpr MistakeChallenge kMistakeChallenges[] = {
    {3, 2, &MainGameplay::container_max2mistakes, &MainGameplay::val_max2mistakes},
    {5, 1, &MainGameplay::container_max1mistake, &MainGameplay::val_max1mistake},
    {8, 0, &MainGameplay::container_nomistake, &MainGameplay::val_nomistake},
};

const MistakeChallenge* MistakesOf(int type) {
  for (const MistakeChallenge& m : kMistakeChallenges)
    if (m.type == type) return &m;
  return nullptr;
}

}  // namespace

void MainGameplay::CalculateChallengesSpecs() {
  const ChallengeSpecs& s = SpecsFor(init_hp);
  const bool mph = Level::GetSpeed() == 1;
  target_Top_Speed_Camera = mph ? s.camera_mph : s.camera_kmh;
  target_top_Speed_Run = mph ? s.top_mph : s.top_kmh;
  totalTime_run = s.long_countdown;
  totalTime_run1 = s.short_countdown;
  target_quart_Mile = s.quarter_mile;
  target_half_Mile = s.half_mile;
  SetText(val_quart_mile_target, s.quarter_label);
  SetText(val_half_mile_target, s.half_label);
}

void MainGameplay::CloseAllChallengeContainers() {
  switch (Level::GetChallengeType()) {
    case 1:
      Show(container_top_speed, false);
      SetText(val_top_speed_current, "0");
      SetText(val_top_speed_target, "0");
      target_top_Speed_Run = 0;
      break;
    case 2:
      Show(container_timer, false);
      SetText(val_timer, "0");
      totalTime_run = 0;
      break;
    case 3:
      Show(container_max2mistakes, false);
      SetText(val_max2mistakes, "0");
      break;
    case 4:
      Show(container_top_speed_camera, false);
      Show(top_speed_camera_object, false);
      SetText(val_camera_target, "0");
      SetText(val_camera_speed, "0");
      target_Top_Speed_Camera = 0;
      break;
    case 5:
      Show(container_max1mistake, false);
      SetText(val_max1mistake, "0");
      break;
    case 6:
      Show(container_timer1, false);
      SetText(val_timer1, "0");
      totalTime_run1 = 0;
      break;
    case 7:
      Show(container_quart_mile, false);
      SetText(val_quart_mile, "0");
      SetText(val_quart_mile_target, "0");
      target_quart_Mile = 0;
      break;
    case 8:
      Show(container_nomistake, false);
      SetText(val_nomistake, "0");
      break;
    case 9:
      Show(container_half_mile, false);
      SetText(val_half_mile, "0");
      SetText(val_half_mile_target, "0");
      target_half_Mile = 0;
      break;
    case 10:
      Show(container_nodamage, false);
      SetText(val_nodamage, "0");
      no_damage_challenge = 0;
      break;
    default:
      break;
  }
}

void MainGameplay::CountDownTimer(float totalSeconds) {
  if (totalSeconds <= 0) {
    SetText(val_timer, " 0");
    SetText(val_timer1, "0");
    return;
  }
  int minutes = static_cast<int>(std::floor(totalSeconds / 60));
  int seconds = static_cast<int>(std::lround(std::fmod(totalSeconds, 60.0f)));
  if (seconds == 60) {
    ++minutes;
    seconds = 0;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  SetText(val_timer, text);
  SetText(val_timer1, text);
}

void MainGameplay::CountMileTimer(float elapsed) {
  const int seconds = static_cast<int>(std::trunc(std::fmod(elapsed, 60.0f)));
  const int hundredths = static_cast<int>(std::trunc(std::fmod(elapsed * 100, 100.0f)));
  const std::string text = " " + std::to_string(seconds) + ":" + std::to_string(hundredths);
  SetText(val_quart_mile, text);
  SetText(val_half_mile, text);
}

bool MainGameplay::ChallengeWon() {
  const int type = Level::GetChallengeType();
  // The finish closed the displays and cleared the targets: take them again.
  CalculateChallengesSpecs();
  switch (type) {
    case 1:
      return target_top_Speed_Run <= std::trunc(max_top_Speed_Run);
    // A countdown that ran out has failed the drive already, so the finish wins.
    case 2:
      return totalTime_run > 0;
    case 6:
      return totalTime_run1 > 0;
    case 3:
    case 5:
    case 8:
      return tot_mistakes <= MistakesOf(type)->allowed;
    case 4:
      return camera_value_speed >= target_Top_Speed_Camera;
    case 7:
      return totalTime_quart_run <= target_quart_Mile;
    case 9:
      return totalTime_half_run <= target_half_Mile;
    case 10:
      return no_damage_challenge < 1;
    default:
      return true;  // not a challenge: the finish wins
  }
}

void MainGameplay::UpdateChallenges() {
  // Free ride and multiplayer keep no challenge, whatever the profile still names; a
  // challenge judged at the finish is over.
  if (!IsLesson() || challenge_judged) return;
  const int type = Level::GetChallengeType();
  const float dt = world().clock().DeltaTime();
  switch (type) {
    case 1: {
      CalculateChallengesSpecs();
      Show(container_top_speed, true);
      const int shown = static_cast<int>(vehicle_speed);
      SetText(val_top_speed_current, std::to_string(shown));
      SetText(val_top_speed_target, std::to_string(static_cast<int>(target_top_Speed_Run)));
      // Only a speed shown at or above the target counts.
      if (target_top_Speed_Run <= static_cast<float>(shown)) {
        SetColor(val_top_speed_target, ColorGreen());
        if (vehicle_speed > max_top_Speed_Run) max_top_Speed_Run = vehicle_speed;
      }
      break;
    }
    case 2:
    case 6: {
      if (start_timer_run) {
        start_timer_run = false;
        CalculateChallengesSpecs();
      }
      float& left = type == 2 ? totalTime_run : totalTime_run1;
      engine::Label* label = type == 2 ? val_timer : val_timer1;
      Show(type == 2 ? container_timer : container_timer1, true);
      left -= dt;
      CountDownTimer(left);
      SetColor(label, left <= kCountdownWarning ? ColorRed() : kOrange);
      if (left <= 0) JobComplete(false);
      break;
    }
    case 3:
    case 5:
    case 8: {
      const MistakeChallenge& m = *MistakesOf(type);
      Show(this->*m.container, true);
      SetText(this->*m.label, std::to_string(tot_mistakes));
      if (tot_mistakes > m.allowed) JobComplete(false);
      break;
    }
    case 4:
      CalculateChallengesSpecs();
      SetText(val_camera_target, std::to_string(target_Top_Speed_Camera));
      Show(container_top_speed_camera, true);
      Show(top_speed_camera_object, true);
      SetColor(val_camera_speed,
               camera_value_speed < target_Top_Speed_Camera ? kOrange : ColorGreen());
      break;
    case 7:
    case 9: {
      CalculateChallengesSpecs();
      Show(type == 7 ? container_quart_mile : container_half_mile, true);
      float& run = type == 7 ? totalTime_quart_run : totalTime_half_run;
      if (startMileCounter) run += dt;
      CountMileTimer(run);
      break;
    }
    case 10:
      Show(container_nodamage, true);
      SetText(val_nodamage, std::to_string(no_damage_challenge));
      if (no_damage_challenge > 0) JobComplete(false);
      break;
    default:
      break;  // an ordinary lesson shows no challenge display
  }
}
