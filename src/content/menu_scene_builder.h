// Building blocks of the "MainMenu" scene (private to its builder): placed rectangles,
// labels, pictures, menu controls carrying one MainMenu_Buttons flag each, and the
// panels the menu switches between, plus the parts of the layout built in separate files.
#pragma once

#include <string>

#include "content/gameplay_hud.h"
#include "game/gameplay/custom_panel.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace content::menu_ui {

using hud::Place;
using hud::kBottom, hud::kBottomLeft, hud::kBottomRight, hud::kCenter, hud::kLeft, hud::kRight,
    hud::kTop, hud::kTopLeft, hud::kTopRight;

// Draw order bands: the backdrop under the menu, panels over the header, the black
// overlay over everything.
inline constexpr int kDepthBackdrop = -20;
inline constexpr int kDepthHeader = 10;
inline constexpr int kDepthPanels = 20;
inline constexpr int kDepthNotice = 40;
inline constexpr int kDepthTransition = 100;

// Cell `i` of a grid of `columns` cells of `size`, filled row by row from the top left
// of a panel's body, below its title.
inline Place Cell(int i, int columns, engine::Vec2 size, engine::Vec2 origin = {40, 90}) {
  const float gap = 16;
  return {kTopLeft, size,
          {origin.x + static_cast<float>(i % columns) * (size.x + gap),
           origin.y + static_cast<float>(i / columns) * (size.y + gap)}};
}

class Builder : public WidgetBuilder {
 public:
  explicit Builder(engine::World& world) : WidgetBuilder(world, kDepthHeader, 24) {}

  // The menu driver; set once the panels exist (see BuildMainMenu).
  MainMenu* menu = nullptr;
  // A pressable rectangle with its picture and optional caption, no action of its own.
  engine::Button* Pressable(engine::GameObject& parent, const std::string& name, const Place& at,
                            const std::string& picture, const std::string& caption_key = "");
  // A menu control: a Pressable with a MainMenu_Buttons that has exactly `flag` set.
  engine::Button* Control(engine::GameObject& parent, const std::string& name, const Place& at,
                          bool MainMenu_Buttons::*flag, const std::string& caption_key,
                          const std::string& picture = "button");
  // A panel of the menu: the CustomPanel on an object named after the panel, its body
  // (a backed rectangle at `at`, named `<panel>_body`) hidden unless `shown`.
  CustomPanel* Panel(engine::GameObject& parent, PanelName name, const Place& at,
                     bool shown = false);
  // A panel's title along the top of its body.
  engine::Label* Title(PanelName name, const std::string& key);
  // The panel's back control in its bottom-left corner.
  engine::Button* BackControl(PanelName name, const std::string& control_name);
  // The body of the panel of that name made by Panel.
  engine::GameObject& Body(PanelName name);
};

// The parts of the layout, each hung under the menu's UI root and handed to the driver.
void BuildMainScreens(Builder& b, engine::GameObject& ui);
void BuildSelectionScreens(Builder& b, engine::GameObject& ui);
void BuildServiceScreens(Builder& b, engine::GameObject& ui);

}  // namespace content::menu_ui
