// Building blocks of the gameplay HUD (private to the gameplay scene's builder): placed
// rectangles, labels, pictures, HUD controls carrying one InputController flag each,
// sliding panels and 2D sounds, plus the parts of the layout built in separate files.
#pragma once

#include <string>

#include "content/widget_builder.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace content::hud {

// The reference canvas the pixel sizes below are chosen for.
inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

// The render target of the pause map's camera, which the pause panel's map shows.
inline constexpr const char* kPauseMapPicture = "pause_map";

// Draw order bands: the camera drag area under everything, panels over the driving
// controls, the pop-up over the panels, the fade overlay over all.
inline constexpr int kDepthDragArea = -10;
inline constexpr int kDepthControls = 0;
inline constexpr int kDepthPanels = 50;
inline constexpr int kDepthPopup = 60;
inline constexpr int kDepthFlash = 90;
inline constexpr int kDepthFade = 100;

// Fits the reference canvas to the screen: the HUD root is the reference canvas widened
// or heightened to the screen's shape and scaled by the smaller of the two ratios, so on
// every screen the layout keeps its proportions, its controls their size relative to the
// screen, and the edges and corners they are anchored to. Follows a resized window.
class HudScaler : public engine::Component {
 public:
  engine::Vec2 reference{kReferenceWidth, kReferenceHeight};

  void Fit();
  void OnCreate() override { Fit(); }
  void OnUpdate() override { Fit(); }
};

class Builder : public WidgetBuilder {
 public:
  Builder(engine::World& world, MainGameplay& main)
      : WidgetBuilder(world, kDepthControls, 20), main_(main) {}

  MainGameplay& main() { return main_; }
  // A HUD control: a button with its picture, an optional caption, and an InputController
  // with exactly `flag` set, reporting to the driver.
  engine::Button* Control(engine::GameObject& parent, const std::string& name, const Place& at,
                          bool InputController::*flag, const std::string& picture,
                          const std::string& caption_key = "");
  // A sliding panel: the FlyPanel on a full-screen object of that name, its body (a
  // backed rectangle at `at`) sliding in and out; hidden at start unless `shown`.
  FlyPanel* Panel(engine::GameObject& parent, const std::string& name, const Place& at,
                  bool shown = false, bool bottom_slide = false);
  // The body of a panel made by Panel, where its content goes.
  static engine::GameObject& Body(FlyPanel& panel) { return *panel.main_obj; }
  // A sound of the HUD: heard the same everywhere, started by the game.
  engine::AudioSource* Sound(engine::GameObject& on, const std::string& clip, float length,
                             bool loop = false);

 private:
  MainGameplay& main_;
};

// The parts of the layout, each hung under `hud` and handed to the driver.
void BuildDashboard(Builder& b, engine::GameObject& hud);
void BuildControlPanels(Builder& b, engine::GameObject& hud);
void BuildInfoPanels(Builder& b, engine::GameObject& hud);
void BuildResultPanel(Builder& b, engine::GameObject& hud);
void BuildMultiplayerPanels(Builder& b, engine::GameObject& hud);
void BuildChallengeDisplays(Builder& b, engine::GameObject& hud);
void BuildParkingDisplays(Builder& b, engine::GameObject& hud);

}  // namespace content::hud
