/*
 * Turns a road-network description into game objects, components and trigger zones under one root
 * object. A short-lived builder walks the description list by list: a step claims a name, makes
 * the object, adds its components and links them to objects made before. The name map in the
 * result is the state the steps share, since it both refuses duplicates and resolves references.
 * That is why lanes and zones must be built before the gates that name them. A bad name or
 * reference is logged and counted, and building goes on.
 */
#include "content/road_network_builder.h"

#include <memory>
#include <string>
#include <utility>

#include "content/shapes.h"
#include "game/traffic/barrier.h"
#include "game/traffic/blink_light.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/check_lane.h"
#include "game/traffic/lane.h"
#include "game/traffic/path_mover.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/sens_unic.h"
#include "game/traffic/street_light.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/traffic/waypoint.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/color.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;

// Traffic, pedestrians included: the layer the player's collision handling tells apart.
constexpr int kTrafficLayer = 11;

// Serves one Build: the result is moved out at the end, which leaves the builder spent. World and
// description are held by reference and must outlive it.
class Builder {
 public:
  Builder(engine::World& world, const RoadNetworkSpec& spec) : world_(world), spec_(spec) {}

  // References are looked up among objects already registered, so lanes must precede lane checks,
  // and zones must precede one-way entries. Moving a list up can turn good references into faults.
  // The order also settles duplicates across lists: if a zone and a barrier share a name, the zone
  // stays and the barrier is left out.
  RoadNetwork Build() {
    // Open until Build returns, so the steps below can add a component first and fill in its
    // fields and links afterwards.
    engine::ConstructionScope scope(world_);
    // The root is not entered in the name map, so Object does not find it and an item of the
    // description may bear the network's own name.
    net_.root = &world_.CreateObject(spec_.name);
    for (const LaneSpec& s : spec_.lanes) BuildLane(s);
    for (const ZoneSpec& s : spec_.zones) BuildZone(s);
    for (const LaneCheckSpec& s : spec_.lane_checks) BuildLaneCheck(s);
    for (const OneWayEntrySpec& s : spec_.one_way_entries) BuildOneWayEntry(s);
    BuildWaypoints();
    for (const TrafficLightSpec& s : spec_.traffic_lights) BuildTrafficLight(s);
    for (const BarrierSpec& s : spec_.barriers) BuildBarrier(s);
    for (const RailwayCrossingSpec& s : spec_.railway_crossings) BuildRailwayCrossing(s);
    for (const PedestrianCrossingSpec& s : spec_.pedestrian_crossings) BuildPedestrianCrossing(s);
    for (const LampPostSpec& s : spec_.blink_lights) BuildLampPost<BlinkLight>(s, "beacon");
    for (const LampPostSpec& s : spec_.street_lights) BuildLampPost<StreetLight>(s, "street lamp");
    // A member is not moved implicitly on return; without the move the whole name map would be
    // copied.
    return std::move(net_);
  }

 private:
  // The one place that raises the count, so `faults` equals the number of errors logged for this
  // network.
  void Fault(const std::string& text) {
    ++net_.faults;
    engine::log::Error("Road network '" + spec_.name + "': " + text);
  }

  // A name the description gives must be there and unique in the network.
  bool Claim(const std::string& name, const char* kind) {
    // Tested before the lookup, so that an unnamed item is reported as unnamed and never reaches
    // the map under an empty key.
    if (name.empty()) {
      Fault(std::string("a ") + kind + " without a name is left out");
      return false;
    }
    // This only checks; the name enters the map in Make, so a caller must make the object before
    // the next claim. Names derived for parts are in the map too: after a barrier "gate" is built,
    // a later item called "gate/zone" is refused.
    if (net_.objects.count(name)) {
      Fault("the name '" + name + "' is used twice; the second " + kind + " is left out");
      return false;
    }
    return true;
  }

  // A new object under `parent` (the root when null), placed in the world, and registered.
  GameObject& Make(const std::string& name, GameObject* parent, const Vec3& position,
                   float yaw = 0) {
    // The default parent is the root, so Build must have created it before the first call.
    GameObject& o = world_.CreateObject(name, &(parent ? parent : net_.root)->transform());
    // The pose is set after parenting and in world terms, so a child's position is not an offset.
    // Under an unturned parent at x = 10, a child given x = 12 stands at 12, not 22. Yaw is in
    // degrees about the vertical axis.
    o.transform().SetPositionAndRotation(position, engine::Quat::Euler(0, yaw, 0));
    net_.objects[name] = &o;
    return o;
  }

  // The box centre is left alone, so the zone is placed by moving its object. The object must have
  // its final pose from the description, not a shifted one.
  static engine::BoxCollider* AddTrigger(GameObject& o, const Vec3& size) {
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->size = size;
    box->is_trigger = true;
    return box;
  }

  // Does not claim the name: callers pass one already claimed, or one derived from it such as
  // "gate/zone". The collider is returned because some callers store it, while others go through
  // it to the object.
  engine::BoxCollider* MakeZone(const std::string& name, GameObject* parent, const ZoneBox& box,
                                const std::string& tag) {
    GameObject& o = Make(name, parent, box.position, box.yaw);
    o.SetTag(tag);
    return AddTrigger(o, box.size);
  }

  // The full name starts with the parent's name, so two heads can both have a "red" lamp: they
  // become "a/red" and "b/red" in the map. Names must differ within one parent, as nothing here
  // checks them.
  GameObject& Lamp(GameObject& parent, const std::string& name, const Vec3& local,
                   const engine::Color& color) {
    // Placed in the parent's own frame, so a lamp turns with its head.
    const std::string full = parent.Name() + "/" + name;
    GameObject& o = world_.CreateObject(full, &parent.transform());
    o.transform().SetLocalPosition(local);
    net_.objects[full] = &o;
    auto* r = o.AddComponent<engine::MeshRenderer>();
    // Made on the first lamp and then shared, so changing this mesh would alter the lamps already
    // built. The material below is new for each lamp and can be changed alone.
    if (!lamp_mesh_) lamp_mesh_ = BoxMesh({0.3f, 0.3f, 0.1f}, "lamp");
    r->mesh = lamp_mesh_;
    r->materials = {MakeMaterial(name, color, 0, 1.0f)};
    return o;
  }

  // Starts nothing itself; it only names the clip and says whether it repeats. The source is
  // returned for the owning component to keep.
  engine::AudioSource* Sound(GameObject& o, const std::string& clip, bool loop) {
    auto* s = o.AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }

  void BuildLane(const LaneSpec& s) {
    if (!Claim(s.name, "lane")) return;
    // A lane has no place in its description, so its object sits at the world origin and matters
    // only for its name and component.
    Make(s.name, nullptr, {}).AddComponent<Lane>()->occupied = s.occupied;
  }

  void BuildZone(const ZoneSpec& s) {
    if (!Claim(s.name, "zone")) return;
    std::string tag = s.tag;
    if (tag.empty()) {
      Fault("zone '" + s.name + "' has no tag; it is left \"Untagged\"");
      // The zone is still made, so a one-way entry naming it finds its object and does not raise a
      // second fault.
      tag = road_tags::kUntagged;
    }
    MakeZone(s.name, nullptr, s.box, tag);
  }

  void BuildLaneCheck(const LaneCheckSpec& s) {
    if (!Claim(s.name, "lane check")) return;
    engine::BoxCollider* zone = MakeZone(s.name, nullptr, s.box, road_tags::kStartLaneCheck);
    auto* check = zone->game_object().AddComponent<CheckLane>();
    // Null comes back both for an unknown name and for an object without a Lane, so naming a zone
    // here gives the same fault. The gate stays in the network with a null lane.
    check->lane = net_.Get<Lane>(s.lane);
    if (!check->lane)
      Fault("lane check '" + s.name + "' names lane '" + s.lane + "', which is not there");
  }

  void BuildOneWayEntry(const OneWayEntrySpec& s) {
    if (!Claim(s.name, "one-way entry")) return;
    engine::BoxCollider* zone = MakeZone(s.name, nullptr, s.box, road_tags::kDisableInterzis);
    auto* entry = zone->game_object().AddComponent<SensUnic>();
    // Looks up the object, not a component, so whatever is already registered under that name is
    // accepted, whatever its tag. If there is none, the entry remains with a null target.
    entry->interzis_to_disable = net_.Object(s.wrong_way_zone);
    if (!entry->interzis_to_disable)
      Fault("one-way entry '" + s.name + "' names wrong-way zone '" + s.wrong_way_zone +
            "', which is not there");
  }

  // Two passes let links run forward and in circles: with A to B and B to A, B does not exist yet
  // while A is being made.
  void BuildWaypoints() {
    // All nodes first, so successors can be named before they are described.
    std::vector<std::pair<const WaypointSpec*, Waypoint*>> built;
    for (const WaypointSpec& s : spec_.waypoints) {
      // A refused waypoint takes no slot in the result: the names A, A, B give a list of two, A
      // and B. Positions in that list can therefore differ from those in the description.
      if (!Claim(s.name, "waypoint")) continue;
      auto* w = Make(s.name, nullptr, s.position).AddComponent<Waypoint>();
      w->is_intersection = s.is_intersection;
      w->low_speed_start = s.low_speed_start;
      w->normal_speed_start = s.normal_speed_start;
      w->highway_start = s.highway_start;
      net_.waypoints.push_back(w);
      // Keeps the pair rather than an index because refused entries break the numbering. The
      // pointer stays good, as the description is not changed during the build.
      built.emplace_back(&s, w);
    }
    for (auto& [s, w] : built) {
      if (s->no_successor_array) {
        // No array at all is a different state from an empty one, which is what a dead end gets
        // below. Successors listed alongside this flag are ignored.
        w->waypoints_next.reset();
        continue;
      }
      // Order is kept and repeats are not removed: a successor listed twice is entered twice.
      // Names of lanes or zones fail the component lookup and count as missing.
      std::vector<engine::Ref<Waypoint>> next;
      for (const std::string& name : s->next) {
        if (Waypoint* to = net_.Get<Waypoint>(name))
          next.push_back(to);
        else
          Fault("waypoint '" + s->name + "' names successor '" + name +
                "', which is not a waypoint of the network; it is left out");
      }
      w->waypoints_next = std::move(next);
    }
  }

  // The heads are children of the light's object, yet their stop lines are given in world
  // coordinates. The light holds them in the order of the description, which sets their turns.
  void BuildTrafficLight(const TrafficLightSpec& s) {
    if (!Claim(s.name, "traffic light")) return;
    GameObject& root = Make(s.name, nullptr, s.position);
    auto* light = root.AddComponent<Semafor>();
    light->greenTime = s.green_time;
    for (const SignalHeadSpec& h : s.heads) {
      // A refused head costs only itself; the light goes on with the others and their turns close
      // up.
      if (!Claim(h.name, "traffic-light head")) continue;
      GameObject& o = Make(h.name, &root, h.stop_line.position, h.stop_line.yaw);
      AddTrigger(o, h.stop_line.size);
      auto* head = o.AddComponent<SemaforPart>();
      // Heights are measured from the centre of the stop-line zone, not from the road. With that
      // centre at y = 1, red, yellow and green hang at 4.0, 3.6 and 3.2.
      head->reds = {&Lamp(o, "red", {0, 3.0f, 0}, {1, 0.1f, 0.1f})};
      head->yellows = {&Lamp(o, "yellow", {0, 2.6f, 0}, {1, 0.8f, 0.1f})};
      head->greens = {&Lamp(o, "green", {0, 2.2f, 0}, {0.1f, 1, 0.3f})};
      light->semafoare.push_back(head);
    }
  }

  // Adds to an object already made and placed. Gates and booms alike get all five clips at one
  // length, so `is_gate` decides only the flag and the sound.
  Barrier* MakeBarrier(GameObject& o, bool is_gate, float clip_length) {
    auto* anim = o.AddComponent<engine::Animation>();
    for (const char* clip : {Barrier::kGateOpen, Barrier::kGateClose, Barrier::kGateCloseTrailer,
                             Barrier::kBoomOpen, Barrier::kBoomClose}) {
      // Looping is turned off clip by clip so that a movement ends at its last frame instead of
      // starting over.
      anim->AddClip(clip, clip_length);
      (*anim)[clip]->loop = false;
    }
    auto* b = o.AddComponent<Barrier>();
    b->is_gate = is_gate;
    b->anim = anim;
    if (is_gate) {
      b->sound = Sound(o, "gate_motor", false);
      // The motor sound is given the length of the movement, so both last equally long. Booms have
      // no sound set here.
      b->sound->clip_length = clip_length;
    }
    return b;
  }

  void BuildBarrier(const BarrierSpec& s) {
    if (!Claim(s.name, "barrier")) return;
    GameObject& o = Make(s.name, nullptr, s.position, s.yaw);
    MakeBarrier(o, s.is_gate, s.clip_length);
    // A child of the barrier though placed in world coordinates, so it would follow if the
    // barrier's object were moved.
    MakeZone(s.name + "/zone", &o, s.zone, road_tags::kBarrier);
  }

  void BuildRailwayCrossing(const RailwayCrossingSpec& s) {
    if (!Claim(s.name, "railway crossing")) return;
    // The crossing's object is itself the main trigger zone, so the zone's position and yaw are
    // also the frame in which the lamps below are placed.
    GameObject& root = Make(s.name, nullptr, s.zone.position, s.zone.yaw);
    AddTrigger(root, s.zone.size);
    auto* crossing = root.AddComponent<CaleFerata>();
    crossing->simple = s.simple;
    crossing->target_train_pos = s.target_train_pos;
    MakeZone(s.name + "/start", &root, s.start_trigger, road_tags::kCaleferata);
    // The component wants the object rather than the collider, hence the step through
    // game_object().
    crossing->dont_cross0 =
        &MakeZone(s.name + "/stop0", &root, s.stop0, road_tags::kUntagged)->game_object();
    crossing->dont_cross1 =
        &MakeZone(s.name + "/stop1", &root, s.stop1, road_tags::kUntagged)->game_object();
    // Numbered from zero in list order, for instance "crossing/go0". The crossing keeps no link to
    // them; they are known by tag and by name.
    for (std::size_t i = 0; i < s.go_zones.size(); ++i)
      MakeZone(s.name + "/go" + std::to_string(i), &root, s.go_zones[i], road_tags::kCaleferataGo);

    GameObject& train = Make(s.name + "/train", &root, s.train_start, s.train_yaw);
    train.SetTag(road_tags::kTrain);
    auto* body = train.AddComponent<engine::RigidBody>();
    body->use_gravity = false;
    // Kinematic and without gravity, the train neither falls nor is pushed by what it hits; it
    // moves only when its position is set.
    body->SetKinematic(true);
    train.AddComponent<engine::BoxCollider>()->size = s.train_size;
    crossing->train = &train;
    // Starts at the train's own position and hangs under it, so the sound travels with the train.
    GameObject& noise = Make(s.name + "/train_noise", &train, s.train_start);
    crossing->train_sound = Sound(noise, "train", true);
    // Leaves only after the train and zones are complete, since a simple crossing needs those too.
    // Code that uses the links set below must allow for their absence here.
    if (s.simple) return;  // no barriers, bell or lamps

    // Built as booms, not gates, so they have no motor sound; their clips last two seconds.
    crossing->bariera0 = MakeBarrier(Make(s.name + "/barrier0", &root, s.barrier0), false, 2);
    crossing->bariera1 = MakeBarrier(Make(s.name + "/barrier1", &root, s.barrier1), false, 2);
    crossing->bell = Sound(Make(s.name + "/bell", &root, s.zone.position), "bell", true);
    crossing->halo_0 = &Lamp(root, "lamp0", {-0.4f, 3, 0}, {1, 0.1f, 0.1f});
    crossing->halo_1 = &Lamp(root, "lamp1", {0.4f, 3, 0}, {1, 0.1f, 0.1f});
  }

  void BuildPedestrianCrossing(const PedestrianCrossingSpec& s) {
    if (!Claim(s.name, "pedestrian crossing")) return;
    GameObject& root = Make(s.name, nullptr, s.crossing_area.position, s.crossing_area.yaw);
    auto* crossing = root.AddComponent<TrecerePietoni>();
    crossing->trigger_masini =
        MakeZone(s.name + "/area", &root, s.crossing_area, road_tags::kUntagged);
    crossing->trigger_om = MakeZone(s.name + "/rule", &root, s.rule_zone, road_tags::kUntagged);
    crossing->traffic_stop_0 = MakeZone(s.name + "/stop0", &root, s.stop0, road_tags::kUntagged);
    crossing->traffic_stop_1 = MakeZone(s.name + "/stop1", &root, s.stop1, road_tags::kUntagged);

    // Starts on the first point of the path, so the walker need not jump to it. An empty path puts
    // the walker at the world origin.
    GameObject& walker = Make(s.name + "/walker", &root, s.walk.empty() ? Vec3{} : s.walk[0]);
    auto* anim = walker.AddComponent<engine::Animator>();
    anim->Play("walk");
    auto* mover = walker.AddComponent<PathMover>();
    mover->points = s.walk;
    mover->speed = s.walk_speed;
    mover->pause_at_ends = s.pause_at_ends;
    // One body part: the ragdoll of a stand-in walker.
    GameObject& body = Make(s.name + "/walker/body", &walker, walker.transform().Position());
    body.SetTag(road_tags::kHumanTrecere);
    body.SetLayer(kTrafficLayer);
    auto* rb = body.AddComponent<engine::RigidBody>();
    rb->mass = 70;
    // While kinematic, the body goes where the walker carries it, and gravity and its mass have no
    // effect.
    rb->SetKinematic(true);
    auto* capsule = body.AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half the height, so the capsule stands on the object's origin instead of being sunk halfway
    // into the road.
    capsule->center = {0, 0.9f, 0};
    crossing->human = &walker;
    crossing->anim = anim;
    crossing->path_script = mover;
    crossing->main_human_collider = capsule;
  }

  template <class T>
  void BuildLampPost(const LampPostSpec& s, const char* kind) {
    if (!Claim(s.name, kind)) return;
    GameObject& o = Make(s.name, nullptr, s.position);
    auto* post = o.AddComponent<T>();
    // Halos stand in a row 0.3 apart at height 4: three of them lie at z = 0, 0.3 and 0.6. A count
    // of zero or less gives a post with none. T needs a `halos` list that takes object pointers.
    for (int i = 0; i < s.halos; ++i)
      post->halos.push_back(&Lamp(o, "halo" + std::to_string(i),
                                  {0, 4, 0.3f * static_cast<float>(i)}, {1, 0.9f, 0.6f}));
  }

  // The references are why a Builder must not be kept beyond the call that supplied them.
  engine::World& world_;
  const RoadNetworkSpec& spec_;
  RoadNetwork net_;
  engine::MeshRef lamp_mesh_;  // one mesh serves every lamp
};

}  // namespace

// The builder is a temporary that lives to the end of this statement, long enough for its result
// to be moved out.
RoadNetwork BuildRoadNetwork(engine::World& world, const RoadNetworkSpec& spec) {
  return Builder(world, spec).Build();
}

}  // namespace content
