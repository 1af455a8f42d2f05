/*
 * Creates objects under a given parent, gives them a rectangle and, for labels and pictures, adds
 * a widget with its drawing depth. Text and Picture go through Box and then AddWidget, and Caption
 * builds on Text. Depth is worked out once, when the widget is added, so parents need their own
 * widget first.
 */
#include "content/widget_builder.h"

namespace content {

namespace {

void Apply(engine::RectTransform& r, const hud::Place& at) {
  // The pivot at the anchor keeps a corner-anchored rectangle `position` in from its
  // corner on every screen size; from a centre anchor the position is a plain offset.
  r.pivot = at.anchor;
  // An anchor past the middle flips the sign so that positions count inwards: from the top right,
  // {20, 20} becomes {-20, -20}. The middle, 0.5, keeps the sign.
  const float sx = at.anchor.x > 0.5f ? -1.0f : 1.0f;
  const float sy = at.anchor.y > 0.5f ? -1.0f : 1.0f;
  r.SetAnchoredSize(at.anchor, at.size, {at.position.x * sx, at.position.y * sy});
}

}  // namespace

int WidgetBuilder::DepthUnder(const engine::GameObject& o) const {
  // Starts at the parent, so the widget just added to the object itself is not counted. Plain
  // containers are passed over: in a panel of depth 5 the answer is 6.
  for (const engine::Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (const auto* w = t->game_object().GetComponent<engine::Widget>()) return w->depth + 1;
  return base_depth_;
}

engine::GameObject& WidgetBuilder::Group(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& o = w_.CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>()->Stretch();
  return o;
}

engine::GameObject& WidgetBuilder::Box(engine::GameObject& parent, const std::string& name,
                                       const hud::Place& at) {
  engine::GameObject& o = w_.CreateObject(name, &parent.transform());
  Apply(*o.AddComponent<engine::RectTransform>(), at);
  return o;
}

engine::Label* WidgetBuilder::Text(engine::GameObject& parent, const std::string& name,
                                   const hud::Place& at, const std::string& text, int font_size) {
  auto* label = AddWidget<engine::Label>(Box(parent, name, at));
  label->text = text;
  label->font_size = font_size == kUsual ? font_size_ : font_size;
  return label;
}

engine::Label* WidgetBuilder::Caption(engine::GameObject& parent, const std::string& name,
                                      const hud::Place& at, const std::string& key,
                                      int font_size) {
  engine::Label* label = Text(parent, name, at, "", font_size);
  label->key = key;
  return label;
}

engine::Sprite* WidgetBuilder::Picture(engine::GameObject& parent, const std::string& name,
                                       const hud::Place& at, const std::string& picture,
                                       const engine::Color& color) {
  auto* sprite = AddWidget<engine::Sprite>(Box(parent, name, at));
  sprite->picture = picture;
  sprite->color = color;
  return sprite;
}

}  // namespace content
