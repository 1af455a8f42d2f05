// Lamps of the road furniture (traffic-light lamps, halos, warning lamps) are whole scene
// objects, shown by activating them, so a lamp can be a mesh, a light, a glow or all three.
#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"

using LampList = std::vector<engine::Ref<engine::GameObject>>;

inline void ShowLamp(const engine::Ref<engine::GameObject>& lamp, bool shown) {
  if (engine::GameObject* o = lamp.get()) o->SetActive(shown);
}

inline void ShowLamps(const LampList& lamps, bool shown) {
  for (const auto& lamp : lamps) ShowLamp(lamp, shown);
}
