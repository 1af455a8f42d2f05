/*
 * Moves the menu between its panels and keeps the header, level lists and map carousel in step
 * with the stored profile. CustomSetUp and OnStart prepare the profile values and the scene
 * objects; OnUpdate and OnLateUpdate then run the music, the Escape key, the promotion and the
 * opening fade. SetPanel records the current panel, opens the one whose name matches and lets
 * CloseOthers hide the rest, while Back picks its target from that recorded value. The fades are
 * coroutines driven by frame time, and their ids are kept so that a new fade can stop the one
 * before it. StartGame uses the same fade to load the gameplay scene once the screen is black.
 */
#include "game/menu/main_menu.h"

#include <cmath>
#include <ctime>

#include "game/gameplay/custom_panel.h"
#include "game/menu/future_ad.h"
#include "game/menu/level_button.h"
#include "game/menu/unix_clock.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/ads_wrapper.h"
#include "game/services/game_services_wrapper.h"
#include "game/services/gpgs_ids.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// CloseOthers asks this about the destination: between two showroom screens the backdrop stays
// clear, and only leaving the group covers it again.
bool IsShowroomPanel(PanelName p) {
  return p == PanelName::Panel_Garage || p == PanelName::Panel_GarageCustomization ||
         p == PanelName::Panel_Garage_for_Challenges;
}

// 1234567 -> "1,234,567"; no decimals.
std::string WithThousands(long long value) {
  // The sign comes off first so that the grouping below counts digits only: -1234 becomes "1234",
  // then "1,234", and gets its minus back at the end.
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes before digit i when the digits still to come are a multiple of three: with n =
    // 7 that is i = 1 and i = 4. The i > 0 test keeps "123" from turning into ",123".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

bool IsDecember(std::int32_t unix_seconds) {
  const std::time_t t = unix_seconds;
  std::tm local{};
  // A time that cannot be converted counts as not December, so the seasonal objects stay off.
  if (!localtime_r(&t, &local)) return false;
  // tm_mon counts from 0, so December is 11. The month is that of the device's local time zone.
  return local.tm_mon == 11;
}

// An empty reference is skipped, so a scene may leave any of these objects unset.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

// SetPanel and CloseOthers compare this text with each panel's panel_name, so a renamed entry here
// must be renamed on its panel as well or the panel no longer opens.
const char* PanelNameText(PanelName p) {
  switch (p) {
    case PanelName::Panel_Main: return "Panel_Main";
    case PanelName::Panel_About: return "Panel_About";
    case PanelName::Panel_Settings: return "Panel_Settings";
    case PanelName::Panel_Garage: return "Panel_Garage";
    case PanelName::Panel_Map: return "Panel_Map";
    case PanelName::Panel_FreeRide: return "Panel_FreeRide";
    case PanelName::Panel_Rate: return "Panel_Rate";
    case PanelName::Panel_Multiplayer: return "Panel_Multiplayer";
    case PanelName::Panel_Multiplayer_Map: return "Panel_Multiplayer_Map";
    case PanelName::Panel_Stats: return "Panel_Stats";
    case PanelName::Panel_Invite_Friend: return "Panel_Invite_Friend";
    case PanelName::Panel_BeforeQuit: return "Panel_BeforeQuit";
    case PanelName::Panel_GiftBox: return "Panel_GiftBox";
    case PanelName::Panel_Cloud: return "Panel_Cloud";
    case PanelName::Panel_Multiplayer_Rooms: return "Panel_Multiplayer_Rooms";
    case PanelName::Panel_FutureAd: return "Panel_FutureAd";
    case PanelName::Panel_Level: return "Panel_Level";
    case PanelName::Panel_Haulmark: return "Panel_Haulmark";
    case PanelName::Panel_ControllerMapping: return "Panel_ControllerMapping";
    case PanelName::Panel_GarageCustomization: return "Panel_GarageCustomization";
    case PanelName::Panel_Multiplayer_Create: return "Panel_Multiplayer_Create";
    case PanelName::Panel_Garage_for_Challenges: return "Panel_Garage_for_Challenges";
    case PanelName::Panel_Level_for_Challenges: return "Panel_Level_for_Challenges";
  }
  // Reached only by a number that has no enumerator, such as 10, which falls in a gap of the list.
  return "";
}

// --- start-up ---

void MainMenu::CustomSetUp() {
  // The platform has no frame-rate cap or screen-sleep setting to ask for here: the
  // desktop runs at the display's rate and never dims.
  if (Level::GetFirstTime() == 0) {
    // Marks the first run as done, so the default sensitivity is written once and later starts
    // keep the player's own setting.
    Level::SetFirstTime(1);
    Level::SetSensitivity(1);
  }
  SetActive(transition ? engine::Ref<engine::GameObject>(&transition->game_object()) : nullptr,
            true);
  // Only a request: OnLateUpdate clears it and starts the actual fade-out, so the overlay stays as
  // it is until then.
  fade_to_transparent = true;

  world().clock().SetTimeScale(1);
  listener_volume = Level::GetVolume();
  audio_paused = false;

  Level::multiplayer = 0;
  Level::SetPurchasedVehicle(0, 1);  // the first vehicle is always owned

  // Every entry counts, also the return from a drive.
  const int play_times = Level::GetPlayTimes() + 1;
  Level::SetPlayTimes(play_times);
  // Entries 4, 8, 12 and so on open the rating panel for as long as GetGameRated gives 0. The new
  // count is already stored, so this entry is included.
  if (play_times > 0 && play_times % 4 == 0 && Level::GetGameRated() == 0)
    SetPanel(PanelName::Panel_Rate);

  // The two tests add up: range 0 loses these six objects and the tonemapping, range 1 loses the
  // tonemapping only, and range 2 or more keeps everything.
  if (Level::GetDeviceRange() <= 0) {
    for (auto* o : {&ground_reflection, &glow_script, &bokeh_particles, &smoke_particles,
                    &dust_particles, &plants})
      SetActive(*o, false);
  }
  if (Level::GetDeviceRange() <= 1) SetActive(tonemapping, false);

  // The showroom camera stays off until SetPanel opens one of the garage panels.
  if (main_camera) main_camera->SetEnabled(false);
  // Start of the 1.2 second wait that OnUpdate keeps before it plays the theme.
  last_update_theme = static_cast<float>(world().clock().Time());
  RefreshLevels(0);

  // A saved game loaded from the cloud while the menu is up rewrites the header.
  Tandrel::GameServicesWrapper::Instance().refresh_stats = [] {
    // Captures nothing and looks the menu up when it is called, so the service never holds a
    // pointer to a menu that has gone.
    if (MainMenu::HasInstance()) MainMenu::Instance()->RefreshStats();
  };
}

// Takes back the callback CustomSetUp installed, so the service stops calling into this scene when
// it closes.
void MainMenu::CustomDestroy() { Tandrel::GameServicesWrapper::Instance().refresh_stats = {}; }

void MainMenu::OnStart() {
  // Makes sure entry 0 of each map holds at least 1. Only a stored 0 is replaced, so progress
  // already made is not overwritten.
  for (int map = 0; map < LevelsInfo::k_map_count; ++map)
    if (Level::GetLevelInfo(map, 0) == 0) Level::SetLevelInfo(map, 0, 1);
  Level::SetMap(0);
  Level::map_id = 0;
  Level::route = 0;
  if (Level::GetLevelInfoForChallenges(0, 3) == 0) Level::SetLevelInfoForChallenges(0, 3, 1);

  if (Level::GetTotalXP() > 10000) {
    // The platform has no analytics service yet; the events go to the log, each once in
    // the profile's life.
    struct OneShot {
      const char* parameter;
      int (*value)();
      int (*sent)();
      void (*mark)(int);
    };
    // Each row pairs a setting with the getter and setter of its own sent mark, so one loop serves
    // them all and each event is skipped or logged independently.
    const OneShot events[] = {
        {"drivingmode", &Level::GetDrivingMode, &Level::GetAnalyticsDriveMode,
         &Level::SetAnalyticsDriveMode},
        {"devicerange", &Level::GetDeviceRange, &Level::GetAnalyticsGraphics,
         &Level::SetAnalyticsGraphics},
        {"sliderpedals", &Level::GetSliderPedals, &Level::GetAnalyticsPedals,
         &Level::SetAnalyticsPedals},
    };
    for (const OneShot& e : events) {
      if (e.sent() != 0) continue;
      engine::log::Info(std::string("Analytics event settings: ") + e.parameter + " = " +
                        std::to_string(e.value()));
      // The mark is stored in the profile after logging; the sent() test above then skips this
      // event on later visits.
      e.mark(1);
    }
  }

  // The window keeps its size; only the quality is set back after a drive.
  world().Render().quality_level = 2;

  RefreshStats();
  DoAchievements();

  const bool december = IsDecember(UnixClock::Now());
  // Sets the objects both ways, so decorations left active in the scene are turned off outside
  // December.
  for (auto& o : christmas_objects) SetActive(o, december);
}

// --- panels ---

void MainMenu::SetPanel(PanelName p) {
  // Recorded before the search, because Back and the Escape test read it. It changes even when no
  // panel carries the name.
  currentPanel = p;
  const std::string name = PanelNameText(p);
  // The loop does not stop at the first match: every panel with this name opens, and the last one
  // with a usable button gets the key focus.
  for (auto& panel : Panels) {
    if (!panel || panel->panel_name != name) continue;
    panel->Show(true);
    FindKeyNavigation(panel->game_object());
  }
  CloseOthers(p);
  if (p == PanelName::Panel_Garage || p == PanelName::Panel_Garage_for_Challenges) {
    if (background_texture) {
      // An older FadeIn must be stopped here: at its end it switches main_camera off, which would
      // blank the showroom that is just opening.
      if (backdrop_fade_) StopRoutine(backdrop_fade_);
      backdrop_fade_ = StartRoutine(FadeOuter(background_texture, 0.5f));
    }
    // The camera goes on at once, while the backdrop is still fading, so the showroom is there to
    // be seen as the cover clears.
    if (main_camera) main_camera->SetEnabled(true);
  }
  if (p == PanelName::Panel_GiftBox && gift_rewarded) {
    // At least 3600 seconds must have passed: 3599 keeps the gift hidden, 3600 allows it if a
    // video is ready. The test runs when the panel is opened, not while it stays open.
    const bool hour_passed =
        static_cast<long long>(UnixClock::Now()) - Level::GetLastTimeRewardedVideo() >= 3600;
    gift_rewarded->SetActive(Tandrel::GlobalAdsWrapper::Instance().IsRewardVideoAvailable() &&
                             hour_passed);
  }
}

void MainMenu::CloseOthers(PanelName p) {
  const std::string name = PanelNameText(p);
  for (auto& panel : Panels) {
    if (!panel) continue;
    bool showroom = false;
    for (PanelName s : {PanelName::Panel_Garage, PanelName::Panel_GarageCustomization,
                        PanelName::Panel_Garage_for_Challenges})
      if (panel->panel_name == PanelNameText(s)) showroom = true;
    // Covers the showroom only when this open panel belongs to it and the destination does not.
    // The test stands before Hide because it needs the panel's active state from before the
    // change.
    if (showroom && panel->is_active && !IsShowroomPanel(p) && background_texture) {
      // The backdrop covers the showroom again; the camera goes off when it is opaque.
      if (backdrop_fade_) StopRoutine(backdrop_fade_);
      backdrop_fade_ = StartRoutine(FadeIn(background_texture, 0.5f, false));
    }
    if (panel->panel_name != name && panel->is_active) panel->Hide(true);
  }
}

// Works from a fixed parent for each panel, not from a history. From Panel_Level three calls lead
// to Panel_Map, Panel_Garage and Panel_Main; a panel without a case goes straight to Panel_Main.
void MainMenu::Back() {
  PanelName target = PanelName::Panel_Main;
  switch (currentPanel) {
    case PanelName::Panel_FreeRide:
      target = Level::multiplayer != 0 ? PanelName::Panel_Multiplayer : PanelName::Panel_Main;
      break;
    case PanelName::Panel_FutureAd:
      // Leaving the promotion adds one more to the counter that ShowPromotion already raised.
      // Starting at 0 and always leaving this way, it appears at 0, 2 and 4; at 6 it is over the
      // limit.
      if (futureAd) futureAd->SetCounter(futureAd->Counter() + 1);
      break;
    case PanelName::Panel_Level:
    case PanelName::Panel_Multiplayer_Create:
      target = PanelName::Panel_Map;
      break;
    case PanelName::Panel_GarageCustomization:
      if (return_to_saved_color) return_to_saved_color();
      target = PanelName::Panel_Garage;
      break;
    case PanelName::Panel_Map:
      target = PanelName::Panel_Garage;
      break;
    case PanelName::Panel_Level_for_Challenges:
      target = PanelName::Panel_Garage_for_Challenges;
      break;
    default:
      break;
  }
  SetPanel(target);
  // The lobby's room-name input would be hidden here in multiplayer; the lobby is not
  // part of this menu yet (multiplayer_gpgs stays empty).
  for (auto* o : {&container_notenough_coins, &container_notenough_coins2,
                  &container_notenough_coins_for_challenges})
    SetActive(*o, false);
}

void MainMenu::FindKeyNavigation(engine::GameObject& root) {
  // Depth first, the root itself first: the first control that can be pressed.
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>()) {
    // Both conditions must hold for a button to take the focus. When none qualifies, key_focus
    // keeps its earlier value.
    if (b->enabled() && b->is_enabled) {
      key_focus = b;
      return;
    }
  }
}

// --- header and lists ---

void MainMenu::RefreshStats() {
  if (val_coins) val_coins->text = WithThousands(Level::GetMoney());
  if (val_xp) val_xp->text = WithThousands(Level::GetTotalXP());
  if (progress_hoursplayer) {
    // Integer division drops the part hour: 3599 seconds shows "0 Hours" and 7300 shows "2 Hours".
    const int seconds = Level::GetTotalTime();
    progress_hoursplayer->text =
        seconds == 0 ? "0 Hours" : std::to_string(seconds / 3600) + " Hours";
  }
  if (progress_distance) {
    const double km = Level::GetTotalDistance();
    // llround has no defined result for NaN or infinity, so those show as 0. Otherwise it rounds
    // to the nearest whole: 1234.5 becomes "1,235 KM".
    const long long whole = std::isfinite(km) ? std::llround(km) : 0;
    progress_distance->text = WithThousands(whole) + " KM";
  }
  if (mCarplate_label) mCarplate_label->text = Level::GetLicensePlateText();
  SetActive(gift_subscribe, Level::GetYoutubeSubscribed() != 1);
  SetActive(gift_tiktok, Level::GetTikTokFollow() != 1);
  // Redraws the lists for the map on view, so a cloud load that refreshes the header also updates
  // the levels.
  RefreshLevels(curr_map);
}

void MainMenu::RefreshLevels(int map_id) {
  for (auto& b : level_buttons) {
    if (!b) continue;
    // The map must be set before Refresh, which then redraws the button for it. The challenge
    // buttons below take no map.
    b->map_id = map_id;
    b->Refresh();
  }
  for (auto& b : level_buttons_for_challenges)
    if (b) b->Refresh();
}

void MainMenu::UnselectLevelButtons() {
  for (auto& b : level_buttons)
    if (b) b->Unselect();
  for (auto& b : level_buttons_for_challenges)
    if (b) b->Unselect();
}

void MainMenu::ChangeMap(bool direction_right) {
  const int n = static_cast<int>(maps.size());
  // Besides having nothing to show, an empty list would make the modulo below divide by zero.
  if (n == 0) return;
  if (curr_map >= 0 && curr_map < n) SetActive(maps[curr_map], false);
  // Wraps at both ends. In C++ -1 % 5 is -1, so n is added before the second modulo: with 5 maps,
  // going left from 0 gives 4 and going right from 4 gives 0.
  curr_map = ((direction_right ? curr_map + 1 : curr_map - 1) % n + n) % n;
  SetActive(maps[curr_map], true);
  RefreshLevels(curr_map);
  Level::map_id = curr_map;
  const std::string_view name = LevelsInfo::MapName(curr_map);
  if (selected_map_name && !name.empty()) selected_map_name->text = std::string(name);
}

// --- the drive ---

void MainMenu::StartGame() {
  if (transition) {
    transition->game_object().SetActive(true);
    // The opening fade-out may still run; the fade to black takes over.
    if (transition_fade_) StopRoutine(transition_fade_);
    transition_fade_ = StartRoutine(FadeIn(transition, 1.0f, true));
  }
  Level::loadGame = 1;
  // With an overlay, FadeIn loads the scene when the screen is black; without one there is nothing
  // to wait for and it loads here.
  if (!transition) world().LoadScene("LoadGameplay");
  // At 0.8 seconds the sound is gone before the 1 second fade to black ends and the scene changes.
  StartRoutine(VolumeFader(false, 0.8f));
}

void MainMenu::DoAchievements() {
  struct Threshold {
    int xp;
    std::string_view id;
  };
  using Ids = Tandrel::GPGSIds;
  static constexpr Threshold thresholds[] = {
      {1000, Ids::achievement_junior_driver_1000_xp},
      {20000, Ids::achievement_good_driver_20000_xp},
      {40000, Ids::achievement_senior_driver_40000_xp},
      {75000, Ids::achievement_pro_driver_75000_xp},
      {100000, Ids::achievement_rule_the_roads__100000_xp},
      {250000, Ids::achievement_best_driver_250000_xp},
  };
  auto& services = Tandrel::GameServicesWrapper::Instance();
  const int xp = Level::GetTotalXP();
  // Every threshold reached is requested on each menu start, not just the newest: 45000 XP asks
  // for the first three.
  for (const Threshold& t : thresholds)
    if (xp >= t.xp) services.UnlockAchievement(std::string(t.id));
  if (Level::GetReached200MPH() == 1)
    services.UnlockAchievement(std::string(Ids::achievement_200_mph_320_kmh));
}

// --- every frame ---

void MainMenu::OnUpdate() {
  // Also starts the theme again whenever it has run out, since the wait is over from then on.
  if (menu_theme && world().clock().Time() - last_update_theme > 1.2 && !menu_theme->IsPlaying())
    menu_theme->Play();
  // On Panel_Main Escape does nothing, as there is no panel to go back to.
  if (world().Input().GetKeyDown("Escape") && currentPanel != PanelName::Panel_Main) Back();
  ShowPromotion();
}

void MainMenu::OnLateUpdate() {
  // Runs its body once per request; on other frames it ends here.
  if (!fade_to_transparent) return;
  fade_to_transparent = false;
  if (!transition) return;
  if (transition_fade_) StopRoutine(transition_fade_);
  transition_fade_ = StartRoutine(FadeOuter(transition, 2.5f));
}

void MainMenu::ShowPromotion() {
  // isNotShown limits the promotion to one appearance for each menu object, and an empty
  // counter_key means there is nothing to count against.
  if (!isNotShown || !futureAd || futureAd->counter_key.empty()) return;
  const int counter = futureAd->Counter();
  if (counter > 4) {
    isNotShown = false;
    return;
  }
  // isNotShown is still true here, so the next frame tries again.
  if (!futureAd->HasPicture()) return;  // waits for the picture
  if (adTexture) adTexture->picture = futureAd->picture_path;
  SetPanel(PanelName::Panel_FutureAd);
  futureAd->SetCounter(counter + 1);
  isNotShown = false;
}

// --- timed routines ---

engine::Routine MainMenu::FadeIn(engine::Ref<engine::Widget> widget, float seconds,
                                 bool load_level) {
  // Rises evenly from 0, whatever the alpha was: a 0.5 second fade at 0.1 second frames passes
  // through 0, 0.2, 0.4 and so on. The widget is tested again after each wait because it may
  // vanish between frames.
  for (float t = 0; t < seconds; t += world().clock().DeltaTime()) {
    if (widget) widget->alpha = t / seconds;
    co_await engine::NextFrame();
  }
  // The loop ends without setting exactly 1, so the final value is set here. Only then may the
  // camera go off, as nothing of the showroom is visible any more.
  if (widget) widget->alpha = 1;
  if (main_camera) main_camera->SetEnabled(false);
  if (load_level) world().LoadScene("LoadGameplay");
}

engine::Routine MainMenu::FadeOuter(engine::Ref<engine::Widget> widget, float seconds) {
  // Starts from the present alpha, so taking over an unfinished fade causes no jump: from 0.4 it
  // is at 0.2 halfway through.
  const float start = widget ? widget->alpha : 0;
  for (float t = 0; t < seconds; t += world().clock().DeltaTime()) {
    if (widget) widget->alpha = start * (1 - t / seconds);
    co_await engine::NextFrame();
  }
  if (widget) widget->alpha = 0;
}

engine::Routine MainMenu::VolumeFader(bool on, float seconds) {
  const float start = listener_volume;
  for (float t = 0; t < seconds; t += world().clock().DeltaTime()) {
    // Fading in climbs from 0 to the stored volume, read anew each frame; fading out falls from
    // the level found at the start.
    listener_volume = on ? Level::GetVolume() * t / seconds : start * (1 - t / seconds);
    co_await engine::NextFrame();
  }
  listener_volume = on ? Level::GetVolume() : 0;
}
