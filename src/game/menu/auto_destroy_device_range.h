// Removes its object on devices outside a detail range, as soon as the object is made:
// below `device_range` when `if_lower` is set (the default keeps the object from range 1,
// medium, up), above it otherwise. Scenery too costly for weak devices carries one.
#pragma once

#include "platform/component.h"

class AutoDestroyDeviceRange : public engine::Component {
 public:
  bool if_lower = true;
  int device_range = 1;

  // Whether an object with these settings goes on a device of `range`.
  static bool Removes(bool if_lower, int device_range, int range);

  void OnCreate() override;
};
