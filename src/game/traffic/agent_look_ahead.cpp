#include "game/traffic/agent_look_ahead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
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
  // Asked for many pairs each step: the lists are kept, not made afresh each time.
  thread_local std::vector<const engine::GameObject*> chain, next;
  chain.clear();
  chain.push_back(&o);
  for (std::size_t i = 0; i < chain.size() && chain.size() < kChainLength; ++i) {
    next.clear();
    WaitsOn(*chain[i], next);
    for (const engine::GameObject* n : next) {
      if (n == &self) return true;
      if (std::find(chain.begin(), chain.end(), n) == chain.end()) chain.push_back(n);
    }
  }
  return false;
}

// Whether a body stands or crawls, not to be driven up to in a junction: slow along the way
// that looks at it (`speed_along`) and slow over the ground (one that drives across the
// way is gone before the looker gets there).
bool Standing(const engine::GameObject& o, float speed_along) {
  if (speed_along >= kQueueSpeed) return false;
  const engine::RigidBody* body = o.GetComponent<engine::RigidBody>();
  if (!body) return true;
  const Vec3 v = body->Velocity();
  return Vec3{v.x, 0, v.z}.SqrLength() < kQueueSpeed * kQueueSpeed;
}

// The node a lane ends at before a junction, its stop line: the junction's nodes follow.
bool IsJunctionEntry(const Waypoint* node) {
  return node && node->is_intersection && node->NextCount() >= 2;
}

// The junction an agent is about to drive into: the node it starts at, and how far the
// agent's front still is from it.
struct Junction {
  const Waypoint* entry = nullptr;
  float stop_gap = 0;
};

// A node counts as passed some metres short of it, so the entry is the node the agent
// drives to or the one it has just passed. Nothing once the front is in the junction (it
// drives on out of it), nor while the entry is farther than the agent looks ahead.
std::optional<Junction> JunctionAhead(const RouteAgent& route, const Vec3& front,
                                      const Vec3& heading, float speed) {
  const Waypoint* node = route.curr_waypoint.get();
  const Waypoint* passed = route.passed_waypoint.get();
  const Waypoint* entry = IsJunctionEntry(node)             ? node
                          : node && IsJunctionEntry(passed) ? passed
                                                            : nullptr;
  if (!entry) return std::nullopt;
  const Vec3 to = entry->transform().Position() - front;
  const float gap = engine::Dot(Vec3{to.x, 0, to.z}, heading);
  if (gap <= 0 || gap > vehicle_ahead::LookAhead(speed)) return std::nullopt;
  return Junction{entry, gap};
}

// The way ahead of an agent's front along its route nodes, as far as the branches it has
// drawn tell.
struct PathAhead {
  static constexpr std::size_t kMaxPoints = 8;
  Vec3 points[kMaxPoints];
  std::size_t count = 0;
  // From the front along the way to the first node past the junction (walked from its
  // entry): where the exit lane begins. Nothing when the way ends before it.
  std::optional<float> exit;

  // Strips of road along the way, `length` in all: one for each stretch between points.
  struct Strips {
    vehicle_ahead::Corridor strips[kMaxPoints - 1];
    std::size_t count = 0;
    std::span<const vehicle_ahead::Corridor> All() const { return {strips, count}; }
  };
  Strips Corridors(float half_width, float length) const {
    Strips out;
    float along = 0;
    for (std::size_t i = 0; i + 1 < count && along < length; ++i) {
      const Vec3 d = points[i + 1] - points[i];
      const Vec3 flat{d.x, 0, d.z};
      const float l = flat.Length();
      if (l < 0.05f) continue;
      out.strips[out.count++] = {points[i], flat / l, std::min(l, length - along), half_width,
                                 along};
      along += l;
    }
    return out;
  }
};

// The path from `front` along the route at least `length` far, and through the junction
// that starts at `entry` (if given) on to `room` past its exit.
PathAhead PathAlong(const RouteAgent& route, const Vec3& front, const Vec3& heading,
                    const Waypoint* entry, float length, float room) {
  PathAhead p;
  p.points[p.count++] = front;
  const Waypoint* driven_to = route.curr_waypoint.get();
  const Waypoint* node = driven_to;
  float along = 0;
  bool past_entry = false;
  std::optional<float> height;  // of the front over the nodes
  auto add = [&](const Waypoint& n) {
    const Vec3 at = n.transform().Position();
    if (!height) height = front.y - at.y;
    const Vec3 point{at.x, at.y + *height, at.z};
    const Vec3 step = point - p.points[p.count - 1];
    along += Vec3{step.x, 0, step.z}.Length();
    p.points[p.count++] = point;
    if (past_entry && !p.exit && !n.is_intersection) p.exit = along;
    if (&n == entry) past_entry = true;
  };
  // The entry just passed still lies ahead of the front.
  if (entry && entry != node) add(*entry);
  auto enough = [&] { return along >= length && (!entry || (p.exit && along >= *p.exit + room)); };
  while (node && p.count < PathAhead::kMaxPoints && !enough()) {
    const Vec3 to = node->transform().Position() - front;
    // A node beside or behind the front is as good as passed.
    if (p.count > 1 || engine::Dot(Vec3{to.x, 0, to.z}, heading) > 0.5f) add(*node);
    if (node->NextCount() >= 2) {
      // Only the branch of the node driven to is drawn, and it is drawn afresh when the
      // node after it branches too.
      const Waypoint* first = node->Next(0);
      if (node != driven_to || (first && first->NextCount() >= 2)) break;
      node = node->Next(route.intersection_next_wp);
    } else {
      node = node->Next(0);
    }
  }
  return p;
}

// How much farther off than from a body in its way a car stops for a van or truck that
// faces it while it turns: room for its body to swing back out of the car's lane.
constexpr float kRoomForTurners = 6;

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

// An open-addressed table by object address whose entries belong to one generation: a
// slot counts only when it carries the current generation's stamp, so a new generation
// empties the table without freeing or touching anything. Kept at most half full.
template <class Value>
class StampedTable {
 public:
  // Empties the table.
  void NewGeneration() {
    used_ = 0;
    if (++stamp_ == 0) {  // wrapped: no slot may look current by an old stamp
      std::fill(stamps_.begin(), stamps_.end(), std::uint32_t{0});
      stamp_ = 1;
    }
  }

  // The value of `key` in this generation, and whether it was put there just now (its
  // value then holds whatever the slot last held).
  std::pair<Value*, bool> Put(const engine::GameObject* key) {
    if (2 * (used_ + 1) > keys_.size()) Grow();
    const std::size_t i = Slot(key);
    if (stamps_[i] == stamp_) return {&values_[i], false};
    keys_[i] = key;
    stamps_[i] = stamp_;
    ++used_;
    return {&values_[i], true};
  }

 private:
  static std::size_t Hash(const engine::GameObject* p, std::size_t mask) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) *
                                    0x9E3779B97F4A7C15ull >> 32) & mask;
  }

  // The slot of `key` in this generation, or the free slot where it goes.
  std::size_t Slot(const engine::GameObject* key) const {
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Hash(key, mask);; i = (i + 1) & mask)
      if (stamps_[i] != stamp_ || keys_[i] == key) return i;
  }

  void Grow() {
    // Made at the new size and swapped in, so the names hold the old table after the swap.
    std::vector<const engine::GameObject*> old_keys(std::max<std::size_t>(64, 2 * keys_.size()));
    std::vector<std::uint32_t> old_stamps(old_keys.size(), stamp_ - 1);
    std::vector<Value> old_values(old_keys.size());
    old_keys.swap(keys_);
    old_stamps.swap(stamps_);
    old_values.swap(values_);
    for (std::size_t i = 0; i < old_keys.size(); ++i) {
      if (old_stamps[i] != stamp_) continue;
      const std::size_t j = Slot(old_keys[i]);
      keys_[j] = old_keys[i];
      stamps_[j] = stamp_;
      values_[j] = std::move(old_values[i]);
    }
  }

  std::vector<const engine::GameObject*> keys_;
  std::vector<std::uint32_t> stamps_;
  std::vector<Value> values_;
  std::uint32_t stamp_ = 0;
  std::size_t used_ = 0;
};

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
  // Kept from step to step; a step is a generation.
  StampedTable<Entry> entries;

  // The entry for `agent`, after dropping the ways of an earlier step.
  Entry& For(const engine::GameObject& agent) {
    const engine::World& w = agent.world();
    if (&w != world || w.clock().FixedTime() != fixed_time || w.clock().FrameCount() != frame) {
      world = &w;
      fixed_time = w.clock().FixedTime();
      frame = w.clock().FrameCount();
      entries.NewGeneration();
    }
    const auto [entry, fresh] = entries.Put(&agent);
    if (fresh) entry->agent.reset();  // nothing laid out for it in this step yet
    return *entry;
  }
};

thread_local WayCache way_cache;

// The objects one look has met already, by address: an object with several colliders is
// looked at once. Emptied for each look, never freed.
class SeenSet {
 public:
  void Clear() { met_.NewGeneration(); }
  // False when `o` was met already.
  bool Insert(const engine::GameObject* o) { return met_.Put(o).second; }

 private:
  struct Nothing {};
  StampedTable<Nothing> met_;
};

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
  return cached.way;
}

// An AI vehicle's way as laid out, with what it is, so why it stands (which reads several
// of its fields) is asked only when the way meets another.
struct Looked {
  path_conflict::Way way;  // held is not filled in
  const AI_Car* car = nullptr;
  const AI_Bike* bike = nullptr;
  const Tram* tram = nullptr;
};

std::optional<Looked> LookAt(const engine::GameObject& agent) {
  const auto* shell = agent.GetComponent<engine::BoxCollider>();
  if (!shell || shell->is_trigger) return std::nullopt;
  if (const auto* car = agent.GetComponent<AI_Car>()) {
    if (!car->go) return std::nullopt;
    return Looked{WayOf(agent, *car, *shell), car};
  }
  if (const auto* bike = agent.GetComponent<AI_Bike>()) {
    if (!bike->go) return std::nullopt;
    return Looked{WayOf(agent, *bike, *shell), nullptr, bike};
  }
  if (const auto* tram = agent.GetComponent<Tram>()) {
    if (!tram->go) return std::nullopt;
    const ShellFrame f = FrameOf(*shell);
    const engine::RigidBody* body = tram->body.get();
    path_conflict::Way w = path_conflict::WayAlong(
        f.center - f.heading * f.half_length, f.heading, 2 * f.half_length, f.half_width,
        kTramReach, tram->LineAhead());
    w.speed = body ? std::max(0.0f, engine::Dot(body->Velocity(), f.heading)) : 0;
    w.rails = true;
    return Looked{w, nullptr, nullptr, tram};
  }
  return std::nullopt;
}

path_conflict::Hold HeldOf(const Looked& l) {
  using path_conflict::Hold;
  if (l.car) return l.car->lane && l.car->lane->occupied ? Hold::Own : Held(*l.car, l.way.speed);
  if (l.bike) return Held(*l.bike, l.way.speed);
  return l.tram->Held() ? Hold::Own : Hold::None;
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
  // Turning, the strip along the heading looks off the road the car will take. A body
  // that only that strip sees, standing there for this car (itself or down a chain), is
  // never going to move off first: the car drives on along its route, which turns away.
  const engine::GameObject& self = shell.game_object();
  const std::optional<VehicleAhead> ahead = vehicle_ahead::Find(
      physics, self, also_self, corridors.Strips(), layers, false, [&](const VehicleAhead& v) {
        // A turner that waits for this car already (its sensor holds it) is left to the
        // two sensors, as any body facing the car.
        if (v.turning_towards) return !WaitsFor(*v.object, self);
        return v.strip != 0 || corridors.count < 2 || !Standing(*v.object, v.speed_along) ||
               !WaitsFor(*v.object, self);
      },
      kRoomForTurners);
  if (seen) *seen = ahead.has_value();
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = vehicle_ahead::SpeedCap(*ahead, speed, dt);
  if (cap) braking_for = ahead->object;
  return cap;
}

std::optional<path_conflict::Way> WayOfAgent(const engine::GameObject& agent) {
  std::optional<Looked> l = LookAt(agent);
  if (!l) return std::nullopt;
  l->way.held = HeldOf(*l);
  return l->way;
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
  std::optional<Looked> looked = LookAt(agent);
  if (!route || !looked || looked->way.count < 3) return std::nullopt;
  // Why it stands matters only at a conflict: it is read at the first one.
  path_conflict::Way* const self = &looked->way;
  bool self_held = false;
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
  // Kept from one look to the next: it is asked for by every car and bike every step.
  thread_local SeenSet seen;
  seen.Clear();
  for (engine::Collider* c : physics.OverlapSphere(front, radius, layers)) {
    if (!c || c->is_trigger) continue;
    engine::GameObject& other = c->game_object();
    if (&other == &agent || &other == also_self) continue;
    if (!seen.Insert(&other)) continue;
    std::optional<Looked> other_looked = LookAt(other);
    if (!other_looked) continue;
    path_conflict::Way* const way = &other_looked->way;
    const std::optional<path_conflict::Conflict> meet = path_conflict::Meet(*self, *way);
    if (!meet) continue;
    const float gap = path_conflict::GapTo(*self, meet->along_self, way->half_width);
    if (gap <= 0) continue;  // in the area already: it drives on out of it
    if (!self_held) {
      self->held = HeldOf(*looked);
      self_held = true;
    }
    way->held = HeldOf(*other_looked);
    if (!path_conflict::GivesWay(*self, *way, *meet, at, other.transform().Position()) ||
        WaitsFor(other, agent)) {
      first_gap = first_gap ? std::min(*first_gap, gap) : gap;
      clear_to = std::max(clear_to,
                          meet->through_self + way->half_width + path_conflict::kWidthMargin);
      continue;
    }
    const std::optional<float> stop = StopShort(&other, gap, self->speed, dt);
    if (stop && (!cap || *stop < *cap)) {
      cap = stop;
      cap_for = &other;
    }
  }

  // Going first through an area it could not leave would stand it in the other's way; and
  // a junction it drove into with no room past it for its body would hold up everybody
  // whose way crosses its own there. It stops short of either until the road clears.
  const std::optional<Junction> junction = JunctionAhead(*route, front, heading, self->speed);
  if (first_gap || junction) {
    const float room = self->body_length + vehicle_ahead::kStandOff;
    const float past_area = first_gap ? clear_to + vehicle_ahead::kStandOff : 0;
    const PathAhead path =
        PathAlong(*route, front, heading, junction ? junction->entry : nullptr, past_area, room);
    const bool through = junction && path.exit;
    const float look = std::max(past_area, through ? *path.exit + room : 0);
    const PathAhead::Strips strips = path.Corridors(self->half_width + 0.3f, look);
    const std::optional<VehicleAhead> ahead = vehicle_ahead::Find(
        physics, agent, also_self, strips.All(), layers, false, [&](const VehicleAhead& v) {
          return Standing(*v.object, v.speed_along) && !WaitsFor(*v.object, agent);
        });
    std::optional<float> stop_gap;
    if (ahead && first_gap && ahead->distance < past_area) stop_gap = *first_gap;
    if (ahead && through && ahead->distance < *path.exit + room)
      stop_gap = std::min(stop_gap.value_or(junction->stop_gap), junction->stop_gap);
    if (stop_gap) {
      const std::optional<float> stop = StopShort(ahead->object, *stop_gap, self->speed, dt);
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
