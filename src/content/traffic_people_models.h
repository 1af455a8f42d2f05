// The pool models of the lighter traffic: the scooters "bike0".."bike2" with their riders
// and the pedestrians "TrafficHuman0".."TrafficHuman5", built from simple shapes in a few
// sizes and colours. Every model is a ready agent: its body, sensor, lamps and parts are
// wired to its AI_Bike or AI_Human.
#pragma once

#include "platform/world.h"

namespace content {

void RegisterTrafficPeopleTemplates(engine::World& world);

}  // namespace content
