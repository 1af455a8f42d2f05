// The lesson rules: how the driver's acts become points and messages. Faults go to the
// message queue in red and count as mistakes only once they are shown; the failure
// checks of the frame update read the counters.
#include <string>

#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Popup::Show switches on these same values: 0 adds a mistake, 1 plays the good sound, and any
// other value is shown in blue without either.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;

// The localised text of `key` followed by the points suffix, queued, and the points.
void Score(MainGameplay& m, const char* key, const char* suffix, int color, int points) {
  // The suffix is only text, so it must be kept in step with points by hand. The points change at
  // once, before the queued message appears.
  m.PopupText(m.world().Texts().Get(key) + suffix, color);
  m.xp_points += points;
}

}  // namespace

// --- the controls ---

void MainGameplay::AcceleratorPressed() {
  // With the engine off, a press only starts it, given more than 3 units of fuel, and sets no gas.
  // The penalties apply to each press: five presses without the belt cost 500 points, as much as
  // the failure limit in CheckFailure.
  if (!go) return;
  if (IsLesson()) {
    if (!seatbelt_on) Score(*this, "no_seatbelt", "\n-100 XP", kRed, -100);
    CheckLightsIfNight();
  }
  if (engine_on) {
    if (vController) vController->gas = 1;
  } else if (vehicle && vehicle->current_fuel_left > 3) {
    StartStopEngine(true);
  }
  if (vehicle) vehicle->CruiseControl(false);
}

void MainGameplay::AcceleratorReleased() {
  if (go && vController) vController->gas = 0;
}

void MainGameplay::Seatbelt() {
  // The early return makes the bonus payable once per fastening.
  if (seatbelt_on) return;
  seatbelt_on = true;
  if (btn_seatbelt) btn_seatbelt->game_object().SetActive(false);
  // A fault already shown spoils the bonus; one still waiting in the queue does not.
  if (Level::freeride == 0 && tot_mistakes == 0) Score(*this, "seatbelt", "\n+250 XP", kGreen, 250);
}

void MainGameplay::CheckLightsIfNight() {
  if (!IsLesson() || !vehicle) return;
  if (vehicle->headlight_phase == 0 && IsNight())
    Score(*this, "headlights_off", "\n-100 XP", kRed, -100);
}

// --- the frame update ---

void MainGameplay::CheckSpeedLimit(float now, float speed_km) {
  if (!IsRuleCheckedLesson()) return;
  if (now <= last_update_speedlimit + 3.0f) return;
  // The time is stored before the speed is tested, so this samples the speed about every 3 s, and
  // speeding between two samples goes unnoticed. With a limit of 50, 62 km/h passes and 63 is a
  // fault.
  last_update_speedlimit = now;
  // The check is in km/h whatever the display unit; the message shows the display unit.
  if (speed_km <= static_cast<float>(curr_speed_limit + 12)) return;
  const bool mph = Level::GetSpeed() == 1;
  PopupText(world().Texts().Get("speedlimit") + " " +
                std::to_string(mph ? mph_curr_speed_limit : curr_speed_limit) + " " +
                (mph ? "MPH" : "KM/H"),
            kRed);
  // Taken directly because the text is built here rather than by Score; the message does not
  // mention these 50 points.
  xp_points -= 50;
}

void MainGameplay::CheckFailure() {
  // Exactly -500 already fails. An exam allows three shown mistakes and fails on the fourth.
  if (IsLesson() && xp_points <= -500) JobComplete(false);
  if (route && route->exam && tot_mistakes > 3) JobComplete(false);
}

// --- zones and collisions ---

void MainGameplay::SetSpeedLimit(int kmh, int mph) {
  if (!IsRuleCheckedLesson()) return;
  curr_speed_limit = kmh;
  mph_curr_speed_limit = mph;
}

void MainGameplay::RuleTunnelLights(const Vehicle& v) {
  // There is no cooldown here, so every call scores.
  if (!IsRuleCheckedLesson()) return;
  if (v.headlight_phase != 0)
    Score(*this, "headlights_on_t", "\n+100 XP", kGreen, 100);
  else
    Score(*this, "headlights_off_t", "\n-50 XP", kRed, -50);
}

void MainGameplay::RuleWrongWay(Vehicle& v, float now) {
  // The time of the last fault is kept on the vehicle, so repeated calls within 2 s cost 100
  // points once.
  if (!IsLesson() || now - v.last_update_interzis <= 2.0f) return;
  v.last_update_interzis = now;
  Score(*this, "wrongway", "\n-100 XP", kRed, -100);
}

void MainGameplay::RuleTurnSignal(const Vehicle& v, bool left) {
  if (!IsRuleCheckedLesson()) return;
  if (left ? v.leftBlinkers : v.rightBlinkers)
    Score(*this, "blinker_yes", "\n+50 XP", kGreen, 50);
  else
    Score(*this, "blinker_no", "\n-50 XP", kRed, -50);
}

void MainGameplay::RuleSolidLine(Vehicle& v, float now) {
  if (!IsRuleCheckedLesson() || now - v.last_update_liniecont <= 3.0f) return;
  v.last_update_liniecont = now;
  Score(*this, "solid", "\n-50 XP", kRed, -50);
}

void MainGameplay::RulePedestrianCrossing(Vehicle& v, float now) {
  if (!IsRuleCheckedLesson() || now - v.last_update_trecere_pietoni <= 0.7f) return;
  v.last_update_trecere_pietoni = now;
  Score(*this, "pedestrian", "\n-250 XP", kRed, -250);
}

void MainGameplay::RuleTrafficLight(Vehicle& v, float now, bool red) {
  // Red and green share one timer: the first result counted blocks the other for a second.
  if (!IsRuleCheckedLesson() || now - v.last_update_semafor <= 1.0f) return;
  v.last_update_semafor = now;
  if (red)
    Score(*this, "redlight", "\n-100 XP", kRed, -100);
  else
    Score(*this, "greenlight", "\n+100 XP", kGreen, 100);
}

void MainGameplay::RuleStopZone(Vehicle& v, float now) {
  if (!IsRuleCheckedLesson()) return;
  // A fresh window; the vehicle's frame update gives the result 4 s later.
  v.stop_check = true;
  v.last_update_stopcheck = now;
  // Cleared so that a stop made before this window cannot count in it.
  v.stopped_once = false;
}

void MainGameplay::RuleReverseParkAnnounced(Vehicle& v) {
  if (!IsLesson() || !v.point_reverse_park) return;
  // The flag is true until the announcement; clearing it limits the message to one and makes
  // RuleFinish demand reverse gear.
  v.point_reverse_park = false;
  PopupText(world().Texts().Get("parkreverse"), kBlue);
}

void MainGameplay::RuleFinish(Vehicle& v, float now) {
  if (!IsLesson()) return;
  const bool reverse_required = !v.point_reverse_park;
  // Gear 0 is reverse. Without a controller this is false, so a required reverse park cannot
  // finish.
  const bool in_reverse = v.vehicleController && v.vehicleController->gear_to_change == 0;
  if (reverse_required && !in_reverse) {
    // Waiting in the zone in a wrong gear costs 25 points at most once a second, and the finish is
    // not entered meanwhile.
    if (now - v.last_update_reverse > 1.0f) {
      v.last_update_reverse = now;
      Score(*this, "parkreverse", "\n-25 XP", kRed, -25);
    }
  } else {
    if (v.finish_point) xp_points += 250;
    EnteredFinish();
  }
  // Cleared on both paths, so the 250 points are paid once per setting of the flag, and a refused
  // attempt gives them up too.
  v.finish_point = false;
}

void MainGameplay::RuleCollision() {
  if (!IsLesson()) return;
  Score(*this, "crashed", "\n-150 XP", kRed, -150);
}

void MainGameplay::SpeedCameraReading(Vehicle& v, int reading, float now) {
  v.cameraIndex += 1;
  v.avarageCameraSpeed += static_cast<float>(reading);
  // The running average, cut to whole numbers: readings of 60 and 71 give 131 / 2 = 65. The count
  // is raised first, so counting from 0 never divides by zero.
  camera_value_speed = static_cast<int>(v.avarageCameraSpeed) / v.cameraIndex;
  if (val_camera_speed) val_camera_speed->text = std::to_string(camera_value_speed);
  // OnLateUpdate measures the flash's tenth of a second from this time.
  v.speedflash_update = now;
  if (sound_speedcam) {
    sound_speedcam->volume = 1;
    sound_speedcam->Play();
  }
  if (speed_flash) speed_flash->game_object().SetActive(true);
}
