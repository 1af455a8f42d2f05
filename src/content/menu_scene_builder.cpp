#include "content/menu_scene_builder.h"

#include <stdexcept>

namespace content::menu_ui {

namespace {

const engine::Color kPanelBack(0.06f, 0.08f, 0.12f, 0.9f);

void Apply(engine::RectTransform& r, const Place& at) {
  // As on the HUD: the pivot at the anchor keeps a corner-anchored rectangle `position`
  // in from its corner on every screen.
  r.pivot = at.anchor;
  const float sx = at.anchor.x > 0.5f ? -1.0f : 1.0f;
  const float sy = at.anchor.y > 0.5f ? -1.0f : 1.0f;
  r.SetAnchoredSize(at.anchor, at.size, {at.position.x * sx, at.position.y * sy});
}

// Above the nearest widget it sits in, so a panel's content draws over its back and
// takes the touches first.
int DepthUnder(const engine::GameObject& o) {
  for (const engine::Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (const auto* w = t->game_object().GetComponent<engine::Widget>()) return w->depth + 1;
  return kDepthHeader;
}

template <class W>
W* AddWidget(engine::GameObject& o) {
  W* widget = o.AddComponent<W>();
  widget->depth = DepthUnder(o);
  return widget;
}

}  // namespace

engine::GameObject& Builder::Group(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& o = w_.CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>()->Stretch();
  return o;
}

engine::GameObject& Builder::Box(engine::GameObject& parent, const std::string& name,
                                 const Place& at) {
  engine::GameObject& o = w_.CreateObject(name, &parent.transform());
  Apply(*o.AddComponent<engine::RectTransform>(), at);
  return o;
}

engine::Label* Builder::Text(engine::GameObject& parent, const std::string& name, const Place& at,
                             const std::string& text, int font_size) {
  auto* label = AddWidget<engine::Label>(Box(parent, name, at));
  label->text = text;
  label->font_size = font_size;
  return label;
}

engine::Label* Builder::Caption(engine::GameObject& parent, const std::string& name,
                                const Place& at, const std::string& key, int font_size) {
  engine::Label* label = Text(parent, name, at, "", font_size);
  label->key = key;
  return label;
}

engine::Sprite* Builder::Picture(engine::GameObject& parent, const std::string& name,
                                 const Place& at, const std::string& picture,
                                 const engine::Color& color) {
  auto* sprite = AddWidget<engine::Sprite>(Box(parent, name, at));
  sprite->picture = picture;
  sprite->color = color;
  return sprite;
}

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
