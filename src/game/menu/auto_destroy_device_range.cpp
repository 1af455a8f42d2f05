/*
 * Compares the device's detail range with the object's limit at creation and destroys the object
 * when it falls outside.
 */
#include "game/menu/auto_destroy_device_range.h"

#include "game/profile/level.h"
#include "platform/game_object.h"
#include "platform/world.h"

bool AutoDestroyDeviceRange::Removes(bool if_lower, int device_range, int range) {
  // Equal ranges keep the object in both modes.
  return if_lower ? range < device_range : range > device_range;
}

void AutoDestroyDeviceRange::OnCreate() {
  if (Removes(if_lower, device_range, Level::GetDeviceRange())) world().Destroy(game_object());
}
