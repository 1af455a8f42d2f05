// The inside of BulletPhysics: the Bullet world, the registry of the bodies and colliders
// and their Bullet objects, the pose syncing around each step, and the trigger and
// collision pairs found after it. Engine-private; it names Bullet types.
//
// Who owns what: PhysicsCore owns every Bullet object. A collider's PhysicsHandle is a
// ColliderEntry that exists while the collider is registered. A body's is a BodyEntry that
// lives as long as the component once it has been registered, so its btRigidBody keeps
// one address across disable/enable (vehicle actions keep it); while disabled it is only
// out of the dynamics world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/broadphase_index.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/transform_watch.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace engine {

class PhysicsCore;
struct BodyEntry;
struct ColliderEntry;

// Marks the collision objects our physics made (their user index 3), so objects other
// engine code adds to the world are told apart.
inline constexpr int kOurCollisionObject = 0x51524C4E;

// Contact perturbation of convex pairs (see PhysicsCore's constructor): iterations, and the
// number of points below which it runs.
inline constexpr int kPerturbationIterations = 3;
inline constexpr int kPerturbationThreshold = 3;

enum class MotionKind : std::uint8_t { Static, Kinematic, Dynamic };

// What each of our collision objects points to (its user pointer): the side it stands for
// in events and the facts the pair filter needs.
struct CollisionOwner {
  GameObject* event_object = nullptr;  // the body's object, or the collider's own
  BodyEntry* body = nullptr;           // the body it is or moves with
  ColliderEntry* collider = nullptr;   // the collider, for own-object colliders
  MotionKind motion = MotionKind::Static;
  bool trigger = false;
  bool solid_shape = true;  // false for a body with no solid collider
};

// Inline: the pair filter asks it of both sides of every broadphase overlap.
inline CollisionOwner* OwnerOf(const btCollisionObject* object) {
  if (!object || object->getUserIndex3() != kOurCollisionObject) return nullptr;
  return static_cast<CollisionOwner*>(object->getUserPointer());
}

struct PhysicsHandle {
  enum class Kind : std::uint8_t { Collider, Body };
  PhysicsHandle(PhysicsCore& c, Kind k) : core(&c), kind(k) {}
  virtual ~PhysicsHandle() = default;
  PhysicsHandle(const PhysicsHandle&) = delete;
  PhysicsHandle& operator=(const PhysicsHandle&) = delete;

  PhysicsCore* core;
  Kind kind;

  // The RigidBody state only the physics writes.
  static bool& KinematicOf(RigidBody& b) { return b.kinematic_; }
  static Vec3& CenterOfMassOf(RigidBody& b) { return b.center_of_mass_; }
  static Vec3& PlainVelocityOf(RigidBody& b) { return b.velocity_; }
  static Vec3& PlainAngularVelocityOf(RigidBody& b) { return b.angular_velocity_; }
};

struct ColliderEntry final : PhysicsHandle {
  explicit ColliderEntry(PhysicsCore& c, Collider& col)
      : PhysicsHandle(c, Kind::Collider), component(&col) {}
  ~ColliderEntry() override;

  Collider* component;
  BodyEntry* body = nullptr;  // null for a static collider
  // A triangle mesh's arrays, which Bullet reads in place (declared before the shape that
  // reads them, so they go after it).
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  std::unique_ptr<btCollisionShape> shape;
  // Static colliders and triggers have a collision object of their own; the solid
  // colliders of a body are children of the body's shape.
  std::unique_ptr<btCollisionObject> object;
  CollisionOwner owner;
  int child_index = -1;     // in the body's compound shape
  // The collider's frame in the body's centre-of-mass frame.
  btTransform local_frame = btTransform::getIdentity();
  // What the static pose was last synced from.
  TransformWatch watch;
  Vec3 synced_position;
  Quat synced_rotation;
  Vec3 synced_scale;
  int synced_layer = 0;
  bool built = false;            // false while waiting for its Bullet objects
  std::size_t list_index = 0;    // in PhysicsCore::colliders_
  std::size_t static_index = 0;  // in PhysicsCore::static_colliders_, for static ones
};

struct BodyEntry final : PhysicsHandle {
  explicit BodyEntry(PhysicsCore& c, RigidBody& b) : PhysicsHandle(c, Kind::Body), component(&b) {}
  ~BodyEntry() override;

  RigidBody* component;
  bool registered = false;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> own_shape;  // compound or empty; else a collider's
  std::vector<ColliderEntry*> solids;
  std::vector<ColliderEntry*> triggers;
  CollisionOwner owner;
  // The centre-of-mass frame in the object's frame (scaled). Identity until the shape is
  // built: the body first enters the broadphase with it, and a frame left unset made the
  // tree (and so the order of pairs) differ from run to run.
  btTransform com_offset = btTransform::getIdentity();
  // Settings as last applied, so field writes are noticed before the step.
  float mass = 0, drag = -1, angular_drag = -1;
  bool use_gravity = true, continuous_collision = false, never_sleep = false;
  bool kinematic = false;
  int layer = 0;
  // The Transform pose after the last write-back (or sync), to notice moves by the game.
  Vec3 synced_position;
  Quat synced_rotation;
  // Velocities before the step, for the relative velocity of new contacts.
  btVector3 pre_velocity{0, 0, 0};
  btVector3 pre_angular_velocity{0, 0, 0};
  btVector3 pre_com{0, 0, 0};
  std::size_t list_index = 0;   // in PhysicsCore::active_bodies_ while registered
  std::size_t entry_index = 0;  // in PhysicsCore::bodies_
};

struct BulletActionRegistration::Slot {
  PhysicsCore* core = nullptr;
  btActionInterface* action = nullptr;
  Ref<Component> owner;
  bool in_world = false;
};

class PhysicsCore {
 public:
  explicit PhysicsCore(World& world);
  ~PhysicsCore();
  PhysicsCore(const PhysicsCore&) = delete;
  PhysicsCore& operator=(const PhysicsCore&) = delete;

  World& GetWorld() const { return *world_; }
  btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
  btCollisionDispatcher* Dispatcher() const { return dispatcher_.get(); }
  const CountingBroadphase& Broadphase() const { return *broadphase_; }
  // The sphere overlaps' copy of the broadphase trees (no game code runs inside a query, so
  // it is never used by two at once).
  BroadphaseIndex& QueryIndex() { return query_index_; }
  const btDiscreteDynamicsWorld& Dynamics() const { return *dynamics_; }

  // --- registration (physics_registry.cpp; body shapes and settings in body_setup.cpp) ---
  // A collider joins at once but gets its Bullet objects from its settings only before the
  // next step or query (FlushPending), so settings written right after AddComponent count.
  // A `quiet` unregistration (a component's destructor) sends no events: its object may
  // be half gone.
  void RegisterCollider(Collider& collider);
  void FlushPending();
  void UnregisterCollider(Collider& collider, bool quiet = false);
  void RebuildCollider(Collider& collider);
  void RegisterBody(RigidBody& body);
  void UnregisterBody(RigidBody& body, bool quiet = false);
  // The body component is going away: its entry (and Bullet body) goes too.
  void ForgetBody(RigidBody& body);
  void RegisterExisting();
  void ApplyKinematic(BodyEntry& body);
  void RebuildBodyShape(BodyEntry& body);
  void ApplyBodySettings(BodyEntry& body, bool force);
  void Teleport(BodyEntry& body, const Vec3& position, const Quat& rotation);
  int BodyCount() const { return static_cast<int>(active_bodies_.size()); }
  int ColliderCount() {
    FlushPending();
    return static_cast<int>(colliders_.size());
  }

  // --- stepping (physics_step.cpp) ---
  void Step(float dt);
  void DeliverEvents() { pairs_.Flush(); }
  const ContactPairs& Pairs() const { return pairs_; }

  void SetGravity(const btVector3& g);

  // --- layers ---
  int FilterMask(int layer) const { return static_cast<int>(layer_masks_[Layer(layer)]); }
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // --- actions ---
  BulletActionRegistration AddAction(Component& owner, btActionInterface* action);
  void RemoveAction(BulletActionRegistration::Slot& slot);

  // Wakes the sleeping bodies whose bounds touch the box (a static collider moved or
  // went away beneath them).
  void WakeBodiesIn(const btVector3& aabb_min, const btVector3& aabb_max);

 private:
  // Events that registry changes cause are delivered once the outermost change is done,
  // so no game code runs while the registry is half updated.
  class Scope {
   public:
    explicit Scope(PhysicsCore& core) : core_(core) { ++core_.scope_depth_; }
    ~Scope() {
      if (--core_.scope_depth_ == 0 && !core_.stepping_) core_.pairs_.Flush();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    PhysicsCore& core_;
  };

  static int Layer(int layer) { return layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
  bool AddCollider(Collider& collider, bool rebuild_body);
  bool BuildCollider(ColliderEntry& entry, bool rebuild_body);
  void RemoveCollider(ColliderEntry& entry, bool quiet, bool rebuild_body);
  void AddOwnObject(ColliderEntry& entry);
  void RemoveOwnObject(ColliderEntry& entry, bool quiet);
  void DropCollider(ColliderEntry& entry);
  BodyEntry* NearestRegisteredBody(const Collider& collider) const;
  void PlaceOwnObject(ColliderEntry& entry);
  // False when the new settings make no shape: the collider is dropped (error logged).
  bool ReshapeInPlace(ColliderEntry& entry);
  void UpdateMassProps(BodyEntry& body);
  void ApplyContinuousCollision(BodyEntry& body);
  void ApplyFilter(btCollisionObject& object, int layer, bool solid);
  void SetBodyPoseFromTransform(BodyEntry& body);
  void SyncBeforeStep();
  bool SyncStatic(ColliderEntry& entry);  // false when it dropped out
  void WriteBackAfterStep();
  void WriteBack(BodyEntry& body);
  void MoveAttachedTriggers(BodyEntry& body);
  void PruneActions();

  World* world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> box_triangle_;  // see box_triangle.h
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<CountingBroadphase> broadphase_;
  BroadphaseIndex query_index_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> pair_filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  std::array<std::uint32_t, 32> layer_masks_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<ColliderEntry*> static_colliders_;    // own objects following their Transform
  std::vector<ColliderEntry*> pending_;             // registered, not yet built
  std::vector<std::unique_ptr<BodyEntry>> bodies_;  // every body entry, registered or not
  std::vector<BodyEntry*> active_bodies_;
  std::vector<std::pair<int, BodyEntry*>> parented_;  // scratch of WriteBackAfterStep
  std::vector<std::shared_ptr<BulletActionRegistration::Slot>> actions_;
  ContactPairs pairs_;
  int scope_depth_ = 0;
  bool stepping_ = false;  // events wait for DeliverEvents
};

// The entry behind a component's handle when the handle is its own. A copy of a component
// (World::Clone, templates, pools) starts out with its original's handle; the non-const
// forms drop such a handle, so the copy registers as itself and never reaches into the
// original's entry.
inline ColliderEntry* OwnEntry(Collider& c) {
  auto* entry = static_cast<ColliderEntry*>(c.handle);
  if (entry && entry->component != &c) c.handle = entry = nullptr;
  return entry;
}
inline const ColliderEntry* OwnEntry(const Collider& c) {
  const auto* entry = static_cast<const ColliderEntry*>(c.handle);
  return entry && entry->component == &c ? entry : nullptr;
}
inline BodyEntry* OwnEntry(RigidBody& b) {
  auto* entry = static_cast<BodyEntry*>(b.handle);
  if (entry && entry->component != &b) b.handle = entry = nullptr;
  return entry;
}
inline const BodyEntry* OwnEntry(const RigidBody& b) {
  const auto* entry = static_cast<const BodyEntry*>(b.handle);
  return entry && entry->component == &b ? entry : nullptr;
}

// The physics of the world a component lives in, or null.
PhysicsCore* CoreOf(World& world);

// Conversions between our math types and Bullet's.
inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine
