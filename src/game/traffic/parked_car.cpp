/*
 * Turns collisions into alarm sounds; the tag test precedes the draw, so other objects never use
 * up a toss.
 */
#include "game/traffic/parked_car.h"

#include "game/traffic/road_tags.h"
#include "platform/game_object.h"

void ParkedCar::OnCollision(const engine::Collision& collision) {
  if (!collision.other || !collision.other->CompareTag(road_tags::kCar)) return;
  if (std::uniform_int_distribution<int>(0, 1)(random_) == 1)
    if (engine::AudioSource* a = alarm.get()) a->Play();
}
