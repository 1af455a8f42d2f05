// HUD parts the driver's tests add to a running drive: sliding panels with their bodies,
// plain objects and widgets, and the full-screen overlay the fades use.
#pragma once

#include <string>

#include "game/gameplay/fly_panel.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace hud_parts {

// A panel with its body, hidden as a scene would start it.
inline FlyPanel* Panel(engine::World& world, const std::string& name) {
  engine::GameObject& o = world.CreateObject(name);
  engine::GameObject& body = world.CreateObject(name + "_body", &o.transform());
  body.AddComponent<engine::Widget>();
  body.SetActive(false);
  auto* panel = o.AddComponent<FlyPanel>();
  panel->main_obj = &body;
  return panel;
}

inline bool Shown(const FlyPanel* p) { return p->main_obj->ActiveSelf(); }

// A black overlay, switched off until a fade shows it.
inline engine::Widget* Overlay(engine::World& world) {
  engine::GameObject& o = world.CreateObject("black_transition");
  auto* w = o.AddComponent<engine::Widget>();
  w->alpha = 0;
  o.SetActive(false);
  return w;
}

}  // namespace hud_parts
