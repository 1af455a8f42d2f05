/*
 * Turns placements into working HUD objects: the canvas fitted to the screen, buttons tied to the
 * driver through an InputController, sliding panels and sounds. Control and Panel build on the box
 * and widget helpers of the base builder and return the component the caller keeps or fills.
 */
#include "content/gameplay_hud.h"

#include <algorithm>

namespace content::hud {

namespace {

const engine::Color kPanelBack(0.05f, 0.07f, 0.1f, 0.85f);

}  // namespace

void HudScaler::Fit() {
  const engine::DeviceFacts& device = world().Device();
  // At least 1 pixel, so the scale divided by below is never zero. At 1920x1440 the ratios are 1.5
  // and 2: the scale is 1.5 and the canvas 1280x960, which covers the screen exactly.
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

engine::Button* Builder::Control(engine::GameObject& parent, const std::string& name,
                                 const Place& at, bool InputController::*flag,
                                 const std::string& picture, const std::string& caption_key) {
  engine::GameObject& o = Box(parent, name, at);
  auto* button = AddWidget<engine::Button>(o);
  auto* controller = o.AddComponent<InputController>();
  controller->main = &main_;
  // A pointer to member names the flag, so a new control needs a new InputController field but no
  // new code here.
  controller->*flag = true;
  Place fill{kCenter, at.size, {0, 0}};
  Picture(o, "icon", fill, picture);
  if (!caption_key.empty()) Caption(o, "caption", fill, caption_key, 22);
  return button;
}

FlyPanel* Builder::Panel(engine::GameObject& parent, const std::string& name, const Place& at,
                         bool shown, bool bottom_slide) {
  // The FlyPanel sits on the holder and only the body under it is switched off, so hiding a panel
  // leaves the component's own object active.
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
