// Creation, start-up, detail range, weather, pause and leaving of the gameplay driver.
// The per-frame update is in main_gameplay_frame.cpp.
#include "game/gameplay/main_gameplay.h"

#include <cmath>

#include "game/cameras/camera_controller.h"
#include "game/cameras/minimap.h"
#include "game/cameras/vehicle_cameras.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/ads_wrapper.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/ai_traffic_humans.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/world.h"

namespace {

// The rows of kRanges fill these fields by position, so a field added or moved here has to be
// added or moved in every row too.
struct RangeSettings {
  float far_clip, buildings, traffic, vegetation, street, roads, clouds;
  bool fog;
  float fog_end;  // 0: unchanged
  bool shadows_setting, glow;
  int quality;
  float physics_step;
};

// Detail ranges -1 .. 3.
const RangeSettings kRanges[] = {
    {100, 80, 80, 0, 50, 100, 1.0f, false, 0, false, false, 0, 0.03f},
    {400, 120, 110, 80, 80, 120, 1.0f, false, 0, false, false, 0, 0.03f},
    {400, 150, 135, 80, 70, 150, 0.1f, true, 400, false, false, 1, 0.027f},
    {400, 150, 150, 120, 100, 420, 0.26f, true, 500, true, true, 2, 0.025f},
    {600, 220, 180, 100, 120, 600, 0.43f, true, 700, true, true, 2, 0.025f},
};

}  // namespace

// Game time, which stands still while Pause holds the time scale at 0, so intervals measured with
// it do not grow during a pause.
float MainGameplay::Now() const { return static_cast<float>(world().clock().Time()); }

bool MainGameplay::IsLesson() { return Level::freeride == 0 && Level::multiplayer == 0; }

bool MainGameplay::IsRuleCheckedLesson() {
  const int c = Level::GetChallengeType();
  return IsLesson() && (c == 0 || c == 3 || c == 5 || c == 8);
}

bool MainGameplay::IsFirstLesson() { return IsLesson() && map_id == 0 && Level::route == 0; }

// Once a vehicle is built its own id counts, since SpawnVehicle may have replaced the stored
// choice; before that the profile answers.
int MainGameplay::VehicleId() const { return vehicle ? vehicle->veh_id : Level::GetVehicle(); }
int MainGameplay::DetailRange() const { return Level::GetDeviceRange(); }

int MainGameplay::GetCurrCity() const {
  if (!map) return 0;
  try {
    // std::stoi reads leading digits, so "3b" gives 3. Text without a number, or one too large for
    // an int, throws and ends as city 0.
    return std::stoi(map->id);
  } catch (const std::exception&) {
    engine::log::Warning("Map id '" + map->id + "' is not a number");
    return 0;
  }
}

bool MainGameplay::IsNight() const {
  // The sky's running hour comes first. Without a sky the route's starting hour counts, and with
  // neither it is noon, which is day.
  const float h = weather_sky ? weather_sky->current_hour : (route ? route->game_time : 12.0f);
  return (h > 0 && h < 7) || (h > 18.5f && h < 24);
}

bool MainGameplay::IsRaining() const { return weather_sky && weather_sky->IsPrecipitating(); }

void MainGameplay::OnStart() {
  controller_connected = false;
  Tandrel::GlobalAdsWrapper::Instance().ShowBanner(Tandrel::BannerPosition::Top);
}

void MainGameplay::CustomSetUp() {
  // These values go into the profile's choice before StartUp reads it, so the test drive takes the
  // same path as an ordinary one.
  if (testmode) {
    if (testmode_freeride) Level::freeride = 1;
    Level::SetVehicle(testmode_vehicle);
    Level::SetMap(testmode_map);
    Level::route = testmode_route;
  }
  if (black_transition) {
    black_transition->game_object().SetActive(true);
    black_transition->alpha = 1;
  }
  // Both flags stay false through the whole asynchronous start-up; FinishStartUp sets them as its
  // last step. A start-up that gives up on the way leaves them false.
  go = false;
  global_go = false;
  StartRoutine(StartUp());
}

void MainGameplay::CustomDestroy() {
  // global_go is static and outlives this driver, so it has to be cleared here or it would still
  // report a running drive after the scene is gone.
  go = false;
  global_go = false;
}

bool MainGameplay::LoadAdditive(const std::string& scene, engine::LoadOperation& op) {
  // On false nothing was started and `op` is untouched, so callers await it only after true.
  if (!world().HasSceneBuilder(scene)) return false;
  op = world().LoadSceneAsync(scene, engine::LoadMode::Additive);
  return true;
}

engine::Routine MainGameplay::StartUp() {
  // The map.
  paused = false;
  map_id = Level::multiplayer == 1 ? Level::map_id : Level::GetMap();
  engine::LoadOperation op;
  const std::string map_scene = "Maps/Map" + std::to_string(map_id);
  if (!LoadAdditive(map_scene, op)) {
    engine::log::Error("The drive cannot start: there is no map scene " + map_scene);
    co_return;
  }
  co_await op;
  // The map record and the route by drive kind.
  if (engine::GameObject* m = world().Find("Map" + std::to_string(map_id)))
    map = m->GetComponent<Map>();
  if (!map) {
    engine::log::Error("The drive cannot start: " + map_scene + " has no object Map" +
                       std::to_string(map_id) + " with its map record");
    co_return;
  }
  // The default spawn. A room or a lesson may replace it below; free ride keeps it.
  spawnPos = map->init_spawn;
  if (Level::multiplayer == 1) {
    const std::string level = "Levels/Map" + std::to_string(map_id) + "/Level_Mp";
    // The room's level scene is optional: without it the drive goes on with no route, and the
    // later steps that use the route test for null.
    if (LoadAdditive(level, op)) co_await op;
    if (engine::GameObject* l = world().Find("Level_Mp")) route = l->GetComponent<Route>();
    if (route && !route->mp_start_points.empty()) spawnPos = route->mp_start_points[0];
    // Modes 0 and 2 switch the finish point off; mode 1, the race, keeps it.
    if (route && (Level::mp_mode == 0 || Level::mp_mode == 2) && route->finish_point)
      route->finish_point->game_object().SetActive(false);
    if (route) {
      route->game_time = Level::GetGameTime();
      route->weather = Route::FromStoredWeather(Level::GetWeather());
    }
  } else if (Level::freeride == 1) {
    // Free ride loads no level scene, so an empty route is made to carry the stored hour and
    // weather to ApplyWeather.
    route = world().CreateObject("FreeRideRoute").AddComponent<Route>();
    route->game_time = Level::GetGameTime();
    route->weather = Route::FromStoredWeather(Level::GetWeather());
    if (testmode && testmode_freeride && testmode_rainnight) {
      route->weather = RouteWeather::Rainy;
      route->game_time = 1.0f;
    }
  } else {
    const std::string level =
        "Levels/Map" + std::to_string(map_id) + "/Level" + std::to_string(Level::route);
    if (!LoadAdditive(level, op)) {
      engine::log::Error("The drive cannot start: there is no level scene " + level);
      co_return;
    }
    co_await op;
    if (engine::GameObject* l = world().Find("Level" + std::to_string(Level::route)))
      route = l->GetComponent<Route>();
    // Unlike a room, a lesson cannot go on without its route.
    if (!route) {
      engine::log::Error("The drive cannot start: " + level + " has no route record");
      co_return;
    }
    if (route->init_spawn) spawnPos = route->init_spawn;
  }
  // Weather and hour; the extra scenery on the higher detail ranges.
  ApplyWeather();
  // Detail ranges 1 to 3 ask for the extra scene; a map that has none simply goes on.
  if (Level::GetDeviceRange() > 0) {
    const std::string extra = "Map" + std::to_string(map_id) + "_B";
    if (LoadAdditive(extra, op)) co_await op;
  }
  // The player's vehicle.
  SpawnVehicle();
  // SpawnVehicle leaves `vehicle` null on failure. HookCameras and FinishStartUp use it without a
  // test of their own, so start-up must end here.
  if (!vehicle) co_return;
  HookCameras();
  // Detail range, the challenge that belongs to this map, and the finishing touches.
  ApplyDetailRange();
  if (Level::GetChallengeType() > 0)
    Level::SetChallengeType(LevelsInfo::ChallengeTypeForMap(map_id, Level::GetChallengeType()));
  FinishStartUp();
}

void MainGameplay::HookCameras() {
  if (!main_camera)
    if (engine::GameObject* cam = world().Find("MainCamera"))
      main_camera = cam->GetComponent<engine::Camera>();
  if (!camera_controller && main_camera)
    camera_controller = main_camera->game_object().GetComponent<CameraController>();
  if (!camera_controller) return;  // a scene without cameras (headless tests)
  // The controller gets the driver and the camera points before it is initiated and its targets
  // are updated.
  camera_controller->main = this;
  camera_controller->veh_cameras = vehicle->GetComponent<VehicleCameras>();
  camera_controller->Initiate();
  camera_controller->UpdateTargets();
}

void MainGameplay::SpawnVehicle() {
  // The vehicle is placed 1.5 above its spawn point: a spawn at (10, 2, 5) gives (10, 3.5, 5).
  // Without a spawn point it starts at the origin, 1.5 up and unrotated.
  const engine::Vec3 at =
      (spawnPos ? spawnPos->Position() : engine::Vec3{}) + engine::Vec3{0, 1.5f, 0};
  const engine::Quat rot = spawnPos ? spawnPos->Rotation() : engine::Quat::Identity();
  int id = Level::GetVehicle();
  std::string name = "Vehicles/car" + std::to_string(id);
  if (!world().HasTemplate(name)) {
    // A stored vehicle this build does not have (an old or edited profile): drive the first.
    engine::log::Warning("There is no vehicle " + std::to_string(id) +
                         "; the drive uses vehicle 0");
    // Only the local id changes; the profile keeps the stored choice.
    id = 0;
    name = "Vehicles/car0";
  }
  engine::GameObject* car = world().Instantiate(name, at, rot);
  vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
  // A vehicle without a controller counts as failed too, because FinishStartUp reads the
  // drivetrain through it. Clearing `vehicle` is how StartUp learns of the failure.
  if (!vehicle || !vehicle->vehicleController) {
    engine::log::Error("The drive cannot start: the vehicle " + name + " could not be built");
    vehicle = nullptr;
    return;
  }
  vehicle->main = this;
  vController = vehicle->vehicleController;
  // The vehicle waits with its handbrake on until StartStopEngine releases it.
  vController->handbrakeValue = 1;
  vController->gas = 0;
  if (Level::multiplayer == 1 && minimap) minimap->PlaceMarkerAt(vehicle->transform().Position());
}

void MainGameplay::RecalculateMinimap() {
  if (minimap && vehicle && vehicle->trailer) minimap->DestroyLine();
}

void MainGameplay::FinishStartUp() {
  // Leaving a paused drive does not restore the time scale, so every start sets it.
  world().clock().SetTimeScale(1);
  if (val_speed_unit) val_speed_unit->text = Level::GetSpeed() == 1 ? "MPH" : "KM/H";
  if (btn_multiplayer) btn_multiplayer->SetActive(Level::multiplayer == 1);
  if (steering_wheel) steering_wheel->SetActive(false);
  if (val_level) val_level->text = std::to_string(Level::GetLevel());
  // The mirror textures and the window glass belong to the mirror and appearance parts,
  // which the game does not have yet.
  SwitchUIMirrors(true);
  // The route to drive on the minimap: a lesson's to its finish, a race's without one.
  const bool race = Level::multiplayer == 1 && Level::mp_mode == 1;
  if (minimap && route && (IsLesson() || race)) {
    minimap->PlaceMarker(vehicle->transform().Position(), vehicle->Heading());
    minimap->NewDestination(route->gps_points, std::to_string(map_id),
                            race ? nullptr : route->finish_point);
  }
  // The vehicle's own drivetrain figures, then normal drive mode.
  const engine::Drivetrain& d = vController->drivetrain;
  // Taken before SportMode changes the drivetrain. Both modes are worked out from these stored
  // figures, not from the current ones, so repeated switching never adds up.
  init_hp = d.max_power;
  init_torque = d.max_torque;
  init_gearup_rpm = d.shift_up_rpm;
  init_geardown_rpm = d.shift_down_rpm;
  init_shift_time = d.shift_time;
  // SportMode toggles the flag, so starting from true ends in normal mode with the reduced figures
  // applied.
  sport_mode = true;
  SportMode();
  StartTraffic();
  // The fixed reflection of the low ranges and the left-hand maps' mirrored mirror
  // images wait for the reflection and mirror parts.
  curr_speed_limit = 50;
  mph_curr_speed_limit = 30;
  if (Level::multiplayer == 1 && Level::mp_mode == 1) {
    engine::log::Info("Race Mode");
    if (Panel_Race_Start) Panel_Race_Start->Show(true);
    // Held still until the countdown lets it go.
    if (vehicle->rigidbody) vehicle->rigidbody->SetKinematic(true);
  }
  if (Level::route == 4 && Panel_Exam) Panel_Exam->Show(false);
  if (interior_light && IsNight()) interior_light->intensity = 0.4f;
  // A popup missing now is looked for again by PopupText.
  if (!popup) popup = world().FindObjectOfType<Popup>();
  InputController::RestartPressed();
  start_time = Now();
  last_clock_tick_ = start_time;
  // Set last, when the vehicle, cameras, drivetrain figures and traffic have been dealt with.
  go = true;
  global_go = true;
}

namespace {
// A spawner of the map scenes, when the map has one.
template <class T>
T* Spawner(engine::World& world, const char* name) {
  // Null stands both for a missing object and for one without the component, so callers need a
  // single test.
  engine::GameObject* o = world.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void MainGameplay::StartTraffic() {
  if (Level::multiplayer == 1) return;  // a room has no traffic
  // Distances are measured from the main camera; a scene without one measures from the
  // vehicle.
  engine::GameObject* player = main_camera ? &main_camera->game_object()
                               : vehicle   ? &vehicle->game_object()
                                           : nullptr;
  // Cars run on every range, bikes from 1 and people from 2: range 1 has cars and bikes but no
  // pedestrians.
  const int range = Level::GetDeviceRange();
  if (auto* cars = Spawner<AI_Traffic>(world(), "AI_Traffic")) cars->Go(this, player, 150, 300, false);
  if (range > 0)
    if (auto* bikes = Spawner<AI_TrafficBikes>(world(), "AI_TrafficBike"))
      bikes->Go(this, player, 150, 300, 5);
  if (range > 1)
    if (auto* people = Spawner<AI_TrafficHumans>(world(), "AI_TrafficHumans"))
      people->Go(this, player, 150, 300);
}

void MainGameplay::SportMode() {
  if (!vController || !vehicle) return;
  engine::Drivetrain& d = vController->drivetrain;
  sport_mode = !sport_mode;
  if (!sport_mode) {
    // With an init_hp of 400 and a factor of 0.75 normal mode gives 300, and sport mode puts back
    // exactly 400.
    d.max_power = init_hp * vehicle->normalmode_decrease_factor;
    d.max_torque = init_torque * vehicle->normalmode_decrease_factor;
    d.shift_up_rpm = vehicle->shift_up_normalmode;
    d.shift_down_rpm = vehicle->shift_down_normalmode;
    d.throttle_response_time = 1;
    d.shift_time = 0.5f;
    acceleration_factor = 0.85f;
    if (btn_sport) btn_sport->color = ColorWhite();
  } else {
    d.max_power = init_hp;
    d.max_torque = init_torque;
    d.shift_up_rpm = init_gearup_rpm;
    d.shift_down_rpm = init_geardown_rpm;
    d.shift_time = init_shift_time;
    d.throttle_response_time = 0.1f;
    acceleration_factor = 1;
    if (btn_sport) btn_sport->color = ColorGreen();
  }
}

// Runs after SpawnVehicle and HookCameras: the clip distances need the main camera and the mirror
// cameras need the vehicle, and either part is skipped when its object is missing.
void MainGameplay::ApplyDetailRange() {
  const int range = Level::GetDeviceRange();
  if (range < -1 || range > 3) return;  // an unknown range leaves the settings alone
  // Ranges start at -1, so the row is the range plus one: -1 takes row 0 and 3 takes row 4, the
  // last. The test above keeps the index inside the table.
  const RangeSettings& r = kRanges[range + 1];
  world().clock().SetFixedDeltaTime(r.physics_step);
  engine::RenderSettings& render = world().Render();
  render.quality_level = r.quality;
  render.fog = r.fog;
  render.fog_start = 80;
  if (r.fog_end > 0) render.fog_end = r.fog_end;
  render.clouds_scale = r.clouds;
  render.glow = r.glow;
  // Shadows and multisampling need both a range that allows them, 2 or 3, and the player's own
  // setting.
  render.sun_shadows = r.shadows_setting && Level::GetShadowsHigh() == 1;
  render.multisampling = r.shadows_setting && Level::GetAntialiasing() == 1 ? 2 : 0;
  const int resolution = Level::GetResolution();
  static constexpr float kScales[] = {0.65f, 0.75f, 0.9f};
  // A stored resolution outside 0 to 2 keeps the current render scale.
  if (resolution >= 0 && resolution <= 2) render.render_scale = kScales[resolution];
  if (main_camera) {
    main_camera->far_clip = r.far_clip;
    auto& d = main_camera->layer_cull_distances;
    // Clears distances left by an earlier range, so a layer not named below ends at 0.
    d.fill(0);
    d[4] = d[8] = d[14] = r.buildings;
    d[11] = r.traffic;
    d[16] = r.vegetation;
    d[15] = d[27] = r.street;
    d[17] = r.roads;
    // Always 50 less than the traffic distance: 110 gives 60 on range 0, and the smallest, 80 on
    // range -1, still gives 30.
    d[24] = r.traffic - 50;
    d[23] = 200;
    d[26] = 100;
  }
  if (vehicle)
    for (engine::Camera* c : {vehicle->RearCamL, vehicle->RearCamR, vehicle->RearCamCentral})
      if (c) c->far_clip = range <= 0 ? 30.0f : 50.0f;
}

void MainGameplay::ApplyWeather() {
  if (!weather_sky) weather_sky = world().FindObjectOfType<engine::WeatherSky>();
  // Without a sky or a route nothing is changed, the puddles included.
  if (!weather_sky || !route) return;
  weather_sky->start_hour = route->game_time;
  weather_sky->SetHour(route->game_time);
  weather_sky->enabled = true;
  switch (route->weather) {
    case RouteWeather::Sunny:
      weather_sky->weather = engine::WeatherKind::Clear;
      break;
    case RouteWeather::Rainy:
      weather_sky->weather = engine::WeatherKind::HeavyPrecipitation;
      break;
    case RouteWeather::Foggy:
      weather_sky->weather = engine::WeatherKind::Fog;
      break;
    case RouteWeather::Snowy:
      weather_sky->weather = engine::WeatherKind::LightPrecipitation;
      // Snow is light precipitation with December and -15 set beside it; the other kinds leave
      // month and temperature alone.
      weather_sky->month = 12;
      weather_sky->temperature = -15;
      break;
  }
  // Comes after the switch because IsRaining asks the sky about the weather just set.
  if (map && map->Water_Puddles) map->Water_Puddles->SetActive(IsRaining());
}

void MainGameplay::Pause(bool on) {
  // Set even when a countdown makes the call return early, so Paused() already reports the new
  // state while time and panels stay as they were.
  paused = on;
  // A race countdown runs on for everybody in the room.
  if (race_countdown) return;
  if (on) {
    // Only a drive outside multiplayer stops the clock; in a room time runs on and the pause panel
    // can slide in.
    const bool stop_time = Level::multiplayer == 0;
    if (stop_time) {
      world().clock().SetTimeScale(0);
      audio_paused = true;
    }
    // The time scale is set before this call. At 0 FlyPanel::Hide skips the slide and switches the
    // body off at once; in a room it may slide out.
    if (Panel_ControllerMapping) Panel_ControllerMapping->Hide(true);
    if (popup) popup->HideWhenPaused();
    HideMainPanels(false);
    HidePoints();
    // A slide would not advance with the time stopped and leave the panel off screen.
    if (Panel_Pause) Panel_Pause->Show(!stop_time);
    if (steering_wheel) steering_wheel->SetActive(false);
    return;
  }
  // Called while the time scale is still 0 in a single-player pause, so the panel goes at once.
  // Restoring the time first would let it slide out over the returning HUD.
  if (Panel_Pause) Panel_Pause->Hide(true);
  HideMainPanels(true);
  SetGUISteering();
  world().clock().SetTimeScale(1);
  audio_paused = false;
}

void MainGameplay::HideMainPanels(bool show) {
  for (engine::GameObject* p : {Panel_Dashboard, Panel_Left, Panel_Right})
    if (p) p->SetActive(show);
  if (show) {
    // The displays come back only when the vehicle's sensors are on, but hiding the panels takes
    // them away in any case.
    if (vehicle && vehicle->parking_sensors_on) ShowParkingSensorDisplays(true);
    SetGUISteering();
  } else {
    ShowParkingSensorDisplays(false);
  }
  // The touch wheel is only ever shown once its start-up delay has passed.
  if (Level::GetDrivingMode() == 2 && steering_wheel) steering_wheel->SetActive(show && swheel_set);
  if (Level::multiplayer == 1 && Mp_Top_Panel) Mp_Top_Panel->SetActive(show);
}

void MainGameplay::MainMenu() {
  if (black_transition) {
    // Switched on fully transparent; LeaveRoutine then darkens it.
    black_transition->game_object().SetActive(true);
    black_transition->alpha = 0;
  }
  StartRoutine(LeaveRoutine());
}

engine::Routine MainGameplay::LeaveRoutine() {
  // Frame by frame and on real time, so leaving also works while the game is paused.
  const double start = world().clock().RealTimeSinceStartup();
  // The wait lasts one real second, while the overlay gains 0.05 per frame. At 60 frames a second
  // it is black after 20 frames, about a third of a second; at 10 it reaches only about 0.5, so
  // the line after the loop completes it.
  while (world().clock().RealTimeSinceStartup() - start < 1.0) {
    if (black_transition) black_transition->alpha = std::min(1.0f, black_transition->alpha + 0.05f);
    co_await engine::NextFrame();
  }
  if (black_transition) black_transition->alpha = 1;
  Level::loadGame = 0;
  world().LoadScene("LoadGameplay");
}

engine::Routine MainGameplay::FadeIn(float duration) {
  if (!black_transition) co_return;
  float t = 0;
  while (t < duration) {
    // With a duration of 2 and t at 0.5 the overlay stands at 0.75. A duration of 0 never enters
    // the loop, so there is no division by zero and the overlay clears at once.
    black_transition->alpha = 1 - t / duration;
    co_await engine::NextFrame();
    // Unscaled time keeps the fade moving while the game clock is stopped.
    t += world().clock().UnscaledDeltaTime();
  }
  // The last frame may step past the duration, so the end value is set outright before the overlay
  // is switched off.
  black_transition->alpha = 0;
  black_transition->game_object().SetActive(false);
}

void MainGameplay::StartStopEngine(bool start) {
  if (!vehicle || !vController) return;
  // Stopping needs no fuel and has no further condition. It also sets the controls back: no cruise
  // control, no gas, handbrake on.
  if (!start) {
    engine_on = false;
    if (vehicle->soundController) vehicle->soundController->silent = true;
    if (vehicle->stop_engine) vehicle->stop_engine->Play();
    vehicle->cruiseControl = false;
    vController->gas = 0;
    vController->handbrakeValue = 1;
    // The lamps, the stored phase and the icons are reset together, or the dashboard would show a
    // beam that is off.
    vehicle->Headlights(0);
    headlights_phase = 0;
    ShowHeadlightIcons(0);
    return;
  }
  // An empty tank refuses the start before any engine state changes, and the failure sound is not
  // restarted while it still plays.
  if (vehicle->current_fuel_left <= 0) {
    if (sound_failed_start && !sound_failed_start->IsPlaying()) sound_failed_start->Play();
    return;
  }
  engine_on = true;
  ignited_engine = true;
  engine_last_update = Now();
  if (vehicle->start_engine) vehicle->start_engine->Play();
  if (!vehicle->first_handbrake) vController->handbrakeValue = 0;
  // FinishStartUp holds a race vehicle kinematic. Starting the engine frees it only once the race
  // has started, so nobody can roll off during the countdown this way.
  if (Level::multiplayer == 1 && race_started && vehicle->rigidbody)
    vehicle->rigidbody->SetKinematic(false);
  // The starter is asked for only below 100 rpm; an engine turning faster than that is left to run
  // on.
  if (vController->drivetrain.Rpm() < 100) vController->start_engine = true;
}

void MainGameplay::PopupText(const std::string& text, int color) {
  // The vehicle may send text before FinishStartUp has looked for the popup. If the scene has
  // none, the text is dropped.
  if (!popup) popup = world().FindObjectOfType<Popup>();
  if (popup) popup->PopupText(text, color);
}

void MainGameplay::SetHudColor(VehicleHud element, const engine::Color& color) {
  // Stays null for an element the scene does not have, and the colour is then ignored.
  engine::Widget* w = nullptr;
  switch (element) {
    case VehicleHud::BlinkLeft:
      w = blink_left;
      break;
    case VehicleHud::BlinkRight:
      w = blink_right;
      break;
    case VehicleHud::Hazards:
      w = hazards;
      break;
    case VehicleHud::Handbrake:
      w = handbrake_symbol;
      break;
    case VehicleHud::Cruise:
      w = btn_cruise;
      break;
  }
  if (w) w->color = color;
}
