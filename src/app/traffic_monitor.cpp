#include "app/traffic_monitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/traffic/ai_bike.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/head_ahead.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/tram.h"
#include "game/traffic/waypoint.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace app {

namespace {

using engine::Vec3;

// Heads and spawners come with the map scenes; looking for them every second is enough.
constexpr int kRefreshFrames = 50;

float Axis(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Names of the pool's models repeat (every "traffic0" is one model), so the order the
// monitor first saw the object in tells two of one model apart.
std::string Label(const engine::GameObject& o, int order, AgentKind kind) {
  return o.Name() + "#" + std::to_string(order) + " (" + KindName(kind) + ")";
}

std::string NameOf(const engine::Ref<engine::GameObject>& o) { return o ? o->Name() : ""; }

// A car's or bike's speed and what it braked or gave way for, for the collision log.
template <class A>
std::string DoingOf(const A& a) {
  std::string out;
  const engine::RigidBody* body = a.body.get();
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.1f m/s", body ? body->Velocity().Length() : 0.0f);
  out = speed;
  // Which way it faces tells a car turning in a junction from one waiting to enter it.
  char heading[32];
  std::snprintf(heading, sizeof heading, ", heading %.0f", a.transform().EulerAngles().y);
  out += heading;
  if (a.obstacle) {
    out += ", sensor holds " + std::to_string(a.obstacles_in_front.size());
    std::string held;
    for (const auto& o : a.obstacles_in_front)
      if (o) held += (held.empty() ? "" : ", ") + o->Name();
    if (!held.empty()) out += " (" + held + ")";
  }
  if (a.braking_for) out += ", braking for " + NameOf(a.braking_for);
  if (a.yielding_to)
    out += (a.keeping_out ? ", keeping out of the junction for " : ", giving way to ") +
           NameOf(a.yielding_to);
  if (a.semafor) out += a.semafor->isOn ? ", at a green head" : ", at a red head";
  if (a.semafor_ahead) out += ", braking for a head";
  if (const Waypoint* node = a.curr_waypoint.get()) {
    char route[160];
    std::snprintf(route, sizeof route, ", to %s (branch %d of %d), throttle %.1f, steer %.1f",
                  node->game_object().Name().c_str(), a.intersection_next_wp, node->NextCount(),
                  a.inputTorque, a.inputSteer);
    out += route;
  }
  return out;
}

std::string Doing(const engine::Component* driver) {
  if (const auto* car = dynamic_cast<const AI_Car*>(driver)) return DoingOf(*car);
  if (const auto* bike = dynamic_cast<const AI_Bike*>(driver)) return DoingOf(*bike);
  if (const auto* tram = dynamic_cast<const Tram*>(driver)) {
    const engine::RigidBody* body = tram->body.get();
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f m/s", body ? body->Velocity().Length() : 0.0f);
    std::string out = speed;
    if (tram->obstacle) out += ", obstacle ahead";
    if (tram->braking_for) out += ", braking for " + NameOf(tram->braking_for);
    if (tram->semafor) out += tram->semafor->isOn ? ", at a green head" : ", at a red head";
    char drive[96];
    std::snprintf(drive, sizeof drive, ", to point %d, throttle %.1f%s", tram->currentWaypoint,
                  tram->inputTorque, tram->go ? "" : ", not running");
    return out + drive;
  }
  if (const auto* human = dynamic_cast<const AI_Human*>(driver))
    return human->hit                   ? "down"
           : human->avoid_human         ? "stepping aside"
           : human->waiting_for_vehicle ? "waiting for a vehicle"
                                        : "walking";
  return "";
}

// The first body a car's or bike's sensor holds that is still there.
template <class A>
engine::GameObject* HeldBySensor(const A& a) {
  for (const auto& o : a.obstacles_in_front)
    if (o && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

// What a car or bike waits for: what it gives way to, else what it brakes for, else what
// its sensor holds (a queue's head often stands only for the body in its sensor, and
// that body may be the one that waits for it).
template <class A>
engine::GameObject* WaitsForAgent(const A& a) {
  if (a.yielding_to) return a.yielding_to.get();
  if (a.braking_for) return a.braking_for.get();
  return HeldBySensor(a);
}

// What a car, bike or tram waits for.
engine::GameObject* WaitsFor(const engine::Component* driver) {
  if (const auto* car = dynamic_cast<const AI_Car*>(driver)) return WaitsForAgent(*car);
  if (const auto* bike = dynamic_cast<const AI_Bike*>(driver)) return WaitsForAgent(*bike);
  if (const auto* tram = dynamic_cast<const Tram*>(driver)) return tram->braking_for.get();
  return nullptr;
}

const engine::Component* DriverOf(const engine::GameObject& o) {
  if (const auto* car = o.GetComponent<AI_Car>()) return car;
  if (const auto* bike = o.GetComponent<AI_Bike>()) return bike;
  if (const auto* human = o.GetComponent<AI_Human>()) return human;
  return o.GetComponent<Tram>();
}

// Walks the queue in front of an agent: the body it waits for, what that one waits for in
// turn, and so on, at most `longest` bodies. `visit(body, driver, again)` is shown each with
// its driver (null for a body that is not an agent) and whether the queue came back round to
// it (the walk ends there); it returns false to end the walk.
template <class Visit>
void FollowQueue(const engine::GameObject& self, const engine::Component* driver, int longest,
                 Visit&& visit) {
  std::vector<const engine::GameObject*> seen{&self};
  const engine::GameObject* next = WaitsFor(driver);
  for (int i = 0; next && i < longest; ++i) {
    const bool again = std::find(seen.begin(), seen.end(), next) != seen.end();
    const engine::Component* d = again ? nullptr : DriverOf(*next);
    if (!visit(*next, d, again) || again) return;
    seen.push_back(next);
    next = WaitsFor(d);
  }
}

// The queue in front of a stuck agent, followed to its head: each agent it waits for in
// turn and what that one does, so the log shows why the head stands. A queue that comes
// back round to one of its own waits on itself, and says so.
std::string QueueAhead(const engine::GameObject& self, const engine::Component* driver) {
  constexpr int kLongestQueue = 24;
  std::string out;
  FollowQueue(self, driver, kLongestQueue,
              [&](const engine::GameObject& body, const engine::Component* d, bool again) {
                // Where each one stands tells apart two cars of one model.
                const Vec3 p = body.transform().Position();
                char at[48];
                std::snprintf(at, sizeof at, " at (%.1f, %.1f)", p.x, p.z);
                if (again) {
                  out += "; which waits for " + body.Name() + at + " in turn";
                  return false;
                }
                out += "; ahead " + body.Name() + at + ": " +
                       (d ? Doing(d) : std::string("not an agent"));
                return true;
              });
  return out;
}

// Whether the queue in front of an agent ends at a body that is not an agent (the player's
// vehicle, parked where the drive put it): then it waits behind something in front, for as
// long as that stands. A queue that comes back round onto itself is a gridlock, and one
// that ends at an agent waiting for nothing waits for nothing.
bool QueuedBehindABody(const engine::GameObject& self, const engine::Component* driver) {
  // Longer than any pool: the queue is followed to its end or back onto itself.
  constexpr int kLongestQueue = 1024;
  bool behind = false;
  FollowQueue(self, driver, kLongestQueue,
              [&](const engine::GameObject& body, const engine::Component* d, bool again) {
                if (again || !body.ActiveInHierarchy()) return false;
                behind = !d;
                return d != nullptr;
              });
  return behind;
}

// Something the agent's sensor holds that is still there to wait for.
bool AnyPresent(const std::vector<engine::Ref<engine::GameObject>>& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const auto& o) { return o && o->ActiveInHierarchy(); });
}

// The stop rules' reasons, as they hold now: a red head, a closed railway crossing, a
// pedestrian on the crossing, something in front (and, for cars, an occupied lane).
template <class A>
bool WaitsOnTheRoad(const A& a) {
  if (a.semafor && !a.semafor->isOn) return true;
  if (a.caleferata && !a.caleferata->traffic_go) return true;
  if (a.trecere_pietoni && a.trecere_pietoni->CompareTag(road_tags::kTrafficStopTrecere))
    return true;
  return a.obstacle || AnyPresent(a.obstacles_in_front);
}

// A car or bike that keeps out of a junction while its exit is taken stands in the queue
// on that exit as much as one whose sensor holds the car in front of it.
template <class A>
bool KeepsOut(const A& a) {
  return a.keeping_out && a.yielding_to && a.yielding_to->ActiveInHierarchy();
}

bool HasReasonToStand(const engine::Component* driver) {
  if (const auto* car = dynamic_cast<const AI_Car*>(driver))
    return WaitsOnTheRoad(*car) || KeepsOut(*car) || (car->lane && car->lane->occupied) ||
           (car->semafor_ahead && (!car->semafor_ahead->isOn || car->semafor_ahead->closing));
  if (const auto* bike = dynamic_cast<const AI_Bike*>(driver))
    return WaitsOnTheRoad(*bike) || KeepsOut(*bike) ||
           (bike->semafor_ahead && (!bike->semafor_ahead->isOn || bike->semafor_ahead->closing));
  if (const auto* human = dynamic_cast<const AI_Human*>(driver))
    // Down, stepping aside, or standing for a vehicle across every way on.
    return human->hit || human->avoid_human || human->waiting_for_vehicle;
  return false;
}

bool RemembersHead(const engine::Component* driver, const SemaforPart* head) {
  if (const auto* car = dynamic_cast<const AI_Car*>(driver)) return car->semafor.get() == head;
  if (const auto* bike = dynamic_cast<const AI_Bike*>(driver)) return bike->semafor.get() == head;
  return false;
}

bool Running(const engine::Component* driver) {
  if (const auto* car = dynamic_cast<const AI_Car*>(driver)) return car->go;
  if (const auto* bike = dynamic_cast<const AI_Bike*>(driver)) return bike->go;
  if (const auto* human = dynamic_cast<const AI_Human*>(driver)) return human->go;
  return false;
}

// The shape of a collider in world space: boxes as they are, capsules round their axis,
// spheres as capsules of no length.
std::optional<BodyShape> ShapeOf(const engine::Collider* c) {
  if (!c || c->is_trigger || !c->IsActiveAndEnabled()) return std::nullopt;
  const engine::Transform& t = c->transform();
  const engine::Quat r = t.Rotation();
  const Vec3 scale = t.LossyScale();
  const Vec3 abs_scale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  BodyShape s;
  OrientedBox& b = s.box;
  b.center = t.Position() + r * c->center.Scaled(scale);
  b.axes[0] = r * Vec3::Right();
  b.axes[1] = r * Vec3::Up();
  b.axes[2] = r * Vec3{0, 0, 1};
  Vec3 size;
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
    size = box->size;
  } else if (const auto* cap = dynamic_cast<const engine::CapsuleCollider*>(c)) {
    const float d = cap->radius * 2;
    size = {d, d, d};
    const float length = std::max(cap->height, d);
    (cap->direction == 0 ? size.x : cap->direction == 1 ? size.y : size.z) = length;
    const int axis = cap->direction == 0 ? 0 : cap->direction == 1 ? 1 : 2;
    const float along = Axis(abs_scale, axis);
    const float across = std::max({abs_scale.x, abs_scale.y, abs_scale.z});
    s.round = true;
    s.radius = cap->radius * across;
    const float half_segment = std::max(0.0f, length * along * 0.5f - s.radius);
    s.tip0 = b.center - b.axes[axis] * half_segment;
    s.tip1 = b.center + b.axes[axis] * half_segment;
  } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(c)) {
    size = {sphere->radius * 2, sphere->radius * 2, sphere->radius * 2};
    s.round = true;
    s.radius = sphere->radius * std::max({abs_scale.x, abs_scale.y, abs_scale.z});
    s.tip0 = s.tip1 = b.center;
  } else {
    return std::nullopt;
  }
  b.half = size.Scaled(abs_scale) * 0.5f;
  return s;
}

// The solid collider an agent's body is: the car's and bike's shell, the pedestrian's
// main collider (off while knocked down).
std::optional<BodyShape> BodyOf(const engine::GameObject& o, const engine::Component* driver) {
  if (const auto* human = dynamic_cast<const AI_Human*>(driver))
    return ShapeOf(human->main_collider.get());
  for (const engine::Collider* c : o.GetComponents<engine::Collider>())
    if (auto shape = ShapeOf(c)) return shape;
  return std::nullopt;
}

// The distance between the segments p0-p1 and q0-q1.
float SegmentDistance(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
  float s = 0, t = 0;
  engine::ClosestOnSegments(p0, p1, q0, q1, s, t);
  return engine::Distance(p0 + (p1 - p0) * s, q0 + (q1 - q0) * t);
}

// Signed distance from a point to a box: negative inside, by the depth to its nearest face.
float PointBoxDistance(const Vec3& p, const OrientedBox& box) {
  const Vec3 d = p - box.center;
  float outside = 0, inside = -1e30f;
  for (int i = 0; i < 3; ++i) {
    const float excess = std::fabs(engine::Dot(d, box.axes[i])) - Axis(box.half, i);
    if (excess > 0) outside += excess * excess;
    inside = std::max(inside, excess);
  }
  return outside > 0 ? std::sqrt(outside) : inside;
}

// Distance from a segment to a box, from points along the segment: a body's segment is
// short (a person's height less the head and feet), so a few points are close enough.
float SegmentBoxDistance(const Vec3& p0, const Vec3& p1, const OrientedBox& box) {
  constexpr int kSamples = 16;
  float least = 1e30f;
  for (int i = 0; i <= kSamples; ++i)
    least =
        std::min(least, PointBoxDistance(p0 + (p1 - p0) * (static_cast<float>(i) / kSamples), box));
  return least;
}

// The middle of the car's (or bike's) front: position plus forward times half its length.
std::optional<Vec3> FrontPoint(const engine::GameObject& o) {
  const auto* shell = o.GetComponent<engine::BoxCollider>();
  if (!shell || shell->is_trigger) return std::nullopt;
  const engine::Transform& t = o.transform();
  const float half_length = shell->size.z * std::fabs(t.LossyScale().z) * 0.5f;
  return t.Position() + t.Forward() * half_length;
}

}  // namespace

const char* KindName(AgentKind kind) {
  switch (kind) {
    case AgentKind::Car:
      return "car";
    case AgentKind::Bike:
      return "bike";
    case AgentKind::Pedestrian:
      return "pedestrian";
  }
  return "?";
}

int TrafficTally::TotalSpawned() const {
  int n = 0;
  for (const auto& [kind, count] : spawned) n += count;
  return n;
}

int TrafficTally::TotalReturned() const {
  int n = 0;
  for (const auto& [kind, count] : returned) n += count;
  return n;
}

float BoxOverlap(const OrientedBox& a, const OrientedBox& b) {
  const Vec3 d = b.center - a.center;
  float least = 1e30f;
  auto test = [&](const Vec3& axis) {
    const float len = axis.Length();
    if (len < 1e-5f) return;  // parallel edges: their faces' axes decide
    const Vec3 n = axis / len;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += Axis(a.half, i) * std::fabs(engine::Dot(a.axes[i], n));
      rb += Axis(b.half, i) * std::fabs(engine::Dot(b.axes[i], n));
    }
    least = std::min(least, ra + rb - std::fabs(engine::Dot(d, n)));
  };
  for (int i = 0; i < 3; ++i) {
    test(a.axes[i]);
    test(b.axes[i]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) test(engine::Cross(a.axes[i], b.axes[j]));
  return least;
}

float BodyOverlap(const BodyShape& a, const BodyShape& b) {
  if (a.round && b.round)
    return a.radius + b.radius - SegmentDistance(a.tip0, a.tip1, b.tip0, b.tip1);
  if (a.round) return a.radius - SegmentBoxDistance(a.tip0, a.tip1, b.box);
  if (b.round) return b.radius - SegmentBoxDistance(b.tip0, b.tip1, a.box);
  return BoxOverlap(a.box, b.box);
}

void TrafficMonitor::Observe() {
  for (const char* kind : {"car", "bike", "pedestrian"}) {
    tally_.spawned.try_emplace(kind, 0);
    tally_.returned.try_emplace(kind, 0);
  }
  if (frames_++ % kRefreshFrames == 0) RefreshFurniture();
  Discover();
  const double now = world_.clock().Time();
  std::vector<Agent*> running;
  for (Agent* entry : agents_in_order_) {
    Agent& agent = *entry;
    if (!agent.taken || !agent.object->ActiveInHierarchy() || !Running(agent.driver.get())) {
      agent.front.reset();
      continue;
    }
    running.push_back(&agent);
    if (agent.kind != AgentKind::Pedestrian) {
      const std::optional<Vec3> front = FrontPoint(*agent.object);
      if (front && agent.front) CheckRedLights(agent, *front, now);
      agent.front = front;
    }
    CheckStuck(agent, now);
  }
  CheckCollisions(running, now);
  // What the heads show now is what the agents drive by until the next frame's late pass.
  for (Head& h : heads_)
    if (SemaforPart* part = h.part.get()) h.was_red = !part->isOn;
  CountBooks();
  HashFrame();
}

void TrafficMonitor::HashFrame() {
  auto mix = [this](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      fingerprint_ ^= bytes[i];
      fingerprint_ *= 1099511628211ull;  // FNV-1a
    }
  };
  const double now = world_.clock().Time();
  mix(&now, sizeof now);
  auto pose = [&](const engine::Transform& t) {
    const Vec3 p = t.Position();
    const engine::Quat q = t.Rotation();
    const float state[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    mix(state, sizeof state);
  };
  // The trams run the whole drive and meet the spawned traffic, so they are part of it.
  for (const auto& tram : trams_)
    if (tram) pose(tram->transform());
  const engine::SpawnPool* pool = world_.Pool(AI_Traffic::kPoolName);
  if (!pool) return;
  for (const engine::Transform* child : pool->game_object().transform().Children()) {
    const bool active = child->game_object().ActiveInHierarchy();
    mix(&active, sizeof active);
    if (active) pose(*child);
  }
}

void TrafficMonitor::RefreshFurniture() {
  std::vector<Head> heads;
  for (SemaforPart* part : world_.FindObjectsOfType<SemaforPart>()) {
    auto old = std::find_if(heads_.begin(), heads_.end(),
                            [&](const Head& h) { return h.part.get() == part; });
    heads.push_back({part, old != heads_.end() ? old->was_red : !part->isOn});
  }
  heads_ = std::move(heads);
  trams_.clear();
  for (Tram* t : world_.FindObjectsOfType<Tram>()) trams_.emplace_back(t);
  car_spawners_.clear();
  for (AI_Traffic* s : world_.FindObjectsOfType<AI_Traffic>(true)) car_spawners_.emplace_back(s);
  bike_spawners_.clear();
  for (AI_TrafficBikes* s : world_.FindObjectsOfType<AI_TrafficBikes>(true))
    bike_spawners_.emplace_back(s);
  people_spawners_.clear();
  for (AI_TrafficHumans* s : world_.FindObjectsOfType<AI_TrafficHumans>(true))
    people_spawners_.emplace_back(s);
}

void TrafficMonitor::Discover() {
  if (std::erase_if(agents_, [](const auto& entry) { return !entry.second.object; }) > 0) {
    agents_in_order_.clear();
    for (auto& [object, agent] : agents_) agents_in_order_.push_back(&agent);
    std::sort(agents_in_order_.begin(), agents_in_order_.end(),
              [](const Agent* a, const Agent* b) { return a->order < b->order; });
  }
  const engine::SpawnPool* pool = world_.Pool(AI_Traffic::kPoolName);
  if (!pool) return;
  const double now = world_.clock().Time();
  for (engine::Transform* child : pool->game_object().transform().Children()) {
    engine::GameObject& o = child->game_object();
    auto it = agents_.find(&o);
    if (it == agents_.end()) {
      Agent a;
      if (auto* car = o.GetComponent<AI_Car>()) {
        a.driver = car;
      } else if (auto* bike = o.GetComponent<AI_Bike>()) {
        a.kind = AgentKind::Bike;
        a.driver = bike;
      } else if (auto* human = o.GetComponent<AI_Human>()) {
        a.kind = AgentKind::Pedestrian;
        a.driver = human;
      } else {
        continue;  // a trailer, or whatever else the pool keeps
      }
      a.object = &o;
      a.order = next_order_++;
      it = agents_.emplace(&o, std::move(a)).first;
      agents_in_order_.push_back(&it->second);
    }
    Agent& a = it->second;
    const bool taken = pool->IsSpawned(o);
    if (taken == a.taken) continue;
    a.taken = taken;
    (taken ? tally_.spawned : tally_.returned)[KindName(a.kind)] += 1;
    // A new life starts where the pool put it.
    a.front.reset();
    a.still_at = o.transform().Position();
    a.still_since = now;
    a.stuck_counted = false;
    if (!taken)
      std::erase_if(touching_, [&](const auto& pair) {
        return pair.first == a.order || pair.second == a.order;
      });
  }
}

void TrafficMonitor::CheckRedLights(Agent& agent, const Vec3& front, double now) {
  const Vec3 from = *agent.front;
  const Vec3 moved = front - from;
  // Only its own driving carries it over a line: not a placement, not sliding backwards.
  if (moved.Length() > kMaxFrameTravel) return;
  if (engine::Dot(moved, agent.object->transform().Forward()) <= 0) return;
  for (const Head& h : heads_) {
    const SemaforPart* part = h.part.get();
    if (!part || !h.was_red || !part->game_object().ActiveInHierarchy()) continue;
    const auto* zone = part->game_object().GetComponent<engine::BoxCollider>();
    if (!zone) continue;
    // Crossing the line of the opposite approach (cutting a corner) runs no light.
    if (!head_ahead::DrivesThrough(*part, moved)) continue;
    const engine::Transform& t = part->transform();
    const Vec3 size = zone->size.Scaled(t.LossyScale());
    const Vec3 center = t.Position() + t.Rotation() * zone->center.Scaled(t.LossyScale());
    const engine::Quat inverse = t.Rotation().Inverse();
    const Vec3 a = inverse * (from - center), b = inverse * (front - center);
    // The zone is the stop line's thin slab across the lane; its width is the other side.
    // A car braking for the head may stop anywhere inside it (it reacts once its body is
    // in); it runs the light when its front leaves the slab on the far side.
    const int across = std::fabs(size.x) < std::fabs(size.z) ? 0 : 2;
    const int along = 2 - across;
    const float depth = std::fabs(Axis(size, across)) * 0.5f;
    const float sa = Axis(a, across), sb = Axis(b, across);
    const float face = sb > sa ? depth : -depth;  // the face it moves out through
    if (!((sa - face) * (sb - face) <= 0 && sa != face)) continue;
    const float f = (face - sa) / (sb - sa);
    const Vec3 p = a + (b - a) * f;
    if (std::fabs(Axis(p, along)) > std::fabs(Axis(size, along)) * 0.5f) continue;
    if (std::fabs(p.y) > std::fabs(size.y) * 0.5f + 1) continue;
    const float dt = world_.clock().DeltaTime();
    tally_.red_light_passes.push_back({now, agent.object->Name(), KindName(agent.kind),
                                       part->game_object().Name(), from + moved * f,
                                       dt > 0 ? moved.Length() / dt : 0,
                                       RemembersHead(agent.driver.get(), part)});
  }
}

void TrafficMonitor::CheckStuck(Agent& agent, double now) {
  const Vec3 at = agent.object->transform().Position();
  if (HasReasonToStand(agent.driver.get()) ||
      QueuedBehindABody(*agent.object, agent.driver.get()) ||
      engine::Distance(at, agent.still_at) > kStuckDistance) {
    agent.still_at = at;
    agent.still_since = now;
    agent.stuck_counted = false;
    return;
  }
  if (!agent.stuck_counted && now - agent.still_since > kStuckSeconds) {
    agent.stuck_counted = true;
    tally_.stuck.push_back(
        {now, agent.object->Name(), KindName(agent.kind), at,
         Doing(agent.driver.get()) + QueueAhead(*agent.object, agent.driver.get())});
  }
}

void TrafficMonitor::CheckCollisions(const std::vector<Agent*>& running, double now) {
  struct Body {
    const Agent* agent;
    BodyShape shape;
    float radius;  // of the box's bounding sphere, for a cheap first test
  };
  std::vector<Body> bodies;
  for (const Agent* a : running)
    if (auto shape = BodyOf(*a->object, a->driver.get()))
      bodies.push_back({a, *shape, shape->box.half.Length()});
  std::set<std::pair<int, int>> touching;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    for (std::size_t j = i + 1; j < bodies.size(); ++j) {
      const Body &x = bodies[i], &y = bodies[j];
      if (engine::Distance(x.shape.box.center, y.shape.box.center) >
          x.radius + y.radius + kContactEndGap)
        continue;
      const engine::GameObject* ox = x.agent->object.get();
      const engine::GameObject* oy = y.agent->object.get();
      const int nx = x.agent->order, ny = y.agent->order;
      const auto pair = nx < ny ? std::make_pair(nx, ny) : std::make_pair(ny, nx);
      const float overlap = BodyOverlap(x.shape, y.shape);
      const bool was = touching_.count(pair) > 0;
      if (overlap >= 0 || (was && overlap > -kContactEndGap)) {
        touching.insert(pair);
        if (!was)
          tally_.collisions.push_back({now, Label(*ox, nx, x.agent->kind),
                                       Label(*oy, ny, y.agent->kind),
                                       (x.shape.box.center + y.shape.box.center) * 0.5f,
                                       Doing(x.agent->driver.get()), Doing(y.agent->driver.get())});
      }
    }
  }
  touching_ = std::move(touching);
}

void TrafficMonitor::CountBooks() {
  tally_.live = tally_.taken = tally_.in_pool = 0;
  for (const Agent* entry : agents_in_order_) {
    const Agent& agent = *entry;
    if (!agent.taken) {
      ++tally_.in_pool;
      continue;
    }
    ++tally_.taken;
    if (agent.object->ActiveInHierarchy() && Running(agent.driver.get())) ++tally_.live;
  }
  int counted = 0;
  for (const auto& s : car_spawners_)
    if (s) counted += s->totalCars;
  for (const auto& s : bike_spawners_)
    if (s) counted += s->totalBikes;
  for (const auto& s : people_spawners_)
    if (s) counted += s->totalHumans;
  tally_.counted_by_spawners = counted;
}

}  // namespace app
