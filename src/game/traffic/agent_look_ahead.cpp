#include "game/traffic/agent_look_ahead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "game/traffic/ai_bike.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/tram.h"
#include "game/traffic/vehicle_ahead.h"
#include "game/traffic/waypoint.h"
#include "platform/transform.h"

namespace agent_look_ahead {
namespace {

using engine::Vec3;

Vec3 FlatHeading(const engine::Transform& t) {
  const Vec3 f = t.Forward();
  return Vec3{f.x, 0, f.z}.Normalized();
}

// Where a box shell is, with its extents in world units.
struct ShellFrame {
  Vec3 center;   // of the box, in the world
  Vec3 heading;  // on the ground
  float half_length = 0, half_width = 0;
  Vec3 Front() const { return center + heading * half_length; }
};

ShellFrame FrameOf(const engine::BoxCollider& shell) {
  const engine::Transform& t = shell.transform();
  const Vec3 scale = t.LossyScale();
  return {t.Position() + t.Rotation() * shell.center.Scaled(scale), FlatHeading(t),
          shell.size.z * std::fabs(scale.z) * 0.5f, shell.size.x * std::fabs(scale.x) * 0.5f};
}

// Below this speed a vehicle braking for a body in front stands for it.
constexpr float kStandingSpeed = 1;
// A body past a conflict area that moves slower than this along the way fills the road.
constexpr float kQueueSpeed = 2;

// Whether a car or bike stands (or is about to stand) for something of its own: a red
// head, a closed railway crossing, a pedestrian crossing in use, a body in front, a
// junction it keeps out of; or stands giving way to another vehicle.
template <class A>
path_conflict::Hold Held(const A& a, float speed) {
  using path_conflict::Hold;
  if ((a.semafor && !a.semafor->isOn) || a.semafor_ahead) return Hold::Own;
  if (a.caleferata && !a.caleferata->traffic_go) return Hold::Own;
  if (a.trecere_pietoni && a.trecere_pietoni->CompareTag(road_tags::kTrafficStopTrecere))
    return Hold::Own;
  if (speed >= kStandingSpeed) return Hold::None;
  if (a.obstacle || a.braking_for || (a.yielding_to && a.keeping_out)) return Hold::Own;
  return a.yielding_to ? Hold::GivingWay : Hold::None;
}

// What the agent `o` stands or brakes for: what it gives way to, brakes for, or holds in
// its sensor.
template <class A>
void WaitsOn(const A& a, std::vector<const engine::GameObject*>& out) {
  if (const engine::GameObject* o = a.yielding_to.get()) out.push_back(o);
  if (const engine::GameObject* o = a.braking_for.get()) out.push_back(o);
  for (const auto& o : a.obstacles_in_front)
    if (o) out.push_back(o.get());
}

void WaitsOn(const engine::GameObject& o, std::vector<const engine::GameObject*>& out) {
  if (const auto* car = o.GetComponent<AI_Car>()) return WaitsOn(*car, out);
  if (const auto* bike = o.GetComponent<AI_Bike>()) return WaitsOn(*bike, out);
  if (const auto* tram = o.GetComponent<Tram>())
    if (const engine::GameObject* b = tram->braking_for.get()) out.push_back(b);
}

// How many vehicles down a chain of waits the look follows: a queue at a junction, and the
// vehicle that holds its front.
constexpr std::size_t kChainLength = 12;

// Whether `o` stands for `self` already, itself or down a chain of vehicles each waiting
// for the next (a queue behind a car that gives way to `self`). Then `self` goes, or they
// would all wait for each other.
bool WaitsFor(const engine::GameObject& o, const engine::GameObject& self) {
  std::vector<const engine::GameObject*> chain{&o};
  for (std::size_t i = 0; i < chain.size() && chain.size() < kChainLength; ++i) {
    std::vector<const engine::GameObject*> next;
    WaitsOn(*chain[i], next);
    for (const engine::GameObject* n : next) {
      if (n == &self) return true;
      if (std::find(chain.begin(), chain.end(), n) == chain.end()) chain.push_back(n);
    }
  }
  return false;
}

// The speed cap to stop `gap` short of a conflict area, a margin before it.
std::optional<float> StopShort(engine::GameObject* why, float gap, float speed, float dt) {
  return vehicle_ahead::SpeedCap(
      {why, gap - path_conflict::kYieldMargin + vehicle_ahead::kStandOff, 0}, speed, dt);
}

// A tram lays its way out this far down its line whatever its speed: it cannot swerve,
// so the road traffic keeps off its line from well before it comes.
constexpr float kTramReach = 40;

// The way of the fastest traffic (a highway car at its top speed, or a tram's reach past
// its length) reaches this far.
const float kFastestReach = std::max(path_conflict::Reach(24), kTramReach + 15) + 10;

// What a car's or bike's way is laid out from, read off it as it stands: its shell's place
// and size, its velocity and the node and branch it drives to. The same inputs (bit for bit)
// lay out the same way over one step, in which the road network stands still.
struct WayInputs {
  Vec3 position, scale, center, size, velocity;
  engine::Quat rotation;
  std::int32_t has_body;
  const Waypoint* node;
  std::int64_t branch;
};
static_assert(sizeof(WayInputs) == 96, "compared byte for byte: no padding");

bool SameInputs(const WayInputs& a, const WayInputs& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The ways laid out in the current physics step, by agent. Every car and bike lays out the
// way of each vehicle near it, and most of them have not moved since the last look; an
// agent that moved, turned or changed its speed or node gets its way laid out afresh.
struct WayCache {
  struct Entry {
    // Reads null once the agent is gone, so a new object at its address is not taken for it.
    engine::Ref<const engine::GameObject> agent;
    WayInputs inputs;
    path_conflict::Way way;  // with its speed; why it stands is read afresh each time
  };
  const engine::World* world = nullptr;
  double fixed_time = 0;
  std::int64_t frame = -1;
  std::unordered_map<const engine::GameObject*, Entry> ways;

  // The entry for `agent`, after dropping the ways of an earlier step.
  Entry& For(const engine::GameObject& agent) {
    const engine::World& w = agent.world();
    if (&w != world || w.clock().FixedTime() != fixed_time || w.clock().FrameCount() != frame) {
      ways.clear();
      world = &w;
      fixed_time = w.clock().FixedTime();
      frame = w.clock().FrameCount();
    }
    return ways[&agent];
  }
};

thread_local WayCache way_cache;

template <class A>
path_conflict::Way WayOf(const engine::GameObject& agent, const A& a,
                         const engine::BoxCollider& shell) {
  const engine::Transform& t = shell.transform();
  const engine::RigidBody* body = a.body.get();
  const WayInputs inputs{t.Position(),
                         t.LossyScale(),
                         shell.center,
                         shell.size,
                         body ? body->Velocity() : Vec3{},
                         t.Rotation(),
                         body != nullptr,
                         a.curr_waypoint.get(),
                         a.intersection_next_wp};
  WayCache::Entry& cached = way_cache.For(agent);
  if (cached.agent.get() != &agent || !SameInputs(cached.inputs, inputs)) {
    const ShellFrame f = FrameOf(shell);
    const float speed = body ? std::max(0.0f, engine::Dot(inputs.velocity, f.heading)) : 0;
    cached.way = path_conflict::WayOf(
        f.center - f.heading * f.half_length, f.heading, 2 * f.half_length, f.half_width,
        path_conflict::Reach(speed), a.curr_waypoint.get(), a.intersection_next_wp);
    cached.way.speed = speed;
    cached.agent = &agent;
    cached.inputs = inputs;
  }
  path_conflict::Way w = cached.way;
  w.held = Held(a, w.speed);
  return w;
}

}  // namespace

std::optional<float> HeadCap(const engine::World& world, HeadList& heads,
                             const engine::BoxCollider& shell, float speed, float dt,
                             engine::Ref<SemaforPart>& semafor_ahead) {
  const ShellFrame f = FrameOf(shell);
  // The front bumper, at the height of the body's origin, as the heads' slabs stand.
  const Vec3 front{f.Front().x, shell.transform().Position().y, f.Front().z};
  const std::optional<HeadAhead> ahead =
      head_ahead::Find(heads.Get(world), front, f.heading, head_ahead::LookAhead(speed));
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = head_ahead::SpeedCap(*ahead, speed, dt, world.clock().Time());
  if (cap) semafor_ahead = ahead->head;
  return cap;
}

std::optional<float> VehicleCap(const engine::PhysicsScene& physics,
                                const engine::BoxCollider& shell,
                                const engine::GameObject* also_self, const Waypoint* node,
                                int branch, std::uint32_t layers, float speed, float dt,
                                engine::Ref<engine::GameObject>& braking_for, bool* seen) {
  const ShellFrame f = FrameOf(shell);
  // The front bumper, at the height of the bodies it looks for.
  const vehicle_ahead::Corridors corridors = vehicle_ahead::AlongRoute(
      f.Front(), f.heading, vehicle_ahead::LookAhead(speed), f.half_width + 0.3f, node, branch);
  const std::optional<VehicleAhead> ahead = vehicle_ahead::Find(
      physics, shell.game_object(), also_self, corridors.Strips(), layers);
  if (seen) *seen = ahead.has_value();
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = vehicle_ahead::SpeedCap(*ahead, speed, dt);
  if (cap) braking_for = ahead->object;
  return cap;
}

std::optional<path_conflict::Way> WayOfAgent(const engine::GameObject& agent) {
  const auto* shell = agent.GetComponent<engine::BoxCollider>();
  if (!shell || shell->is_trigger) return std::nullopt;
  if (const auto* car = agent.GetComponent<AI_Car>()) {
    if (!car->go) return std::nullopt;
    path_conflict::Way w = WayOf(agent, *car, *shell);
    if (car->lane && car->lane->occupied) w.held = path_conflict::Hold::Own;
    return w;
  }
  if (const auto* bike = agent.GetComponent<AI_Bike>())
    return bike->go ? std::optional(WayOf(agent, *bike, *shell)) : std::nullopt;
  if (const auto* tram = agent.GetComponent<Tram>()) {
    if (!tram->go) return std::nullopt;
    const ShellFrame f = FrameOf(*shell);
    const engine::RigidBody* body = tram->body.get();
    path_conflict::Way w = path_conflict::WayAlong(
        f.center - f.heading * f.half_length, f.heading, 2 * f.half_length, f.half_width,
        kTramReach, tram->LineAhead());
    w.speed = body ? std::max(0.0f, engine::Dot(body->Velocity(), f.heading)) : 0;
    w.held = tram->Held() ? path_conflict::Hold::Own : path_conflict::Hold::None;
    w.rails = true;
    return w;
  }
  return std::nullopt;
}

std::optional<float> CrossingCap(const engine::PhysicsScene& physics,
                                 const engine::GameObject& agent,
                                 const engine::GameObject* also_self, std::uint32_t layers,
                                 float dt, engine::Ref<engine::GameObject>& yielding_to,
                                 bool& keeping_out) {
  yielding_to.reset();
  keeping_out = false;
  const RouteAgent* route = agent.GetComponent<AI_Car>();
  if (!route) route = agent.GetComponent<AI_Bike>();
  const std::optional<path_conflict::Way> self = WayOfAgent(agent);
  if (!route || !self || self->count < 3) return std::nullopt;
  const Vec3 at = agent.transform().Position();
  const Vec3 front = self->points[1];
  const Vec3 heading = (front - self->points[0]) / self->body_length;
  const float radius = path_conflict::Reach(self->speed) + kFastestReach;

  std::optional<float> cap;
  engine::GameObject* cap_for = nullptr;
  bool cap_keeps_out = false;
  // The conflicts it goes first through: the nearest one's gap, and how far past its front
  // the farthest one ends.
  std::optional<float> first_gap;
  float clear_to = 0;
  std::vector<const engine::GameObject*> seen;
  for (engine::Collider* c : physics.OverlapSphere(front, radius, layers)) {
    if (!c || c->is_trigger) continue;
    engine::GameObject& other = c->game_object();
    if (&other == &agent || &other == also_self) continue;
    if (std::find(seen.begin(), seen.end(), &other) != seen.end()) continue;
    seen.push_back(&other);
    const std::optional<path_conflict::Way> way = WayOfAgent(other);
    if (!way) continue;
    const std::optional<path_conflict::Conflict> meet = path_conflict::Meet(*self, *way);
    if (!meet) continue;
    const float gap = path_conflict::GapTo(*self, meet->along_self, way->half_width);
    if (gap <= 0) continue;  // in the area already: it drives on out of it
    if (!path_conflict::GivesWay(*self, *way, *meet, at, other.transform().Position()) ||
        WaitsFor(other, agent)) {
      first_gap = first_gap ? std::min(*first_gap, gap) : gap;
      clear_to = std::max(clear_to, meet->along_self + way->half_width + path_conflict::kWidthMargin);
      continue;
    }
    const std::optional<float> stop = StopShort(&other, gap, self->speed, dt);
    if (stop && (!cap || *stop < *cap)) {
      cap = stop;
      cap_for = &other;
    }
  }

  // Going first through an area it could not leave would stand it in the other's way.
  if (first_gap) {
    const vehicle_ahead::Corridors past = vehicle_ahead::AlongRoute(
        front, heading, clear_to + vehicle_ahead::kStandOff, self->half_width + 0.3f,
        route->curr_waypoint.get(), route->intersection_next_wp);
    const std::optional<VehicleAhead> ahead =
        vehicle_ahead::Find(physics, agent, also_self, past.Strips(), layers);
    if (ahead && ahead->speed_along < kQueueSpeed &&
        ahead->distance < clear_to + vehicle_ahead::kStandOff) {
      const std::optional<float> stop = StopShort(ahead->object, *first_gap, self->speed, dt);
      if (stop && (!cap || *stop < *cap)) {
        cap = stop;
        cap_for = ahead->object;
        cap_keeps_out = true;
      }
    }
  }
  if (cap) {
    yielding_to = cap_for;
    keeping_out = cap_keeps_out;
  }
  return cap;
}

}  // namespace agent_look_ahead
