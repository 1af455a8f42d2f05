// The player's vehicle as the world reports it: entering and leaving the tagged zones of
// the map and level scenes, and hitting solid objects. Each zone tag is told to the rule,
// the traffic object or the drive step it belongs to; a zone whose companion object is
// missing skips that action only.
#include <cmath>
#include <string>

#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/camera_controller.h"
#include "game/effects/puddle_water.h"
#include "game/gameplay/coin3d.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/service_point.h"
#include "game/profile/level.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor.h"
#include "game/traffic/sens_unic.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

constexpr int kLayerTraffic = 11;
constexpr int kLayerRoad = 17;
constexpr int kLayerNoParticles = 24;

struct SpeedLimitZone {
  const char* tag;
  int kmh;
  int mph;
};
constexpr SpeedLimitZone kSpeedLimits[] = {
    {"limit10", 10, 5},  {"limit30", 30, 20},   {"limit50", 50, 30},    {"limit70", 70, 45},
    {"limit90", 90, 55}, {"limit100", 100, 60}, {"limit_end", 120, 75},
};

template <typename T>
T* ParentComponent(const engine::GameObject& zone) {
  const engine::Transform* parent = zone.transform().Parent();
  return parent ? parent->game_object().GetComponent<T>() : nullptr;
}

// Damage by the speed of the hit, km/h.
int DamageAt(float speed_km) {
  if (speed_km >= 80) return 20;
  if (speed_km >= 50) return 15;
  if (speed_km >= 30) return 10;
  if (speed_km >= 15) return 5;
  return 2;
}

}  // namespace

void Vehicle::OnTriggerEntered(engine::GameObject& zone) {
  MainGameplay* gm = dynamic_cast<MainGameplay*>(main);
  const float now = Now();
  const std::string& tag = zone.Tag();
  const float speed_km = vehicleController ? vehicleController->vehicleSpeed_Km : 0;

  // The drag challenges time the run between these two zones; each counts once.
  if (tag == "StartMileCounter" || tag == "StopMileCounter") {
    if (gm) gm->startMileCounter = tag == "StartMileCounter";
    zone.SetActive(false);
  }
  if (tag == road_tags::kBarrier) {
    if (auto* barrier = zone.GetComponentInParent<Barrier>()) barrier->Open();
  }
  if (tag == road_tags::kCaleferata && Level::multiplayer == 0) {
    if (auto* crossing = ParentComponent<CaleFerata>(zone)) crossing->Initiate();
  }
  if (tag == "tutorial") {
    world().Destroy(zone);
    if (gm) gm->BusStopTutorial(true);
  }
  if (tag == road_tags::kSemaforOn) {
    if (auto* light = ParentComponent<Semafor>(zone)) light->LungesteTimp();
  }
  // The point's marker is not hidden: service points have no component in the game yet.
  if (tag == "point_gas") {
    // The marker goes while the vehicle is at the point.
    current_point = zone.GetComponentInParent<Point>();
    if (current_point) current_point->Hide();
    if (gm) gm->PointFuel();
  }
  if (tag == "puddle_water" && speed_km > 5) {
    if (auto* puddle = ParentComponent<PuddleWater>(zone)) {
      puddle->PlayParticles();
      puddle->PlaySplashSound();
    }
  }
  if (tag == "coins50") {
    if (auto* coin = zone.GetComponentInParent<Coin3D>(); coin && !coin->collected) {
      coin->SetCollected();
      if (main) main->PopupText("+50 \u00a7", 1);
    }
  }
  if (!gm) return;  // the rules belong to a drive

  for (const SpeedLimitZone& limit : kSpeedLimits)
    if (tag == limit.tag) gm->SetSpeedLimit(limit.kmh, limit.mph);
  if (tag == "stop") gm->RuleStopZone(*this, now);
  if (tag == "tunnel_lights") gm->RuleTunnelLights(*this);
  if (tag == road_tags::kInterzis) gm->RuleWrongWay(*this, now);
  if (tag == road_tags::kDisableInterzis && MainGameplay::IsLesson()) {
    if (auto* entry = zone.GetComponent<SensUnic>()) entry->DisableIntersiz();
  }
  if ((tag == "blinkerLeft" || tag == "blinkerRight") && MainGameplay::IsLesson()) {
    gm->RuleTurnSignal(*this, tag == "blinkerLeft");
    zone.SetTag(road_tags::kUntagged);  // used up for the rest of the drive
  }
  if (tag == "finish_point") {
    if (MainGameplay::IsLesson())
      gm->RuleFinish(*this, now);
    else if (Level::multiplayer == 1 && Level::mp_mode == 1)
      engine::log::Info("Race finish reached");  // reported by the room driver once it exists
  }
  if (tag == "reverse_park") gm->RuleReverseParkAnnounced(*this);
  if (tag == "linie_continua") gm->RuleSolidLine(*this, now);
  if (tag == road_tags::kTrecerePietoni) gm->RulePedestrianCrossing(*this, now);
  if (tag == "SpeedCam" && speedCamOnce) {
    // One reading per pass: the zone must be left before the next one counts.
    speedCamOnce = false;
    const float speed =
        Level::GetSpeed() == 1 && vehicleController ? vehicleController->vehicleSpeed_Mi : speed_km;
    gm->SpeedCameraReading(*this, static_cast<int>(speed), now);
  }
}

void Vehicle::OnTriggerLeft(engine::GameObject& zone) {
  const std::string& tag = zone.Tag();
  if (tag == road_tags::kBarrier) {
    if (auto* barrier = zone.GetComponentInParent<Barrier>()) barrier->Close();
  }
  if (tag == "SpeedCam") speedCamOnce = true;
  MainGameplay* gm = dynamic_cast<MainGameplay*>(main);
  if (!gm) return;
  if (tag == "point_gas" || tag == "point_service" || tag == "point_sleep" ||
      tag == "point_warehouse" || tag == "point_wash") {
    if (current_point) current_point->Unhide();
    gm->HidePoints();
  }
  if (tag == road_tags::kSemaforOff)
    gm->RuleTrafficLight(*this, Now(), true);
  else if (tag == road_tags::kSemaforOn)
    gm->RuleTrafficLight(*this, Now(), false);
}

void Vehicle::OnCollision(const engine::Collision& collision) {
  engine::GameObject* other = collision.other;
  if (!other || other->Layer() == kLayerRoad) return;
  const bool traffic = other->Layer() == kLayerTraffic;
  if (traffic && other->CompareTag(road_tags::kTrafficHuman)) {
    if (auto* human = other->GetComponentInParent<AI_Human>()) human->Hit();
  }
  if (traffic && other->CompareTag(road_tags::kHumanTrecere)) {
    if (auto* crossing = other->GetComponentInParent<TrecerePietoni>()) crossing->Hit();
  }
  // Every contact point shows its sparks; the penalty and the damage come once per hit.
  if (other->Layer() != kLayerNoParticles && !crash_particles.empty() &&
      world().HasTemplate(crash_particles)) {
    for (const engine::ContactPoint& contact : collision.contacts)
      if (engine::GameObject* fx = world().Instantiate(crash_particles, contact.point))
        world().Destroy(*fx, 3.0f);
  }
  const float now = Now();
  if (now - last_update_crash <= 2.0f) return;
  last_update_crash = now;
  MainGameplay* gm = dynamic_cast<MainGameplay*>(main);
  if (CameraController* cc = gm ? gm->camera_controller : nullptr;
      cc && cc->curr_cam == CameraController::k_exterior && cc->cam_exterior)
    cc->cam_exterior->shake = 0.5f;
  flag_no_damage = false;
  if (gm) gm->no_damage_challenge = 1;
  CruiseControl(false);
  if (gm && traffic && !other->CompareTag(road_tags::kTrafficHuman)) gm->RuleCollision();
  damage += DamageAt(vehicleController ? vehicleController->vehicleSpeed_Km : 0);
}
