// The driver of the main-menu scene: the panel state machine (one current panel, every
// navigation through SetPanel and Back), the statistics header, the map carousel, the
// start of a drive, the small rewards and the promotion, the menu music and the fades
// between the 2D menu and the 3D showroom. Every clickable control of the menu carries a
// MainMenu_Buttons whose flags choose what a click does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/services/singletons.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/ui.h"

class CustomPanel;
class FutureAd;
class LevelButton;
class MainMenu_GPGS;
class Options;
class VehicleChooser;

// The menu's screens. The values are fixed (stored and shared with the panel widget);
// the list has gaps.
enum class PanelName : int {
  Panel_Main = 0,
  Panel_About = 1,
  Panel_Settings = 2,
  Panel_Garage = 3,
  Panel_Map = 4,
  Panel_FreeRide = 5,
  Panel_Rate = 6,
  Panel_Multiplayer = 7,
  Panel_Multiplayer_Map = 8,
  Panel_Stats = 9,
  Panel_Invite_Friend = 11,
  Panel_BeforeQuit = 12,
  Panel_GiftBox = 13,
  Panel_Cloud = 14,
  Panel_Multiplayer_Rooms = 15,
  Panel_FutureAd = 16,
  Panel_Level = 18,
  Panel_Haulmark = 20,
  Panel_ControllerMapping = 21,
  Panel_GarageCustomization = 22,
  Panel_Multiplayer_Create = 23,
  Panel_Garage_for_Challenges = 24,
  Panel_Level_for_Challenges = 25,
};

// "Panel_Main" for PanelName::Panel_Main, and so on; the name a CustomPanel answers to.
const char* PanelNameText(PanelName p);

class MainMenu : public Tandrel::ComponentSingleton<MainMenu> {
 public:
  // --- scene references ---
  std::vector<engine::Ref<CustomPanel>> Panels;
  engine::Ref<CustomPanel> main_panel;
  engine::Ref<MainMenu_GPGS> multiplayer_gpgs;  // the lobby; absent until multiplayer lands
  engine::Ref<Options> options;
  engine::Ref<VehicleChooser> vehChooser;
  engine::Ref<engine::GameObject> container_notenough_coins, container_notenough_coins2,
      container_notenough_coins_for_challenges;
  engine::Ref<engine::GameObject> container_deliverytime, container_deliverytime_for_challenges;
  engine::Ref<engine::GameObject> glow_script, tonemapping;  // image effects (objects)
  engine::Ref<engine::GameObject> smoke_particles, bokeh_particles, dust_particles;
  engine::Ref<engine::GameObject> plants, ground_reflection;
  engine::Ref<engine::AudioSource> menu_theme;
  engine::Ref<engine::Sprite> transition;          // black full-screen overlay
  engine::Ref<engine::Widget> background_texture;  // 2D backdrop over the showroom
  engine::Ref<engine::Camera> main_camera;         // the 3D showroom camera
  bool is_garage = false;
  engine::Ref<engine::Label> val_xp, val_coins, progress_hoursplayer, progress_distance,
      mCarplate_label;
  std::vector<engine::Ref<LevelButton>> level_buttons, level_buttons_for_challenges;
  std::vector<engine::Ref<engine::GameObject>> maps;  // preview per map, index = map id
  int curr_map = 0;
  engine::Ref<engine::GameObject> level_selected;  // the level list's start button
  // The challenge list's own start button (the two lists are on different screens).
  engine::Ref<engine::GameObject> level_selected_for_challenges;
  engine::Ref<engine::Label> selected_map_name;
  engine::Ref<engine::GameObject> gift_subscribe, gift_tiktok, gift_rewarded;
  engine::Ref<FutureAd> futureAd;
  engine::Ref<engine::Sprite> adTexture;
  std::vector<engine::Ref<engine::GameObject>> christmas_objects;
  engine::Ref<engine::GameObject> btn_stats;

  // The listener as the menu sets it (the audio device reads it while the menu runs).
  float listener_volume = 1;
  bool audio_paused = false;
  // The control that holds the keyboard and gamepad focus (FindKeyNavigation).
  engine::Ref<engine::Button> key_focus;
  // Puts the showroom vehicle's stored paint back when the customisation is left; the
  // showroom wires it (an unpaid preview colour must not stay on the car).
  std::function<void()> return_to_saved_color;

  // --- operations ---
  void SetPanel(PanelName p);
  void Back();
  void CloseOthers(PanelName p);
  void RefreshStats();
  void RefreshLevels(int map_id);
  void UnselectLevelButtons();
  void ChangeMap(bool direction_right);
  void StartGame();
  void DoAchievements();
  void FindKeyNavigation(engine::GameObject& root);
  PanelName CurrentPanel() const { return currentPanel; }

  // The timed routines of the fades; each advances once per frame by the frame time.
  engine::Routine FadeIn(engine::Ref<engine::Widget> widget, float seconds, bool load_level);
  engine::Routine FadeOuter(engine::Ref<engine::Widget> widget, float seconds);
  engine::Routine VolumeFader(bool on, float seconds);

  // The rewards and links the menu's controls lead to.
  void Rate();
  void FollowReward(const std::string& url, int (*guard)(), void (*set_guard)(int), int money);
  void WatchRewarded();
  void GiftBoxReward();
  void HaulmarkInstall(bool from_panel);
  void SetLanguage(const std::string& language);
  void OpenFutureAd();
  void MoreGames();
  void ShareFb();

  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 protected:
  void CustomSetUp() override;
  void CustomDestroy() override;

 private:
  void ShowPromotion();
  PanelName currentPanel = PanelName::Panel_Main;
  float last_update_theme = 0;
  bool fade_to_transparent = false;
  bool isNotShown = true;
  // The fades running on the backdrop and on the black overlay: a new fade of the same
  // widget stops the old one, so two never fight over its alpha.
  engine::RoutineId backdrop_fade_ = 0;
  engine::RoutineId transition_fade_ = 0;
  // A gift-box reward waits for the next completed rewarded video; another press on the
  // gift does not queue a second one (one video pays once).
  static inline bool gift_reward_pending_ = false;
};
