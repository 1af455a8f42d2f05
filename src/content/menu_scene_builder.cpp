#include "content/menu_scene_builder.h"

#include <stdexcept>

namespace content::menu_ui {

namespace {

const engine::Color kPanelBack(0.06f, 0.08f, 0.12f, 0.9f);

}  // namespace

engine::Button* Builder::Pressable(engine::GameObject& parent, const std::string& name,
                                   const Place& at, const std::string& picture,
                                   const std::string& caption_key) {
  engine::GameObject& o = Box(parent, name, at);
  auto* button = AddWidget<engine::Button>(o);
  const Place fill{kCenter, at.size, {0, 0}};
  Picture(o, "icon", fill, picture);
  if (!caption_key.empty()) Caption(o, "caption", fill, caption_key, 22);
  return button;
}

engine::Button* Builder::Control(engine::GameObject& parent, const std::string& name,
                                 const Place& at, bool MainMenu_Buttons::*flag,
                                 const std::string& caption_key, const std::string& picture) {
  engine::Button* button = Pressable(parent, name, at, picture, caption_key);
  auto* control = button->game_object().AddComponent<MainMenu_Buttons>();
  control->mainMenu = menu;
  control->*flag = true;
  return button;
}

CustomPanel* Builder::Panel(engine::GameObject& parent, PanelName name, const Place& at,
                            bool shown) {
  const std::string panel_name = PanelNameText(name);
  engine::GameObject& holder = Group(parent, panel_name);
  engine::GameObject& body = Box(holder, panel_name + "_body", at);
  auto* back = AddWidget<engine::Sprite>(body);
  back->picture = "panel";
  back->color = kPanelBack;
  back->depth = kDepthPanels;
  // The panel's back takes the touches that miss its controls, so they do not reach the
  // showroom's turntable under it.
  back->raycast_target = true;
  body.AddComponent<engine::WidgetAnimation>();
  auto* panel = holder.AddComponent<CustomPanel>();
  panel->panel_name = panel_name;
  panel->main_obj = &body;
  panel->start_active = shown;
  // Hidden from the start: a hidden panel's controls must not be pressable on the
  // scene's first frame.
  if (!shown) body.SetActive(false);
  return panel;
}

engine::Label* Builder::Title(PanelName name, const std::string& key) {
  engine::GameObject& body = Body(name);
  return Caption(body, std::string(PanelNameText(name)) + "_title", {kTop, {600, 50}, {0, 20}},
                 key, 34);
}

engine::Button* Builder::BackControl(PanelName name, const std::string& control_name) {
  return Control(Body(name), control_name, {kBottomLeft, {180, 60}, {20, 20}},
                 &MainMenu_Buttons::back, "menu_back", "button_back");
}

engine::GameObject& Builder::Body(PanelName name) {
  const std::string panel_name = PanelNameText(name);
  for (auto& panel : menu->Panels)
    if (panel && panel->panel_name == panel_name) return *panel->main_obj;
  // Every panel is made before its contents; a missing one is a fault of this builder.
  throw std::logic_error("menu layout: no panel " + panel_name);
}

}  // namespace content::menu_ui
