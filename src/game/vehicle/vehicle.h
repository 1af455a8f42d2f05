// The behaviour on the root of the player's vehicle: what a driving school needs on top
// of the dynamics package. Lamps and turn signals with their HUD feedback, brake and
// reversing lights, horn, handbrake, cruise control, fuel, rain and wipers, exhaust
// effects, suspension lowering, the stop-sign window, body damage, mirror cameras,
// customisation, and the notifications to the other players of a room.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh_deformer.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle_dynamics.h"

class VehicleController;
class VehicleHost;
class VehicleLight;
class WaterDropsAnimator;
class RearCameraDelayer;
class ParkingSensor;
class Trailer;
class Point;

class Vehicle : public engine::Component {
 public:
  // --- links and parts (set by the vehicle template) ---
  VehicleHost* main = nullptr;
  int veh_id = 0;
  VehicleController* vehicleController = nullptr;
  bool isBigVehicle = false;
  engine::ArcadeAid* arcader = nullptr;
  engine::RigidBody* rigidbody = nullptr;           // found at creation
  engine::EngineSound* soundController = nullptr;   // found at creation
  engine::GameObject* projection_light = nullptr;   // carries a Projector
  std::vector<VehicleLight*> stops, blinkers_left, blinkers_right, low_beam, high_beam,
      rear_lights;
  engine::Animation* driver_anim = nullptr;
  engine::GameObject* shadow = nullptr;
  engine::GameObject* central_cam_container = nullptr;
  engine::AudioSource* sound_blink = nullptr;
  engine::AudioSource* sound_reverse = nullptr;
  std::vector<engine::AudioSource*> sounds_air;
  engine::AudioSource* sound_horn = nullptr;
  engine::AudioSource* start_engine = nullptr;
  engine::AudioSource* stop_engine = nullptr;
  engine::AudioSource* sound_suspension = nullptr;
  engine::AudioSource* sound_handbrake_on = nullptr;
  engine::AudioSource* sound_handbrake_off = nullptr;
  engine::AudioSource* sound_exhaust_pop = nullptr;
  engine::Camera* RearCamL = nullptr;
  engine::Camera* RearCamR = nullptr;
  engine::Camera* RearCamCentral = nullptr;
  RearCameraDelayer* rearcamdelayer_l = nullptr;
  RearCameraDelayer* rearcamdelayer_r = nullptr;
  RearCameraDelayer* rearcamdelayer_c = nullptr;
  engine::Animator* wipers_anim = nullptr;
  engine::GameObject* hd_weather_system = nullptr;
  engine::MaterialRef siewindow_mat;
  WaterDropsAnimator* waterdrops_script = nullptr;
  engine::MeshRenderer* mesh_paint_color = nullptr;
  std::vector<engine::MeshRenderer*> other_mesh_paint_color;
  std::vector<engine::MeshRenderer*> reflection_renderers;
  std::vector<engine::MeshRenderer*> main_renderers, parts_renderers, other_renderers;
  engine::TextMesh* placuta_numar = nullptr;
  int steering_wheel_texture = 0;
  std::vector<engine::ParticleEmitter*> exhaust_flames, exhaust_sparks;
  bool smokey_vehicle = false;
  engine::ParticleEmitter* smoke_system = nullptr;
  engine::ParticleEmitter* smoke_system2 = nullptr;
  std::vector<engine::ParticleEmitter*> wheels_smoke;
  std::string crash_particles;  // template spawned at collision contacts
  engine::Animator* spoiler_animator = nullptr;
  std::vector<ParkingSensor*> parking_sensors;
  engine::GameObject* mp_flag = nullptr;
  std::vector<engine::Transform*> reverse_transforms;
  engine::Transform* onboard_dashboard = nullptr;
  float onboard_dash_pos = 0;
  std::vector<engine::GameObject*> interior_hide_stuff;
  Trailer* trailer = nullptr;
  engine::GameObject* trailer_attach = nullptr;

  // --- state ---
  int headlight_phase = 0;
  bool lights_state = false;
  bool brakelights = false, rearlights = false;
  bool hazards = false;
  bool leftBlinkers = false, rightBlinkers = false;
  float last_update_blinkers = 0;
  float y_blink_angles = 0;
  bool reset_blinker = false;
  float blinker_time_off = 0;
  bool handbrake = false;
  bool first_handbrake = true;
  bool cruiseControl = false;
  float cruise_speed = 0;  // m/s
  float fuel_tank_capacity = 1400;
  float current_fuel_left = 1400;
  float fuel_percent = 1.0f;
  float last_update_fuel = 0;
  float distance = 0, distance_in_game_km = 0;
  engine::Vec3 prevPosition;
  bool wipers_on = false;
  bool raining = false, start_rain = false, stop_rain = false, started_wipers = false;
  int suspensions_dir = 0;
  float init_suspensionTravel = 0;
  float smoke_rpm = 1600;
  bool smoking_tyres = false;
  float last_update_exhaust = 0;
  bool air_trigger_speed = false;
  bool spoiler_active = false;
  bool isOffroad = false;
  bool parking_sensors_on = false;
  int damage = 0;
  bool flag_no_damage = true;
  std::vector<engine::MeshDeformer*> damage_scripts;
  float last_update_crash = 0;
  float shift_up_normalmode = 4500, shift_down_normalmode = 2000;
  float normalmode_decrease_factor = 0.75f;
  bool stop_check = false;
  float last_update_stopcheck = 0;
  bool stopped_once = false;
  float speedflash_update = 0;

  // Bookkeeping of the rule checks (the zone handlers use them).
  engine::Ref<Point> current_point;  // the service point whose zone the vehicle is in
  bool enterLightOnce = true;
  bool speedCamOnce = true;
  float avarageCameraSpeed = 0;
  int cameraIndex = 0;
  float last_update_semafor = 0, last_update_interzis = 0, last_update_reverse = 0,
        last_update_trecere_pietoni = 0, last_update_liniecont = 0;
  bool finish_point = true;
  bool point_reverse_park = true;
  engine::Vec3 vector3_one{1, 1, 1};
  engine::Quat wheelsangle_180 = engine::Quat::Euler(0, 180, 0);

  // --- operations ---
  void Blinkers(int dir, bool b);
  void TurnSignals(int dir);
  void Hazards();
  void HazardLights(bool on);
  void Headlights(int phase);
  int HeadlightSwitch();
  void Blitz(bool on);
  void RearLights(bool on);
  void StopLights(bool on);
  void Horn(bool on);
  void Handbrake();
  void CruiseControl(bool on);
  void WiperSwitch();
  void SwitchParkingSensors();
  void SwitchMirrors(bool on);
  void InteriorStuffVisibility(bool on);
  void Suspensions(bool lower);
  void SuspensionSound();
  void Repair();
  void StopMe();
  void WashVehicle(bool on);
  // Replaces the wheel models with "Wheels/wheel" + id.
  void ReplaceWheels(int wheel_id);
  // The vehicle's heading (yaw), degrees.
  float Heading() const;

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  // The rule zones and collisions of the drive (vehicle_zones.cpp).
  void OnTriggerEntered(engine::GameObject& zone) override;
  void OnTriggerLeft(engine::GameObject& zone) override;
  void OnCollision(const engine::Collision& collision) override;

 private:
  engine::Routine StopRoutine();
  void Notify(int m_horn, int m_blinkers, int m_headlights, int m_stoplights, int m_rearlights);
  void UpdateSignals(float now);
  void UpdateExhaust(float now);
  void UpdateRain();
  void UpdateStopCheck(float now);
  engine::CarController* Dynamics() const;
  float Now() const;
};
