// Tells cheaply whether a Transform's world pose may have changed since the last look, so
// a city of static colliders costs a few compares per step rather than a world pose each.
// It keeps the local pose and parent of the object and of up to three ancestors; a deeper
// chain always reads as changed (the caller then compares world poses).
#pragma once

#include <array>

#include "platform/transform.h"

namespace engine {

class TransformWatch {
 public:
  void Take(const Transform& t) {
    count_ = 0;
    for (const Transform* at = &t; at; at = at->Parent()) {
      if (count_ == static_cast<int>(links_.size())) {
        count_ = -1;
        return;
      }
      links_[static_cast<std::size_t>(count_++)] = {at->Parent(), at->LocalPosition(),
                                                    at->LocalRotation(), at->LocalScale()};
    }
  }

  bool Changed(const Transform& t) const {
    if (count_ < 0) return true;
    const Transform* at = &t;
    for (int i = 0; i < count_; ++i, at = at->Parent()) {
      const Link& link = links_[static_cast<std::size_t>(i)];
      if (at->Parent() != link.parent || !(at->LocalPosition() == link.position) ||
          !(at->LocalRotation() == link.rotation) || !(at->LocalScale() == link.scale))
        return true;
    }
    return false;
  }

 private:
  struct Link {
    const Transform* parent = nullptr;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  std::array<Link, 4> links_{};
  int count_ = -1;  // -1: not taken, or the chain is too deep
};

}  // namespace engine
