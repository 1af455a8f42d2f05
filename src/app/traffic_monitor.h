// A watcher over the traffic of a running drive, for soak runs and their tests. Polled
// once per frame after the frame (it changes nothing), it keeps what the agents of the
// "Traffic" pool did: how many of each kind were taken from the pool and given back, the
// AI cars and bikes whose front crossed the stop line of a red head, new overlaps of two
// agents' bodies (the solid colliders: car and bike shells, a walking pedestrian's capsule;
// so two walkers count only where their round bodies meet, not their bounding boxes), and
// agents that stood still with nothing to wait for. It also checks the
// books: every agent the pool holds as taken must be driving or walking (`go`), and the
// spawners' counts must match the agents alive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

class AI_Traffic;
class AI_TrafficBikes;
class AI_TrafficHumans;
class SemaforPart;
class Tram;

namespace app {

enum class AgentKind { Car, Bike, Pedestrian };
// "car", "bike", "pedestrian": the keys of the per-kind counts.
const char* KindName(AgentKind kind);

struct RedLightPass {
  double t = 0;  // game seconds
  std::string agent, kind, head;
  engine::Vec3 at;        // the front point where it crossed
  float speed = 0;        // m/s, over the frame it crossed in
  bool knew_head = false;  // it had met the head's zone (and so was braking for it)
};

struct AgentCollision {
  double t = 0;
  std::string first, second;  // agent names, "name#order (kind)"
  engine::Vec3 at;            // half-way between the two
  // What each was doing as they met: its speed and what it braked or gave way for.
  std::string first_doing, second_doing;
};

struct StuckAgent {
  double t = 0;  // when it had stood 60 s
  std::string agent, kind;
  engine::Vec3 at;
  // What it braked or gave way for then, as for collisions, and down the queue it waits
  // in: each agent waited for in turn and what that one was doing.
  std::string doing;
};

struct TrafficTally {
  std::map<std::string, int> spawned, returned;  // by kind name; every kind present
  int live = 0;                 // taken from the pool and running (`go`), now
  int taken = 0;                // held as taken by the pool, now
  int in_pool = 0;              // given back and waiting, now
  int counted_by_spawners = 0;  // the spawners' own counts, summed
  std::vector<RedLightPass> red_light_passes;
  std::vector<AgentCollision> collisions;
  std::vector<StuckAgent> stuck;

  int TotalSpawned() const;
  int TotalReturned() const;
  // Agents taken and never given back that do not run (or run unseen by the pool): 0
  // when spawned - returned = live.
  int Leaked() const { return TotalSpawned() - TotalReturned() - live; }
};

// An oriented box in world space: centre, unit axes, half extents along them.
struct OrientedBox {
  engine::Vec3 center;
  engine::Vec3 axes[3];
  engine::Vec3 half;
};
// How deep two boxes overlap along their axis of least overlap (separating axes): positive
// when they interpenetrate, 0 touching, negative a gap (at most the true distance).
float BoxOverlap(const OrientedBox& a, const OrientedBox& b);

// The solid shape of an agent's body: a box (cars, bikes), or a capsule round the segment
// from `tip0` to `tip1` (a pedestrian). A capsule's box would give two walkers passing a
// hand's breadth apart, turned to each other, overlapping corners they do not have.
struct BodyShape {
  OrientedBox box;  // also the capsule's bounds
  bool round = false;
  engine::Vec3 tip0, tip1;
  float radius = 0;
};
// How deep two bodies overlap: positive when they interpenetrate, negative a gap. Boxes by
// BoxOverlap; a capsule by the distance from its segment to the other's segment or box.
float BodyOverlap(const BodyShape& a, const BodyShape& b);

class TrafficMonitor {
 public:
  // Standing within this distance of where it stopped for this long counts as stuck.
  static constexpr float kStuckDistance = 0.5f;
  static constexpr double kStuckSeconds = 60;
  // Two bodies touching or closer start a contact; one ends once they are this far apart,
  // so bodies grazing each other are one contact, not one per frame.
  static constexpr float kContactEndGap = 0.1f;
  // A front point that moved farther than this in one frame was placed, not driven.
  static constexpr float kMaxFrameTravel = 5;

  explicit TrafficMonitor(engine::World& world) : world_(world) {}

  // Once per frame, after the frame has run.
  void Observe();
  const TrafficTally& Tally() const { return tally_; }
  // A running hash of the traffic's state after each observed frame: the clock, every
  // tram's pose, and every pool object's active flag and pose, in the pool's own order.
  // Two runs of the same drive give the same value only if every agent did the same thing
  // on every frame.
  std::uint64_t Fingerprint() const { return fingerprint_; }

 private:
  struct Agent {
    int order = 0;  // when it was first seen: report order must not follow addresses
    AgentKind kind = AgentKind::Car;
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Component> driver;  // its AI_Car, AI_Bike or AI_Human
    bool taken = false;                     // as the pool last said
    std::optional<engine::Vec3> front;      // last frame's front point (cars, bikes)
    engine::Vec3 still_at;                  // where it last stopped moving
    double still_since = 0;
    bool stuck_counted = false;
  };
  struct Head {
    engine::Ref<SemaforPart> part;
    bool was_red = false;  // as it showed while the agents moved this frame
  };

  void Discover();
  void RefreshFurniture();
  void CheckRedLights(Agent& agent, const engine::Vec3& front, double now);
  void CheckStuck(Agent& agent, double now);
  void CheckCollisions(const std::vector<Agent*>& running, double now);
  void CountBooks();
  void HashFrame();

  engine::World& world_;
  TrafficTally tally_;
  // Looked up by object, walked in first-seen order (see `agents_in_order_`).
  std::map<const engine::GameObject*, Agent> agents_;
  std::vector<Agent*> agents_in_order_;
  std::vector<Head> heads_;
  std::vector<engine::Ref<Tram>> trams_;
  std::vector<engine::Ref<AI_Traffic>> car_spawners_;
  std::vector<engine::Ref<AI_TrafficBikes>> bike_spawners_;
  std::vector<engine::Ref<AI_TrafficHumans>> people_spawners_;
  int frames_ = 0;
  int next_order_ = 0;
  std::uint64_t fingerprint_ = 14695981039346656037ull;
  // Agent pairs in contact, by first-seen order (lower first).
  std::set<std::pair<int, int>> touching_;
};

}  // namespace app
