#include "game/traffic/agent_look_ahead.h"

#include <cmath>

#include "game/traffic/vehicle_ahead.h"
#include "platform/transform.h"

namespace agent_look_ahead {
namespace {

engine::Vec3 FlatHeading(const engine::Transform& t) {
  const engine::Vec3 f = t.Forward();
  return engine::Vec3{f.x, 0, f.z}.Normalized();
}

}  // namespace

std::optional<float> HeadCap(const engine::World& world, HeadList& heads,
                             const engine::BoxCollider& shell, float speed, float dt,
                             engine::Ref<SemaforPart>& semafor_ahead) {
  const engine::Transform& t = shell.transform();
  const engine::Vec3 heading = FlatHeading(t);
  const float half_length = shell.size.z * std::fabs(t.LossyScale().z) * 0.5f;
  const engine::Vec3 front = t.Position() + heading * (shell.center.z + half_length);
  const std::optional<HeadAhead> ahead =
      head_ahead::Find(heads.Get(world), front, heading, head_ahead::LookAhead(speed));
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = head_ahead::SpeedCap(*ahead, speed, dt, world.clock().Time());
  if (cap) semafor_ahead = ahead->head;
  return cap;
}

std::optional<float> VehicleCap(const engine::PhysicsScene& physics,
                                const engine::BoxCollider& shell,
                                const engine::GameObject* also_self, const Waypoint* node,
                                int branch, std::uint32_t layers, float speed, float dt,
                                engine::Ref<engine::GameObject>& braking_for) {
  const engine::Transform& t = shell.transform();
  const engine::Vec3 heading = FlatHeading(t);
  const engine::Vec3 scale = t.LossyScale();
  const float half_length = shell.size.z * std::fabs(scale.z) * 0.5f;
  const float half_width = shell.size.x * std::fabs(scale.x) * 0.5f;
  // The front bumper, at the height of the bodies it looks for.
  const engine::Vec3 front = t.Position() + heading * (half_length - shell.center.z) +
                             engine::Vec3{0, shell.center.y * std::fabs(scale.y), 0};
  const vehicle_ahead::Corridors corridors = vehicle_ahead::AlongRoute(
      front, heading, vehicle_ahead::LookAhead(speed), half_width + 0.3f, node, branch);
  const std::optional<VehicleAhead> ahead = vehicle_ahead::Find(
      physics, shell.game_object(), also_self, corridors.Strips(), layers);
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = vehicle_ahead::SpeedCap(*ahead, speed, dt);
  if (cap) braking_for = ahead->object;
  return cap;
}

}  // namespace agent_look_ahead
