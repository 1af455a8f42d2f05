#include "content/gameplay_hud.h"

#include <algorithm>

namespace content::hud {

namespace {

const engine::Color kPanelBack(0.05f, 0.07f, 0.1f, 0.85f);

void Apply(engine::RectTransform& r, const Place& at) {
  // The pivot at the anchor keeps a corner-anchored rectangle `position` in from its
  // corner on every screen size; from a centre anchor the position is a plain offset.
  r.pivot = at.anchor;
  const float sx = at.anchor.x > 0.5f ? -1.0f : 1.0f;
  const float sy = at.anchor.y > 0.5f ? -1.0f : 1.0f;
  r.SetAnchoredSize(at.anchor, at.size, {at.position.x * sx, at.position.y * sy});
}

// Above the nearest widget it sits in, so a panel's content draws over the panel's back
// and takes the touches before it.
int DepthUnder(const engine::GameObject& o) {
  for (const engine::Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (const auto* w = t->game_object().GetComponent<engine::Widget>()) return w->depth + 1;
  return kDepthControls;
}

template <class W>
W* AddWidget(engine::GameObject& o) {
  W* widget = o.AddComponent<W>();
  widget->depth = DepthUnder(o);
  return widget;
}

}  // namespace

void HudScaler::Fit() {
  const engine::DeviceFacts& device = world().Device();
  const float width = static_cast<float>(std::max(device.screen_width, 1));
  const float height = static_cast<float>(std::max(device.screen_height, 1));
  if (reference.x <= 0 || reference.y <= 0) return;
  const float scale = std::min(width / reference.x, height / reference.y);
  engine::RectTransform* r = GetComponent<engine::RectTransform>();
  if (!r) r = game_object().AddComponent<engine::RectTransform>();
  r->pivot = kCenter;
  r->SetAnchoredSize(kCenter, {width / scale, height / scale});
  transform().SetLocalScale({scale, scale, 1});
}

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

engine::Button* Builder::Control(engine::GameObject& parent, const std::string& name,
                                 const Place& at, bool InputController::*flag,
                                 const std::string& picture, const std::string& caption_key) {
  engine::GameObject& o = Box(parent, name, at);
  auto* button = AddWidget<engine::Button>(o);
  auto* controller = o.AddComponent<InputController>();
  controller->main = &main_;
  controller->*flag = true;
  Place fill{kCenter, at.size, {0, 0}};
  Picture(o, "icon", fill, picture);
  if (!caption_key.empty()) Caption(o, "caption", fill, caption_key, 22);
  return button;
}

FlyPanel* Builder::Panel(engine::GameObject& parent, const std::string& name, const Place& at,
                         bool shown, bool bottom_slide) {
  engine::GameObject& holder = Group(parent, name);
  engine::GameObject& body = Box(holder, "body", at);
  auto* back = AddWidget<engine::Sprite>(body);
  back->picture = "panel";
  back->color = kPanelBack;
  back->depth = kDepthPanels;
  // A panel's background takes the touches that miss its buttons, so they do not reach
  // the driving controls under it.
  back->raycast_target = true;
  body.AddComponent<engine::WidgetAnimation>();
  auto* panel = holder.AddComponent<FlyPanel>();
  panel->main_obj = &body;
  panel->bottom_slide = bottom_slide;
  panel->start_hidden = !shown;
  panel->active = shown;
  // Hidden from the start, not only from the first frame: a hidden panel's buttons must
  // not be pressable on the frame the scene appears.
  if (!shown) body.SetActive(false);
  return panel;
}

engine::AudioSource* Builder::Sound(engine::GameObject& on, const std::string& clip, float length,
                                    bool loop) {
  auto* s = on.AddComponent<engine::AudioSource>();
  s->clip = clip;
  s->clip_length = length;
  s->loop = loop;
  s->spatial_blend = 0;
  return s;
}

}  // namespace content::hud
