// Marks an object as a trailer towed by a vehicle: the vehicle, the cameras, the minimap
// and the multiplayer stats find the trailer by this behaviour.
#pragma once

#include "platform/component.h"

class Trailer : public engine::Component {};
