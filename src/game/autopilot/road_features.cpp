#include "game/autopilot/road_features.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/traffic/waypoint.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

struct LimitTag {
  const char* tag;
  int kmh;
};
constexpr LimitTag kLimitTags[] = {{"limit10", 10},   {"limit30", 30}, {"limit50", 50},
                                   {"limit70", 70},   {"limit90", 90}, {"limit100", 100},
                                   {"limit_end", 120}};

bool IsBarrierOf(const CaleFerata& railway, const Barrier* b) {
  return b && (railway.bariera0.get() == b || railway.bariera1.get() == b);
}

// How far beside the lane's line the other lane reaches, for the places not to pass at.
constexpr float kOtherLaneReach = 6.0f;
// How far a junction reaches along the road either side of a node inside it.
constexpr float kJunctionHalfDepth = 9.0f;
// How far across from the path a lane beside it lies: a lane's width, give or take.
constexpr float kSecondLaneNearest = 2.5f, kSecondLaneFarthest = 5.0f;
// Stretches of a lane this close along the path are one lane (rounding of the nodes).
constexpr float kSecondLaneGap = 1.0f;

class Finder {
 public:
  Finder(const RoutePath& path, float lane_half_width) : path_(path), lane_(lane_half_width) {}

  // Places the zone on the path; false when it does not reach into the lane.
  bool Place(const engine::GameObject& zone, RoadFeature& f) const {
    const ZoneBox box = ZoneBoxOf(zone);
    const PathProjection at = path_.Project(box.centre);
    const engine::Vec3 dir = path_.DirectionAt(at.s);
    f.s = at.s;
    f.lateral = at.lateral;
    f.half_depth = HalfExtentAlong(box.half, box.rotation, dir);
    f.half_width = HalfExtentAlong(box.half, box.rotation, path_.RightAt(at.s));
    // Before the start or past the end only as far as the zone itself reaches.
    if (f.Far() < -5 || f.Near() > path_.Length() + 25) return false;
    return std::fabs(f.lateral) < f.half_width + lane_;
  }

  void Add(RoadFeature f) { out.push_back(std::move(f)); }
  std::vector<RoadFeature> out;

 private:
  const RoutePath& path_;
  float lane_;
};

}  // namespace

bool InsideOnGround(const ZoneBox& box, const engine::Vec3& p, float margin) {
  const engine::Vec3 d = p - box.centre;
  const engine::Vec3 ax = box.rotation * engine::Vec3{1, 0, 0};
  const engine::Vec3 az = box.rotation * engine::Vec3{0, 0, 1};
  return std::fabs(engine::Dot(d, ax)) <= box.half.x + margin &&
         std::fabs(engine::Dot(d, az)) <= box.half.z + margin;
}

ZoneBox ZoneBoxOf(const engine::GameObject& object) {
  ZoneBox box;
  const engine::Transform& t = object.transform();
  box.rotation = t.Rotation();
  box.centre = t.Position();
  if (const auto* collider = object.GetComponent<engine::BoxCollider>()) {
    box.centre = box.centre + box.rotation * collider->center;
    box.half = collider->size * 0.5f;
  }
  return box;
}

bool RoadFeature::Holds() const {
  switch (kind) {
    case FeatureKind::TrafficLight:
      return zone && zone->Tag() == road_tags::kSemaforOff;
    case FeatureKind::PedestrianCrossing: {
      if (zone && zone->Tag() == road_tags::kTrecerePietoni) return true;
      // A walker about to step on, or just stepping off, holds the car as well.
      const TrecerePietoni* c = crossing.get();
      if (!c || !c->human || !c->trigger_masini) return false;
      const ZoneBox area = ZoneBoxOf(c->trigger_masini->game_object());
      return InsideOnGround(area, c->human->transform().Position(), 1.2f);
    }
    case FeatureKind::RailwayCrossing: {
      if (zone && zone->Tag() == road_tags::kCaleferataStop) return true;
      // The barriers rise as the train reaches the road; it is still crossing then.
      const CaleFerata* r = railway.get();
      return r && r->train_go && r->train;
    }
    case FeatureKind::Barrier: {
      const ::Barrier* b = barrier.get();
      if (!b || !b->anim) return false;
      engine::Animation& anim = *b->anim;
      const char* open_clip = b->is_gate ? ::Barrier::kGateOpen : ::Barrier::kBoomOpen;
      for (const char* clip :
           {::Barrier::kGateClose, ::Barrier::kGateCloseTrailer, ::Barrier::kBoomClose})
        if (anim.IsPlaying(clip)) return true;
      if (anim.IsPlaying(open_clip)) return true;  // still rising
      const engine::Animation::State* open = anim[open_clip];
      return !open || open->time < open->length;
    }
    default:
      return false;
  }
}

std::string RoadFeature::Name() const {
  switch (kind) {
    case FeatureKind::StopSign:
      return "stop sign";
    case FeatureKind::TrafficLight:
      return "red light";
    case FeatureKind::PedestrianCrossing:
      return "pedestrian crossing";
    case FeatureKind::RailwayCrossing:
      return "railway crossing";
    case FeatureKind::Barrier:
      return "barrier";
    case FeatureKind::SpeedLimit:
      return "speed limit";
    case FeatureKind::Tunnel:
      return "tunnel";
    case FeatureKind::SignalZone:
      return "turn signal";
    case FeatureKind::ReversePark:
      return "reverse parking";
    case FeatureKind::TimedStretchEnd:
      return "end of the timed run";
    case FeatureKind::NoPassing:
      return "no passing";
    case FeatureKind::Junction:
      return "junction";
  }
  return "?";
}

std::vector<RoadFeature> FindRoadFeatures(const engine::World& world, const RoutePath& path,
                                          float lane_half_width) {
  Finder finder(path, lane_half_width);
  if (path.Empty()) return {};
  Finder wide(path, lane_half_width + kOtherLaneReach);
  const auto tagged = [&](std::string_view tag, FeatureKind kind, auto&& fill) {
    for (engine::GameObject* zone : world.FindAllWithTag(tag)) {
      RoadFeature f;
      f.kind = kind;
      f.zone = zone;
      fill(f);
      if (finder.Place(*zone, f)) finder.Add(std::move(f));
    }
  };
  const auto nothing = [](RoadFeature&) {};
  tagged("stop", FeatureKind::StopSign, nothing);
  tagged("tunnel_lights", FeatureKind::Tunnel, nothing);
  tagged("reverse_park", FeatureKind::ReversePark, nothing);
  tagged("StopMileCounter", FeatureKind::TimedStretchEnd, nothing);
  tagged("blinkerLeft", FeatureKind::SignalZone, [](RoadFeature& f) { f.signal = -1; });
  tagged("blinkerRight", FeatureKind::SignalZone, [](RoadFeature& f) { f.signal = 1; });
  for (const LimitTag& limit : kLimitTags)
    tagged(limit.tag, FeatureKind::SpeedLimit, [&](RoadFeature& f) { f.limit_kmh = limit.kmh; });

  for (const char* tag : {"linie_continua", road_tags::kInterzis})
    for (engine::GameObject* zone : world.FindAllWithTag(tag)) {
      RoadFeature f;
      f.kind = FeatureKind::NoPassing;
      f.zone = zone;
      if (wide.Place(*zone, f)) finder.Add(std::move(f));
    }
  // A junction's nodes lie where the traffic's lanes cross; the whole box round them is one.
  for (const Waypoint* node : world.FindObjectsOfType<Waypoint>()) {
    if (!node->is_intersection) continue;
    RoadFeature f;
    f.kind = FeatureKind::Junction;
    f.zone = const_cast<engine::GameObject*>(&node->game_object());
    if (!wide.Place(node->game_object(), f)) continue;
    f.half_depth = kJunctionHalfDepth;
    f.half_width = kOtherLaneReach;
    finder.Add(std::move(f));
  }
  for (SemaforPart* head : world.FindObjectsOfType<SemaforPart>()) {
    RoadFeature f;
    f.kind = FeatureKind::TrafficLight;
    f.head = head;
    f.zone = &head->game_object();
    if (finder.Place(head->game_object(), f)) finder.Add(std::move(f));
  }
  for (TrecerePietoni* crossing : world.FindObjectsOfType<TrecerePietoni>()) {
    if (!crossing->trigger_om) continue;
    RoadFeature f;
    f.kind = FeatureKind::PedestrianCrossing;
    f.crossing = crossing;
    f.zone = &crossing->trigger_om->game_object();
    if (finder.Place(*f.zone, f)) finder.Add(std::move(f));
  }
  const std::vector<CaleFerata*> railways = world.FindObjectsOfType<CaleFerata>();
  for (CaleFerata* railway : railways) {
    // Only the stop zone on this side of the rails is the car's to wait at.
    RoadFeature best;
    bool found = false;
    for (engine::GameObject* zone : {railway->dont_cross0.get(), railway->dont_cross1.get()}) {
      if (!zone) continue;
      RoadFeature f;
      f.kind = FeatureKind::RailwayCrossing;
      f.railway = railway;
      f.zone = zone;
      if (finder.Place(*zone, f) && (!found || f.s < best.s)) {
        best = f;
        found = true;
      }
    }
    if (found) finder.Add(std::move(best));
  }
  for (Barrier* barrier : world.FindObjectsOfType<Barrier>()) {
    // A railway crossing's own barriers are waited for at its stop zones.
    if (std::any_of(railways.begin(), railways.end(),
                    [&](const CaleFerata* r) { return IsBarrierOf(*r, barrier); }))
      continue;
    RoadFeature f;
    f.kind = FeatureKind::Barrier;
    f.barrier = barrier;
    f.zone = &barrier->game_object();
    if (finder.Place(barrier->game_object(), f)) finder.Add(std::move(f));
  }
  std::vector<RoadFeature> out = std::move(finder.out);
  std::stable_sort(out.begin(), out.end(),
                   [](const RoadFeature& a, const RoadFeature& b) { return a.s < b.s; });
  return out;
}

std::vector<SecondLane> FindSecondLanes(const engine::World& world, const RoutePath& path,
                                        int toward_middle) {
  std::vector<SecondLane> found;
  if (path.Empty()) return found;
  const auto beside = [&](const PathProjection& p) {
    const float across = p.lateral * static_cast<float>(toward_middle);
    return across >= kSecondLaneNearest && across <= kSecondLaneFarthest;
  };
  for (const Waypoint* node : world.FindObjectsOfType<Waypoint>()) {
    const Waypoint* next = node->Next(0);
    if (node->is_intersection || !next || next->is_intersection) continue;
    const engine::Vec3 a = node->transform().Position(), b = next->transform().Position();
    const PathProjection pa = path.Project(a), pb = path.Project(b);
    const float flat = std::hypot(b.x - a.x, b.z - a.z);
    // Along the path, the way the car goes, and beside it at both ends.
    if (flat < 1 || pb.s - pa.s < 0.95f * flat || !beside(pa) || !beside(pb)) continue;
    found.push_back({pa.s, pb.s, 0.5f * (pa.lateral + pb.lateral)});
  }
  std::sort(found.begin(), found.end(),
            [](const SecondLane& x, const SecondLane& y) { return x.from < y.from; });
  std::vector<SecondLane> out;
  for (const SecondLane& l : found) {
    if (!out.empty() && l.from <= out.back().to + kSecondLaneGap) {
      SecondLane& last = out.back();
      // The offset weighed by length, so one odd node does not move the lane.
      const float w0 = last.to - last.from, w1 = l.to - l.from;
      last.offset = (last.offset * w0 + l.offset * w1) / std::max(w0 + w1, 1e-3f);
      last.to = std::max(last.to, l.to);
    } else {
      out.push_back(l);
    }
  }
  return out;
}
