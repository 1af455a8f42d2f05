// What a map scene provides to the drive: its id, whether it is a city, the free-ride
// spawn, the entry spawn points and the puddles shown in the rain. It sits on the object
// named "Map" + id of the map scene.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/transform.h"

class Map : public engine::Component {
 public:
  std::string id;  // the map id as decimal text
  bool isCity = true;
  engine::Transform* init_spawn = nullptr;
  std::vector<engine::Transform*> enter_spawn_points;
  engine::GameObject* Water_Puddles = nullptr;  // may be absent
};
