// The driver of the gameplay scene: turns the choice stored in the profile into a running
// drive (map and level scenes loaded additively, the player's vehicle spawned, detail
// range, weather and hour applied) and runs the drive's per-frame update, pause, fades
// and the way back to the menu. Everything else in the scene reaches the drive through
// it; the vehicle sees it as its VehicleHost.
#pragma once

#include <string>

#include "game/gameplay/coin3d.h"  // scene builders still reach the coin through the driver
#include "game/gameplay/map.h"
#include "game/gameplay/route.h"
#include "game/services/singletons.h"
#include "game/traffic/traffic_host.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "platform/weather.h"

class CameraController;
class CinematicRig;
class FlyPanel;
class HShifter;
class Minimap;
class Popup;
class UIParkingSensor;
class Vehicle;
class VehicleController;

class MainGameplay : public Tandrel::ComponentSingleton<MainGameplay>,
                     public VehicleHost,
                     public TrafficHost {
 public:
  // --- statics shared with objects that hold no reference to the driver ---
  static inline bool paused = false;
  static inline bool global_go = false;
  static inline int map_id = 0;
  static inline bool anypanel_open = false;
  static inline bool controller_connected = false;

  // --- the drive ---
  bool go = false;
  Map* map = nullptr;
  Route* route = nullptr;
  Vehicle* vehicle = nullptr;
  VehicleController* vController = nullptr;
  engine::Transform* spawnPos = nullptr;
  int xp_points = 0;
  int tot_mistakes = 0;
  int curr_speed_limit = 50;
  int mph_curr_speed_limit = 30;
  int total_played_seconds = 0;
  float vehicle_speed = 0;
  bool engine_on = false;
  bool ignited_engine = false;
  float engine_last_update = 0;
  bool seatbelt_on = false;
  bool gear_reverse = false;
  bool steer_left = false, steer_right = false;
  int transmission_mode = 0;
  int headlights_phase = 0;
  bool jobcomplete = false;
  bool enteredfinish = false;
  float init_hp = 0, init_torque = 0, init_gearup_rpm = 0, init_geardown_rpm = 0,
        init_shift_time = 0;
  bool doneOnce = false;
  float start_time = 0;

  // Scene-authored test settings that override the profile's choice.
  bool testmode = false;
  bool testmode_freeride = false;
  int testmode_vehicle = 0;
  int testmode_map = 0;
  int testmode_route = 0;
  bool testmode_rainnight = false;

  // --- scene parts (optional ones are skipped when absent) ---
  engine::WeatherSky* weather_sky = nullptr;   // found in the scene when not set
  engine::Camera* main_camera = nullptr;       // found as "MainCamera" when not set
  CameraController* camera_controller = nullptr;  // found on the main camera when not set
  engine::Widget* black_transition = nullptr;  // full-screen fade overlay
  engine::Label* val_speed = nullptr;
  engine::Label* val_xp = nullptr;
  engine::Label* val_time = nullptr;
  engine::Label* val_mistakes = nullptr;
  engine::Label* val_speed_unit = nullptr;
  Popup* popup = nullptr;  // found in the scene when not set
  // HUD elements the vehicle colours (optional).
  engine::Widget* blink_left = nullptr;
  engine::Widget* blink_right = nullptr;
  engine::Widget* hazards = nullptr;
  engine::Widget* handbrake_symbol = nullptr;
  engine::Widget* btn_cruise = nullptr;
  engine::GameObject* Panel_Dashboard = nullptr;
  engine::GameObject* Panel_Left = nullptr;
  engine::GameObject* Panel_Right = nullptr;
  FlyPanel* Panel_Pause = nullptr;
  FlyPanel* Panel_ControllerMapping = nullptr;
  FlyPanel* Panel_Multiplayer = nullptr;
  FlyPanel* Panel_Race_Start = nullptr;
  FlyPanel* Panel_Race_End = nullptr;
  engine::GameObject* btn_multiplayer = nullptr;  // opens Panel_Multiplayer
  engine::Label* val_gear = nullptr;              // R, N or the gear of a manual gearbox
  engine::Label* val_level = nullptr;             // the driver's level number
  engine::Transform* rpm_needle = nullptr;        // turns round its local z
  float rpm_needle_angle = 0;
  engine::Light* interior_light = nullptr;  // the cockpit lamp (optional)
  // The first lesson's introduction (found in the scene when not set; optional).
  CinematicRig* cinematic_rig = nullptr;
  // The platform has no listener yet: what pausing would do to the drive's sound.
  bool audio_paused = false;

  bool sport_mode = false;
  float acceleration_factor = 0.85f;
  // Switches between sport and normal drive mode (every drive starts in normal mode).
  void SportMode();

  // --- operations ---
  void Pause(bool on);
  void MainMenu();
  bool IsNight() const override;
  bool IsRaining() const override;
  int GetCurrCity() const;
  // True when the drive is a lesson: neither free ride nor multiplayer.
  static bool IsLesson();
  // A lesson whose challenge is 0, 3, 5 or 8: the traffic rules are scored.
  static bool IsRuleCheckedLesson();
  // The very first lesson (map 0, lesson 0), which opens with the introduction.
  static bool IsFirstLesson();
  // The steering choice of the first hint takes the introduction on to the finish zone;
  // false when no introduction waits for it.
  bool ContinueIntroduction();

  // --- lesson rules and scoring (main_gameplay_rules.cpp) ---
  float last_update_speedlimit = 0;
  int camera_value_speed = 0;                 // the average of the speed cameras passed
  int no_damage_challenge = 0;                // 1 once the vehicle has hit something
  engine::Label* val_camera_speed = nullptr;  // optional
  engine::Widget* speed_flash = nullptr;      // optional flash overlay of a speed camera
  engine::Widget* btn_seatbelt = nullptr;     // optional; hidden once used
  engine::AudioSource* sound_speedcam = nullptr;
  engine::AudioSource* sound_coin = nullptr;

  // The accelerator control, in its order: the seatbelt and night-light faults in a
  // lesson, then gas (or the engine start with enough fuel), and cruise control off.
  void AcceleratorPressed();
  void AcceleratorReleased();
  // The seatbelt control: fastens it; the bonus only counts before any shown fault.
  void Seatbelt();
  // A fault when the headlights are off at night (lessons).
  void CheckLightsIfNight();
  // The periodic speed check: at most one penalty every 3 s above the limit + 12 km/h.
  void CheckSpeedLimit(float now, float speed_km);
  // The drive fails at -500 points in a lesson, or past three mistakes on an exam.
  void CheckFailure();

  // Rules raised by the vehicle's zones and collisions; each applies its own guard.
  void SetSpeedLimit(int kmh, int mph);
  void RuleTunnelLights(const Vehicle& v);
  void RuleWrongWay(Vehicle& v, float now);
  void RuleTurnSignal(const Vehicle& v, bool left);
  void RuleSolidLine(Vehicle& v, float now);
  void RulePedestrianCrossing(Vehicle& v, float now);
  void RuleTrafficLight(Vehicle& v, float now, bool red);
  void RuleStopZone(Vehicle& v, float now);
  void RuleReverseParkAnnounced(Vehicle& v);
  void RuleFinish(Vehicle& v, float now);
  void RuleCollision();
  void SpeedCameraReading(Vehicle& v, int reading, float now);

  // --- completion and rewards (main_gameplay_completion.cpp) ---
  float last_update_finish = 0;
  bool show_fullad = false;
  float last_update_showfullad = 0;
  int full_ads_shown = 0;  // full-screen ads handed to the ads service so far
  bool rewarded_video_available = false;
  // The result once `jobcomplete`: won or failed, and the medal a won lesson earned
  // (0 none, 1 bronze, 2 silver, 3 gold), whether or not it beat the stored one.
  bool drive_won = false;
  int drive_medal = 0;
  engine::GameObject* Panel_JobDone = nullptr;
  engine::Label* jobdone_title = nullptr;
  engine::GameObject* container_win = nullptr;
  engine::GameObject* container_fail = nullptr;
  engine::GameObject* container_fail_for_challenges = nullptr;
  engine::Label* jobdone_xp = nullptr;
  engine::Label* jobdone_passengers = nullptr;
  engine::Label* jobdone_time = nullptr;
  engine::Label* jobdone_current_level = nullptr;
  engine::Label* job_fail_name = nullptr;
  engine::GameObject* star_1 = nullptr;
  engine::GameObject* star_2 = nullptr;
  engine::GameObject* star_3 = nullptr;
  engine::GameObject* container_5coins = nullptr;
  engine::GameObject* btn_next_route = nullptr;
  engine::GameObject* btn_watch_rewarded = nullptr;
  engine::AudioSource* sound_jobdone = nullptr;

  // The finish zone was entered: the lesson is won 1.5 s later.
  void EnteredFinish();
  // Fixes the drive's result once; every call also asks for the full-screen ad again.
  void JobComplete(bool win);
  // A rewarded video watched from the result screen: the drive's points count once more.
  void DoubleXP();
  // Result-screen buttons.
  void NextRoute();
  void RestartRoute();
  void ResultMainMenu();
  // Closing the result panel releases the vehicle; the drive keeps its result.
  void CloseResult();
  // The per-frame part: the finish delay and the pending full-screen ad.
  void UpdateCompletion(float now);

  // --- driver controls (main_gameplay_controls.cpp) ---
  int ui_mirrors_mode = 0;  // 0 none, 1 right, 2 left, 3 both on-screen mirror images
  bool backup_camera_active = false;
  bool refilling = false;
  float last_update_timer = 0;  // when the refuel began
  int current_point_id = 0;     // 1: a fuel-point prompt waits for the engine to stop
  bool swheel_set = false;      // the touch wheel has been shown once
  float last_update_swheel = 0;
  bool stop_the_time = false;  // a tutorial freeze waits for its second of real time
  double last_update_stoptime = 0;
  bool fwgearset = false;  // the one-shot first-gear step has run
  bool race_countdown = false, race_started = false, reactivate_vehicle = false;
  float last_update_race = 0, last_update_reactivate = 0;
  // Set by the camera controller while the in-car camera is the one in use: the
  // vehicle's mirrors stay on for the cockpit even without on-screen mirrors.
  bool interior_camera_active = false;
  // The drive's listener volume. The platform has no listener yet; the hint freeze
  // records here what it would mute.
  float listener_volume = 1;
  // Dashboard elements (all optional).
  engine::GameObject* steering_buttons = nullptr;
  engine::GameObject* steering_wheel = nullptr;  // the touch wheel
  engine::GameObject* btn_clutch = nullptr;
  engine::GameObject* push_pedals_1 = nullptr;
  engine::GameObject* push_pedals_2 = nullptr;
  engine::GameObject* slider_pedals_1 = nullptr;
  engine::GameObject* slider_pedals_2 = nullptr;
  engine::GameObject* gearbox_auto = nullptr;
  engine::GameObject* gearbox_manual = nullptr;
  engine::GameObject* gearbox_hshifter = nullptr;
  engine::ProgressBar* gear_indicator = nullptr;  // the automatic gearbox's R/D bar
  engine::GameObject* btn_engine = nullptr;
  engine::GameObject* headlights_off_icon = nullptr;
  engine::GameObject* headlights_low_icon = nullptr;
  engine::GameObject* headlights_high_icon = nullptr;
  engine::Widget* mirror_left_image = nullptr;
  engine::Widget* mirror_right_image = nullptr;
  engine::GameObject* btn_mirrors = nullptr;
  engine::Widget* btn_sport = nullptr;
  engine::Transform* fuel_needle = nullptr;  // turns round its local z
  float fuel_needle_angle = 0;
  engine::GameObject* parking_display_top = nullptr;
  engine::GameObject* parking_display_bottom = nullptr;
  engine::GameObject* Mp_Top_Panel = nullptr;
  engine::Label* race_countdown_label = nullptr;
  // The backup camera, and the minimap material whose picture it takes over.
  engine::Camera* backup_camera = nullptr;
  engine::TextureRef backup_camera_texture;
  engine::MaterialRef minimap_material;
  engine::TextureRef minimap_texture;  // the minimap's own picture while the camera is on
  // The minimap, the parking-sensor displays of the front (top) and back (bottom) bars,
  // and the H-shifter the stall puts back to neutral (all optional).
  Minimap* minimap = nullptr;
  UIParkingSensor* ui_parking_sensor_top = nullptr;
  UIParkingSensor* ui_parking_sensor_bottom = nullptr;
  HShifter* hshifter = nullptr;
  // A vehicle towing a trailer drives no lesson route: its line leaves the minimap.
  void RecalculateMinimap();
  FlyPanel* Panel_Tutorial_0 = nullptr;
  FlyPanel* Panel_Tutorial_1 = nullptr;
  FlyPanel* Panel_Tutorial_2 = nullptr;
  FlyPanel* Panel_Tutorial_3 = nullptr;
  FlyPanel* Panel_Fuel_0 = nullptr;
  FlyPanel* Panel_Fuel_1 = nullptr;
  FlyPanel* Panel_Fuel_Wait = nullptr;
  FlyPanel* Panel_DrivingMode = nullptr;
  FlyPanel* Panel_Exam = nullptr;
  engine::AudioSource* sound_failed_start = nullptr;
  engine::AudioSource* sound_refuel = nullptr;
  engine::AudioSource* sound_parking_sensor_1 = nullptr;
  engine::AudioSource* sound_parking_sensor_2 = nullptr;
  engine::AudioSource* sound_parking_sensor_3 = nullptr;
  engine::AudioSource* sound_parking_sensor_4 = nullptr;
  engine::AudioSource* sound_parking_sensor_B_1 = nullptr;
  engine::AudioSource* sound_parking_sensor_B_2 = nullptr;
  engine::AudioSource* sound_parking_sensor_B_3 = nullptr;
  engine::AudioSource* sound_parking_sensor_B_4 = nullptr;

  // The off, low and high beam icons for `phase`.
  void ShowHeadlightIcons(int phase);
  // -1 selects reverse, 1 first gear; other values do nothing.
  void AutoGearSwitch(int g);
  // -1 left, 1 right: the blinking side switches off, the other side takes over.
  void TurnSignals(int dir);
  // Off, low, high beam in turn; only while the engine runs.
  void HeadlightsPhase();
  // The next on-screen mirror mode, or the stored one when `restore_from_settings`.
  void SwitchUIMirrors(bool restore_from_settings);
  // The steering controls, pedals and gearbox widgets for the stored settings.
  void SetGUISteering();
  // The steering mode picked on Panel_DrivingMode is in the profile.
  void DrivingModeSet();
  // The pedal sliders: their input is 1 - the slider's value.
  void SliderGas(float value);
  void SliderBrake(float value);
  void SliderClutch(float value);
  void BackupCamera(bool on);
  // Back on the wheels: 1.5 up, heading kept, and the game resumed.
  void FlipVehicle();
  // The vehicle entered a fuel point.
  void PointFuel();
  // The refuel offer's button: a full tank at once, free; the wait panel shows 5 s.
  void Refill();
  // Closes every open information panel.
  void HidePoints();
  void BusStopTutorial(bool on);
  // The countdown of a multiplayer race.
  void StartMPRace();
  void ReActivateVehicle();
  // The frame steps of the controls; called from the late frame update.
  void UpdateControls(float now);

  // --- challenge runs (main_gameplay_challenges.cpp) ---
  float target_top_Speed_Run = 0;   // display unit
  float max_top_Speed_Run = 0;      // the highest displayed speed at or above the target
  float totalTime_run = 0;          // the long countdown's remaining seconds
  float totalTime_run1 = 0;         // the short countdown's remaining seconds
  bool start_timer_run = true;      // until the countdown has been set up
  int target_Top_Speed_Camera = 0;  // display unit
  float target_quart_Mile = 20;
  float totalTime_quart_run = 0;
  float target_half_Mile = 0;
  float totalTime_half_run = 0;
  bool startMileCounter = false;  // set and cleared by the mile zones
  // The finish has decided the challenge: its displays stay closed from then on.
  bool challenge_judged = false;
  // The challenge displays (all optional): a container each with its value labels.
  engine::GameObject* container_top_speed = nullptr;
  engine::Label* val_top_speed_current = nullptr;
  engine::Label* val_top_speed_target = nullptr;
  engine::GameObject* container_timer = nullptr;
  engine::Label* val_timer = nullptr;
  engine::GameObject* container_timer1 = nullptr;
  engine::Label* val_timer1 = nullptr;
  engine::GameObject* container_max2mistakes = nullptr;
  engine::Label* val_max2mistakes = nullptr;
  engine::GameObject* container_top_speed_camera = nullptr;
  engine::GameObject* top_speed_camera_object = nullptr;
  engine::Label* val_camera_target = nullptr;  // the average is val_camera_speed
  engine::GameObject* container_max1mistake = nullptr;
  engine::Label* val_max1mistake = nullptr;
  engine::GameObject* container_quart_mile = nullptr;
  engine::Label* val_quart_mile = nullptr;
  engine::Label* val_quart_mile_target = nullptr;
  engine::GameObject* container_nomistake = nullptr;
  engine::Label* val_nomistake = nullptr;
  engine::GameObject* container_half_mile = nullptr;
  engine::Label* val_half_mile = nullptr;
  engine::Label* val_half_mile_target = nullptr;
  engine::GameObject* container_nodamage = nullptr;
  engine::Label* val_nodamage = nullptr;

  // The targets by the vehicle's power; also resets both countdowns and writes the mile
  // target labels.
  void CalculateChallengesSpecs();
  // Hides the current challenge's display and resets its labels and target.
  void CloseAllChallengeContainers();
  // Minutes and seconds of a countdown into both timer labels.
  void CountDownTimer(float totalSeconds);
  // Seconds and hundredths of a mile run into both mile labels.
  void CountMileTimer(float elapsed);
  // Whether the current challenge's goal is met; made at the finish.
  bool ChallengeWon();
  // The per-frame display and failure of the current challenge, after the finish test.
  void UpdateChallenges();

  // --- VehicleHost ---
  bool EngineOn() const override { return engine_on; }
  void StartStopEngine(bool start) override;
  bool Paused() const override { return paused; }
  int VehicleId() const override;
  int MapId() const override { return map_id; }
  int DetailRange() const override;
  float InitGearUpRpm() const override { return init_gearup_rpm; }
  void PopupText(const std::string& text, int color) override;
  void AddPoints(int delta) override { xp_points += delta; }
  void SetHudColor(VehicleHud element, const engine::Color& color) override;
  void HideSpeedFlash() override {}
  void HideMainPanels(bool show) override;
  void ShowParkingSensorDisplays(bool show) override;
  void StopAllParkingSounds() override;
  void PlayParkingSoundFront(int s) override;
  void PlayParkingSoundBack(int s) override;
  Vehicle* PlayerVehicle() const override { return vehicle; }
  VehicleStatsSink* Multiplayer() override { return nullptr; }

  void OnUpdate() override;
  void OnLateUpdate() override;

 protected:
  void CustomSetUp() override;
  // The first frame: no gamepad is taken as connected until the input says so again, and
  // the banner ad goes up at the top.
  void OnStart() override;
  void CustomDestroy() override;

 private:
  engine::Routine StartUp();
  engine::Routine LeaveRoutine();
  engine::Routine FadeIn(float duration);
  bool LoadAdditive(const std::string& scene, engine::LoadOperation& op);
  void SpawnVehicle();
  // The camera controller gets the driver and the vehicle's camera points.
  void HookCameras();
  void FinishStartUp();
  void ApplyDetailRange();
  void ApplyWeather();
  // The map's car, bike and pedestrian spawners, as far as the detail range has them.
  void StartTraffic();
  void StartDriving();
  void StartIntroduction();
  void UpdateDashboard();
  // The rev needle, the manual gearbox's gear label and the stall.
  void UpdateEngineGauges(float dt);
  void UpdateParkingSensors();
  void AimInteriorLight();
  float Now() const;

  bool driving_started_ = false;
  float last_clock_tick_ = 0;
};
