// What a collision callback receives: the other object and every contact point of the
// new contact pair in that physics step.
#pragma once

#include <vector>

#include "platform/math.h"

namespace engine {

class GameObject;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;         // pointing from the other object towards this one
  float separation = 0;  // negative when penetrating
};

struct Collision {
  GameObject* other = nullptr;
  std::vector<ContactPoint> contacts;
  Vec3 relative_velocity;
  float impulse = 0;
};

}  // namespace engine
