/*
 * Disarms a wrong-way zone by changing its tag alone; with no zone linked it just logs an error.
 */
#include "game/traffic/sens_unic.h"

#include <string>

#include "game/traffic/road_tags.h"
#include "platform/log.h"

void SensUnic::DisableIntersiz() {
  if (engine::GameObject* zone = interzis_to_disable.get()) {
    zone->SetTag(road_tags::kUntagged);
    return;
  }
  engine::log::Error("SensUnic on '" + game_object().Name() + "' has no wrong-way zone to disable");
}
