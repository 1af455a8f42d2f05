// Creation, start-up and the frame and physics-step updates of the player's vehicle.
// Lamps and signals are in vehicle_lights.cpp, the other operations in
// vehicle_operations.cpp.
#include "game/vehicle/vehicle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "game/controls/parking_sensor.h"
#include "game/controls/rear_camera_delayer.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_host.h"
#include "game/vehicle/vehicle_paints.h"
#include "game/vehicle/water_drops_animator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr int kPlateLength = 10;

bool RightHandDriveMap(int map) { return map >= 9 && map <= 12; }

// Shortest signed difference between two headings, degrees.
float DeltaAngle(float a, float b) {
  // fmod keeps the sign of b - a and leaves d strictly between -360 and 360, so one correction is
  // enough. For a = 350 and b = 10, d is -340 and becomes 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// Touches only emitters whose state differs from the wanted one. UpdateExhaust relies on this, as
// it calls here each frame and must not restart an effect that is already playing.
void Emit(const std::vector<engine::ParticleEmitter*>& emitters, bool on) {
  for (engine::ParticleEmitter* e : emitters) {
    if (!e) continue;
    if (on && !e->IsEmitting()) e->Play();
    if (!on && e->IsEmitting()) e->Stop();
  }
}

// Gives a group of renderers one material built from the first renderer's. If that one is missing,
// the group stays as it is. The copy is finished before the loop, which may release the material
// it is taken from.
void ShareNewMaterial(const std::vector<engine::MeshRenderer*>& renderers,
                      const std::string& shader) {
  if (renderers.empty() || !renderers[0] || !renderers[0]->SharedMaterial()) return;
  const engine::Material& first = *renderers[0]->SharedMaterial();
  auto shared = std::make_shared<engine::Material>();
  shared->shader = shader;
  shared->main_texture = first.GetTexture("_DiffuseMap");
  // Our models carry their look in colours as much as in pictures: keep them.
  shared->color = first.color;
  if (first.HasColor("_DiffuseColor")) shared->SetColor("_DiffuseColor", first.GetColor("_DiffuseColor"));
  for (engine::MeshRenderer* r : renderers)
    if (r) r->materials.assign(std::max<std::size_t>(1, r->materials.size()), shared);
}

}  // namespace

float Vehicle::Now() const { return static_cast<float>(world().clock().Time()); }

engine::CarController* Vehicle::Dynamics() const { return vehicleController; }

float Vehicle::Heading() const { return transform().EulerAngles().y; }

// Links already set by the template are kept; only empty ones are searched for. The controller and
// main come first because the later steps depend on them.
void Vehicle::OnCreate() {
  // 1. The parts found on the vehicle itself.
  if (!rigidbody) rigidbody = GetComponent<engine::RigidBody>();
  if (!soundController) soundController = GetComponent<engine::EngineSound>();
  if (!vehicleController) vehicleController = GetComponent<VehicleController>();
  if (vehicleController && !vehicleController->vehicle) vehicleController->vehicle = this;
  if (!main)
    if (engine::GameObject* m = world().Find("Main")) main = m->GetComponent<VehicleHost>();
  if (vehicleController && !vehicleController->axles.front.wheels.empty())
    init_suspensionTravel = vehicleController->axles.front.wheels[0]->suspension_travel;

  const int range = Level::GetDeviceRange();
  // 2. Low detail: no blob shadow and no central mirror.
  if (range <= 0) {
    if (shadow) shadow->SetActive(false);
    if (central_cam_container) central_cam_container->SetActive(false);
  }
  // 3. Right-hand drive: mirror the cockpit.
  if (main && RightHandDriveMap(main->MapId())) {
    for (engine::Transform* t : reverse_transforms)
      if (t) t->SetLocalScale({-1, 1, 1});
    if (onboard_dashboard) {
      engine::Vec3 p = onboard_dashboard->LocalPosition();
      p.x = onboard_dash_pos;
      onboard_dashboard->SetLocalPosition(p);
    }
  }
  // 4. The stability aids follow the setting.
  if (Level::GetESP() == 0 && vehicleController) {
    vehicleController->esp = false;
    vehicleController->tcs = false;
    vehicleController->abs = false;
  }
  // 5.
  if (arcader) arcader->SetEnabled(Level::GetArcader() != 0);
  // 6. Number plate: at most 10 characters, stored back when longer, shown upper-case.
  std::string plate = Level::GetLicensePlateText();
  // The length is counted in bytes. "ABCDEFGHIJKL" is cut to "ABCDEFGHIJ", and the cut text is
  // saved in its own case, because the upper-casing below works on a copy.
  if (plate.size() > kPlateLength) {
    plate = plate.substr(0, kPlateLength);
    Level::SetLicensePlateText(plate);
  }
  if (placuta_numar) {
    std::string upper = plate;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    placuta_numar->text = upper;
  }
  // 7, 8.
  if (smokey_vehicle) smoke_rpm = 1000;
  if (mp_flag) mp_flag->SetActive(false);
  // 9. One deformer per glossy body part.
  for (engine::MeshRenderer* r : reflection_renderers) {
    if (!r) continue;
    auto* d = r->game_object().AddComponent<engine::MeshDeformer>();
    if (!d) continue;
    d->hardness = 0.6f;
    d->max_radius = 0.25f;
    d->max_vertex_movement = 0.25f;
    d->recalculate_normals = false;
    d->limit_to_bounds = false;
    d->Bind(*r);
    damage_scripts.push_back(d);
  }
  // 10. The mirror throttles.
  if (RearCamL) rearcamdelayer_l = RearCamL->GetComponent<RearCameraDelayer>();
  if (RearCamR) rearcamdelayer_r = RearCamR->GetComponent<RearCameraDelayer>();
  if (RearCamCentral) rearcamdelayer_c = RearCamCentral->GetComponent<RearCameraDelayer>();
  // The wheels' suspension knock.
  if (vehicleController)
    for (engine::VehicleWheel* w : vehicleController->axles.All())
      if (w) w->suspension_sound = [this] { SuspensionSound(); };
}

// Switches lamps and effects off first, then applies the saved choices. Materials are swapped
// before painting, because the swap would replace painted ones.
void Vehicle::OnStart() {
  const int range = Level::GetDeviceRange();
  Blinkers(0, false);
  Headlights(0);
  RearLights(false);
  StopLights(false);
  if (wipers_anim) wipers_anim->SetBool("ExitIdle", false);
  if (hd_weather_system) hd_weather_system->SetActive(false);
  if (siewindow_mat) siewindow_mat->color = engine::Color(1, 1, 1, 0);
  if (driver_anim) {
    if (engine::Animation::State* steer_state = (*driver_anim)["steer"]) {
      // With speed 0 the clip does not run by itself; OnLateUpdate places it by the steering
      // input, where -1 gives time 0, 0 gives 0.5 and 1 gives 1.
      steer_state->speed = 0;
      steer_state->enabled = true;
      steer_state->weight = 1;
      driver_anim->Play("steer");
    }
  }
  if (sound_reverse) sound_reverse->volume = 0.5f;
  last_update_crash = Now();
  // Without this the first frame would add the stretch from the default position to the spawn
  // point to the distance.
  prevPosition = transform().Position();
  if (RearCamL && RearCamR) {
    RearCamL->clear = engine::Camera::Clear::Skybox;
    RearCamR->clear = engine::Camera::Clear::Skybox;
  }
  // Low detail: fewer, simpler materials.
  if (range <= 0) {
    ShareNewMaterial(main_renderers, "Standard");
    ShareNewMaterial(parts_renderers, "Standard");
    for (engine::MeshRenderer* r : other_renderers) {
      if (!r || !r->SharedMaterial()) continue;
      const engine::Material& old = *r->SharedMaterial();
      auto m = std::make_shared<engine::Material>();
      m->shader = "Mobile/Diffuse";
      m->main_texture = old.main_texture;
      m->color = old.color;
      r->materials[0] = m;
    }
  }
  // Paint.
  const int paint = Level::GetVehiclePaint(veh_id);
  if (paint != -1) {
    const engine::Color c = VehiclePaints::GetColorByID(paint);
    // The reflection is 0.1 lighter per channel, capped at 1: 0.3 gives 0.4 and 0.95 gives 1.
    const engine::Color shine(std::min(c.r + 0.1f, 1.0f), std::min(c.g + 0.1f, 1.0f),
                              std::min(c.b + 0.1f, 1.0f), 1.0f);
    std::vector<engine::MeshRenderer*> painted = other_mesh_paint_color;
    painted.insert(painted.begin(), mesh_paint_color);
    for (engine::MeshRenderer* r : painted) {
      if (!r || r->materials.empty()) continue;
      engine::Material& m = r->OwnMaterial();
      m.SetColor("_DiffuseColor", c);
      m.SetColor("_ReflectionColor", shine);
    }
  }
  if (range == 1 && main) {
    for (engine::MeshRenderer* r : reflection_renderers)
      if (r && !r->materials.empty())
        r->OwnMaterial().SetTexture("_ReflectionMap", main->ReflectionCubeMap());
  }
  // The vehicle starts with the handbrake on.
  Handbrake();
  // Set after the call so that it holds whatever Handbrake() did to it.
  // VehicleController::GetInput reads it to release the brake on the first throttle.
  first_handbrake = true;
  const int wheels = Level::GetVehicleWheels(veh_id);
  if (wheels != -1) ReplaceWheels(wheels);
}

// Covers the front axle, the rear axle and the first further axle; axles beyond that keep their
// models. Each new model takes over the old rim's scale and supplies the wheel's caliper.
void Vehicle::ReplaceWheels(int wheel_id) {
  if (!vehicleController) return;
  const std::string name = "Wheels/wheel" + std::to_string(wheel_id);
  std::vector<engine::Axle*> axles{&vehicleController->axles.front,
                                   &vehicleController->axles.rear};
  if (!vehicleController->axles.others.empty())
    axles.push_back(&vehicleController->axles.others[0]);
  for (engine::Axle* axle : axles) {
    for (std::size_t i = 0; i < axle->wheels.size(); ++i) {
      engine::VehicleWheel* wheel = axle->wheels[i];
      if (!wheel) continue;
      engine::GameObject* holder = wheel->model_holder;
      if (!holder && wheel->transform().ChildCount() > 0)
        holder = &wheel->transform().GetChild(0)->game_object();
      if (!holder) continue;
      // Looked up before the new model is added, because in an empty holder the new model would
      // itself become the first child.
      engine::Transform* rim = holder->transform().GetChild(0);
      const float s = rim ? rim->LocalScale().x : 1.0f;
      // The new model first: a missing template leaves the old wheels on.
      engine::GameObject* model = world().Instantiate(name, {}, {}, &holder->transform());
      if (!model) return;
      model->transform().SetLocalPosition({});
      // The half turn about z reverses the model's x axis on wheel 0 of an axle, so it faces the
      // opposite way to the other wheels.
      model->transform().SetLocalRotation(i == 0 ? engine::Quat::Euler(0, 0, 180)
                                                 : engine::Quat::Identity());
      model->transform().SetLocalScale({s, s, s});
      if (rim && &rim->game_object() != model) world().DestroyImmediate(rim->game_object());
      // The last object named "caliper" below the new model is the brake caliper.
      wheel->caliper = nullptr;
      // Depth-first walk with its own stack. Children are pushed last to first, so they are popped
      // in their own order and a later match overwrites an earlier one.
      std::vector<engine::Transform*> stack{&model->transform()};
      while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t != &model->transform() && t->game_object().Name() == "caliper")
          wheel->caliper = &t->game_object();
        const auto& kids = t->Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
      }
    }
  }
}

// The speeds read here are those VehicleController::GetInput stored last. Reversing lights, spray
// and spoiler each keep a flag, so they are switched at a change and not each frame.
void Vehicle::OnLateUpdate() {
  const float now = Now();
  const int range = Level::GetDeviceRange();
  VehicleController* vc = vehicleController;
  if (vc) isOffroad = vc->IsOffroad();
  const float speed_km = vc ? vc->vehicleSpeed_Km : 0;

  // 1. The driver figure follows the steering.
  if (driver_anim && vc)
    if (engine::Animation::State* s = (*driver_anim)["steer"])
      s->SetNormalizedTime(0.5f + 0.5f * vc->LatestSteerInput());
  // 2. Brake lights.
  if (vc) {
    // Braking also ends cruise control, since step 12 would otherwise keep restoring the speed
    // against the brake.
    if (vc->brakeValue > 0.05f && !brakelights) {
      StopLights(true);
      CruiseControl(false);
    } else if (vc->brakeValue <= 0.05f && brakelights) {
      StopLights(false);
    }
  }
  // 3. Reversing lights, switched once per change of gear direction.
  if (vc) {
    const bool reverse = vc->drivetrain.Gear() == 0;
    if (reverse && !rearlights) {
      RearLights(true);
      rearlights = true;
    } else if (!reverse && rearlights) {
      RearLights(false);
      rearlights = false;
    }
  }
  // 4. Fuel.
  if (main && main->EngineOn() && current_fuel_left > 0 && now - last_update_fuel > 4.0f) {
    // One unit goes about every 4 seconds of running engine, so 1400 units last about 5600
    // seconds. The time mark stands still while the engine is off.
    current_fuel_left -= 1;
    if (current_fuel_left > 0)
      fuel_percent = current_fuel_left / fuel_tank_capacity;
    else
      main->StartStopEngine(false);
    last_update_fuel = now;
  }
  // 5. Signals.
  UpdateSignals(now);
  // 6. Distance.
  const engine::Vec3 position = transform().Position();
  // Adds the straight line moved since the last frame, so a jump in position counts as driven too.
  // 1000 units give 4.8 in distance_in_game_km.
  distance += engine::Distance(position, prevPosition);
  distance_in_game_km = distance * 0.0048f;
  prevPosition = position;
  // 7. Air brake hiss of buses and trucks.
  if (isBigVehicle && vc) {
    // Passing 15 arms the hiss and dropping below 1 fires it, so creeping about at low speed stays
    // silent and one stop gives one hiss.
    if (vc->vehicleSpeed > 15) air_trigger_speed = true;
    if (air_trigger_speed && vc->vehicleSpeed < 1) {
      if (!sounds_air.empty()) {
        static std::minstd_rand pick(12345);
        engine::AudioSource* s = sounds_air[pick() % sounds_air.size()];
        if (s) s->Play();
      }
      air_trigger_speed = false;
    }
  }
  // 8, 9. Exhaust.
  UpdateExhaust(now);
  // 10. Automatic signal cancel.
  if (reset_blinker && now - blinker_time_off > 0.8f) {
    TurnSignals(0);
    reset_blinker = false;
  }
  // 11. Spray or dust behind the wheels.
  const bool wet_or_rough = isOffroad || (main && main->IsRaining());
  if (wet_or_rough && range > 0) {
    if (speed_km > 10 && !smoking_tyres) {
      Emit(wheels_smoke, true);
      smoking_tyres = true;
    } else if (speed_km <= 10 && smoking_tyres) {
      Emit(wheels_smoke, false);
      smoking_tyres = false;
    }
  } else if (smoking_tyres) {
    Emit(wheels_smoke, false);
    smoking_tyres = false;
  }
  // 12. Cruise control holds the speed.
  if (cruiseControl && rigidbody && !(main && main->Paused())) {
    // Keeps the direction and replaces the length: (0, 0, 18) with a cruise speed of 20 becomes
    // (0, 0, 20). A vehicle that stands still has no direction to scale, so it is left alone.
    const engine::Vec3 v = rigidbody->Velocity();
    if (v.SqrLength() > 1e-6f) rigidbody->SetVelocity(v.Normalized() * cruise_speed);
  }
  // 13, 14. Rain and wipers.
  UpdateRain();
  if (wipers_on && raining && waterdrops_script) {
    // Toggles each frame, so WipeWater() is called on every second frame while wipers and rain are
    // both on.
    started_wipers = !started_wipers;
    if (started_wipers) waterdrops_script->WipeWater();
  }
  // 15. Active spoiler.
  if (spoiler_animator) {
    if (speed_km > 70 && !spoiler_active) {
      spoiler_animator->CrossFade("open_spoiler", 0.05f);
      spoiler_active = true;
    } else if (speed_km < 70 && spoiler_active) {
      spoiler_animator->CrossFade("close_spoiler", 0.05f);
      spoiler_active = false;
    }
  }
  // 16. Stop-sign window.
  UpdateStopCheck(now);
  // 17. Speed-camera flash.
  if (speedflash_update != 0 && now - speedflash_update > 0.1f) {
    speedflash_update = 0;
    if (main) main->HideSpeedFlash();
  }
}

void Vehicle::UpdateExhaust(float now) {
  VehicleController* vc = vehicleController;
  if (!vc) return;
  const float rpm = vc->drivetrain.Rpm();
  if (!exhaust_flames.empty()) {
    // Flames begin 50 rpm below the shift point, at 4450 for one of 4500. The host's value from
    // drive start is preferred, so later changes to shift_up_rpm do not move the limit.
    const float pop_rpm = (main ? main->InitGearUpRpm() : vc->drivetrain.shift_up_rpm) - 50;
    if (rpm > pop_rpm) {
      Emit(exhaust_flames, true);
      Emit(exhaust_sparks, true);
      if (now - last_update_exhaust > 2.0f) {
        if (sound_exhaust_pop) sound_exhaust_pop->Play();
        last_update_exhaust = now;
      }
    } else if (exhaust_flames[0] && exhaust_flames[0]->IsEmitting()) {
      Emit(exhaust_flames, false);
      Emit(exhaust_sparks, false);
    }
  }
  if (!smoke_system) return;
  const int gear = vc->drivetrain.Gear();
  auto raise = [](engine::ParticleEmitter* e) {
    if (e && e->emission_rate < 10) e->emission_rate = 10;
  };
  auto drop = [](engine::ParticleEmitter* e) {
    if (e && e->emission_rate > 0) e->emission_rate = 0;
  };
  // In gears 2, 5 and 6 both emitters smoke above smoke_rpm. Otherwise an ordinary vehicle stops
  // smoking, while a smokey one drops nothing: at 1200 rpm in gear 3, with its limit of 1000, only
  // smoke_system is raised.
  if (rpm > smoke_rpm && (gear == 2 || gear == 5 || gear == 6)) {
    raise(smoke_system);
    raise(smoke_system2);
  } else if (!smokey_vehicle) {
    drop(smoke_system);
    drop(smoke_system2);
  } else if (rpm > smoke_rpm) {
    raise(smoke_system);
  }
}

// Turns the host's rain state into one-shot flags used up in the same call, so effects are
// switched once per change. No host counts as dry.
void Vehicle::UpdateRain() {
  const bool rain = main && main->IsRaining();
  if (rain && !raining) {
    raining = true;
    start_rain = true;
  } else if (!rain && raining) {
    stop_rain = true;
    raining = false;
  }
  const int range = Level::GetDeviceRange();
  if (start_rain) {
    start_rain = false;
    if (range > 1 && waterdrops_script) waterdrops_script->Init();
  }
  if (stop_rain) {
    stop_rain = false;
    if (range > 1 && hd_weather_system && hd_weather_system->ActiveSelf())
      hd_weather_system->SetActive(false);
  }
}

// One frame below 3 km/h is enough to count as a stop. After more than 4 seconds the verdict falls
// and both flags are cleared, with or without a host.
void Vehicle::UpdateStopCheck(float now) {
  if (!stop_check) return;
  if (vehicleController && vehicleController->vehicleSpeed_Km < 3) stopped_once = true;
  if (now - last_update_stopcheck <= 4.0f) return;
  if (main) {
    if (stopped_once) {
      main->PopupText("STOP\n+50 XP", 1);
      main->AddPoints(50);
    } else {
      main->PopupText("STOP!\n-50 XP", 0);
      main->AddPoints(-50);
    }
  }
  stop_check = false;
  stopped_once = false;
}

void Vehicle::UpdateSignals(float now) {
  // 0.3 s into a cycle the lamps are dark, at 0.7 s they are lit, and from 1.0 s the next cycle
  // starts.
  const float into_cycle = now - last_update_blinkers;
  const bool lit_phase = into_cycle >= 0.65f;
  if (hazards) {
    HazardLights(!leftBlinkers && !rightBlinkers && lit_phase);
  } else if (leftBlinkers || rightBlinkers) {
    // The flag is tested first so that blinker_time_off is set once; set anew each frame, the 0.8
    // s wait in OnLateUpdate would not run out. Turning from 350 to 70 measures 80 and passes the
    // limit.
    if (!reset_blinker && std::fabs(DeltaAngle(Heading(), y_blink_angles)) > 75.0f) {
      reset_blinker = true;
      blinker_time_off = now;
    }
    Blinkers(leftBlinkers ? -1 : 1, lit_phase);
  } else {
    HazardLights(false);
  }
  // The 1 s cycles run on whether or not a signal is on: dark 0.65 s, lit the rest.
  if (into_cycle >= 1.0f) last_update_blinkers = now;
}

// Moves the suspension travel step by step towards the height asked for by suspensions_dir: below
// 0 lowers, above 0 raises, 0 is at rest.
void Vehicle::OnFixedUpdate() {
  if (suspensions_dir == 0 || !vehicleController) return;
  const std::vector<engine::VehicleWheel*> wheels = vehicleController->axles.All();
  if (wheels.empty()) {
    suspensions_dir = 0;
    return;
  }
  // A share of the remaining gap, not a speed: a step of 0.02 s gives 0.01, closing 1% of the gap.
  // The target is approached but not reached, hence the 0.01 tolerance below.
  const float t = world().clock().FixedDeltaTime() * 0.5f;
  const float low = 0.35f * init_suspensionTravel;
  const float target = suspensions_dir < 0 ? low : init_suspensionTravel;
  for (engine::VehicleWheel* w : wheels)
    if (w) w->suspension_travel = w->suspension_travel + (target - w->suspension_travel) * t;
  const float first = wheels[0]->suspension_travel;
  // The first wheel decides when the movement ends. For a travel of 0.2 lowering aims at 0.07 and
  // ends at 0.08; raising ends at 0.19 and then sets the exact 0.2.
  if (suspensions_dir < 0 && first <= low + 0.01f) {
    suspensions_dir = 0;
  } else if (suspensions_dir > 0 && first >= init_suspensionTravel - 0.01f) {
    suspensions_dir = 0;
    for (engine::VehicleWheel* w : wheels)
      if (w) w->suspension_travel = init_suspensionTravel;
  }
}
