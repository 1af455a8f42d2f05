// Rigid bodies, colliders, trigger zones, collision events and scene queries.
//
// A collider belongs to the nearest RigidBody on its object or its parents; a collider
// with no body is static (it may still be moved by its Transform, e.g. a barrier arm).
// Dynamic bodies write their pose back to their Transform after each physics step;
// kinematic bodies and static colliders follow their Transform.
//
// Events: a trigger collider sends OnTriggerEntered / OnTriggerLeft to the components of
// both objects involved (the zone's and the other collider's body object). An object that
// stays inside gets no repeated event; deactivating or destroying either side sends the
// left event. A new contact pair between two solid colliders sends one OnCollision to
// each side, with every contact point of that step.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class GameObject;
class RigidBody;
class Collider;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t LayerBit(int layer) { return 1u << layer; }

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's object
  RigidBody* body = nullptr;     // the body the collider belongs to, if any
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Opaque link between a component and the physics implementation.
struct PhysicsHandle;

class Collider : public Component {
 public:
  bool is_trigger = false;
  Vec3 center;  // offset in the object's local frame
  float friction = 0.6f;
  float restitution = 0.0f;

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  // Call after changing the shape or the trigger flag of an enabled collider.
  void Rebuild();
  RigidBody* AttachedBody() const;

  PhysicsHandle* handle = nullptr;  // owned by the physics implementation
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, along `direction`
  int direction = 1;    // 0 x, 1 y, 2 z
};

// A static triangle mesh (roads, terrain, buildings) in the object's local frame.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
};

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;           // linear damping per second
  float angular_drag = 0.05f;  // angular damping per second
  bool use_gravity = true;
  bool continuous_collision = false;  // for fast bodies
  bool never_sleep = false;           // vehicles keep simulating when still

  ~RigidBody() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  void SetMass(float m);
  void SetDrag(float d);

  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const;  // radians per second, world frame
  void SetAngularVelocity(const Vec3& w);
  Vec3 PointVelocity(const Vec3& world_point) const;
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& f, const Vec3& world_point,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  // Moves the body (and its Transform) at once, without sweeping.
  void Teleport(const Vec3& position, const Quat& rotation);
  // Centre of mass offset in the object's local frame.
  void SetCenterOfMass(const Vec3& local);
  Vec3 CenterOfMass() const { return center_of_mass_; }

  PhysicsHandle* handle = nullptr;  // owned by the physics implementation

 private:
  bool kinematic_ = false;
  Vec3 center_of_mass_;
  // The velocities while the body is not simulated (no physics installed, or disabled).
  Vec3 velocity_;
  Vec3 angular_velocity_;
  friend struct PhysicsHandle;
};

// The scene queries and settings of the installed physics.
class PhysicsScene {
 public:
  virtual ~PhysicsScene() = default;

  // The nearest hit along the ray within `max_distance`; triggers only when asked.
  virtual bool Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                       RaycastHit& hit, std::uint32_t layer_mask = kAllLayers,
                       bool hit_triggers = false) const = 0;
  virtual std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                             float max_distance,
                                             std::uint32_t layer_mask = kAllLayers,
                                             bool hit_triggers = false) const = 0;
  // Colliders whose shape overlaps the sphere (exact, not by bounding boxes).
  virtual std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                               std::uint32_t layer_mask = kAllLayers,
                                               bool hit_triggers = false) const = 0;

  // Whether colliders on the two layers touch (and trigger each other). All pairs do
  // unless switched off here.
  virtual void SetLayerCollision(int layer_a, int layer_b, bool collide) = 0;
  virtual bool LayersCollide(int layer_a, int layer_b) const = 0;

  virtual Vec3 Gravity() const = 0;
  virtual void SetGravity(const Vec3& g) = 0;
};

}  // namespace engine
