// The Bullet world of the physics: its construction and teardown, the pair filter that
// maps our layers and trigger rules onto Bullet's broadphase, the layer matrix, and the
// actions other engine packages step with the world.
#include "engine/physics/physics_core.h"

#include <algorithm>

#include "engine/physics/box_triangle.h"
#include "engine/physics/bullet_physics.h"
#include "platform/log.h"

namespace engine {

namespace {

// Decides which broadphase pairs become contact pairs: the layer matrix (through the
// group/mask of the proxies), never two triggers, never a side with itself, triggers only
// with something that belongs to a body, solids only when one side is dynamic.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    const CollisionOwner* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const CollisionOwner* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;  // someone else's object: Bullet's usual rule
    return PairAllowed(*a, *b);
  }

  static bool PairAllowed(const CollisionOwner& a, const CollisionOwner& b) {
    if (a.event_object == b.event_object) return false;
    if (a.trigger && b.trigger) return false;
    if (a.trigger || b.trigger)
      return a.motion != MotionKind::Static || b.motion != MotionKind::Static;
    return a.motion == MotionKind::Dynamic || b.motion == MotionKind::Dynamic;
  }
};

// A dispatcher whose list of contact manifolds keeps the order they were made in. Bullet's
// own removes a manifold by moving the last one into its place, so the list's order
// follows the order pairs are dropped in, which follows the broadphase tree, whose shape
// Bullet tunes by comparing node addresses. The solver walks the manifolds of an island in
// list order, and our contact events follow it too, so with Bullet's own removal the same
// run gave different results from one address layout to the next.
class OrderKeepingDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void releaseManifold(btPersistentManifold* manifold) override {
    const int at = manifold->m_index1a;
    const int last = m_manifoldsPtr.size() - 1;
    if (at >= 0 && at < last && m_manifoldsPtr[at] == manifold) {
      for (int i = at; i < last; ++i) {
        m_manifoldsPtr[i] = m_manifoldsPtr[i + 1];
        m_manifoldsPtr[i]->m_index1a = i;
      }
      m_manifoldsPtr[last] = manifold;
      manifold->m_index1a = last;
    }
    btCollisionDispatcher::releaseManifold(manifold);  // now the last: nothing else moves
  }
};

}  // namespace

PhysicsCore* CoreOf(World& world) {
  BulletPhysics* physics = BulletPhysicsOf(world);
  return physics ? &physics->Core() : nullptr;
}

PhysicsCore::PhysicsCore(World& world) : world_(&world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  // Convex shapes against triangles get several contact points from their first touch (by
  // perturbing the query) instead of one per step, so a crate landing on a road mesh lands
  // flat instead of tipping on its first corner. Bullet's face-clipping alternative
  // (m_enableSatConvex) does the same at twenty times the cost on a city mesh.
  config_->setConvexConvexMultipointIterations(kPerturbationIterations, kPerturbationThreshold);
  dispatcher_ = std::make_unique<OrderKeepingDispatcher>(config_.get());
  // A box passes over the mesh triangles out of its reach (see box_triangle.h).
  box_triangle_ = std::make_unique<BoxTriangleCreateFunc>(
      config_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                           box_triangle_.get());
  broadphase_ = std::make_unique<CountingBroadphase>();
  // Every step drops every pair whose boxes came apart, not a tenth of the list from a
  // rolling start: which stale pairs went first depended on the list's order (see above).
  broadphase_->m_cupdates = 100;
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), config_.get());
  pair_filter_ = std::make_unique<PairFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(pair_filter_.get());
  dynamics_->setGravity(btVector3(0, -9.81f, 0));
  // Static objects sleep and are re-bounded only when they move (see SyncBeforeStep), so a
  // city of static colliders costs nothing per step.
  dynamics_->setForceUpdateAllAabbs(false);
  // Pairs are processed (and their manifolds made) in the order of their objects' ids, and
  // the manifolds of an island are solved in that order, instead of in the pair list's
  // order, which depends on memory addresses (see OrderKeepingDispatcher).
  dynamics_->getDispatchInfo().m_deterministicOverlappingPairs = true;

  layer_masks_.fill(0xFFFFFFFFu);
}

PhysicsCore::~PhysicsCore() {
  pairs_.Clear();
  for (auto& slot : actions_) {
    if (slot->in_world) dynamics_->removeAction(slot->action);
    slot->core = nullptr;
  }
  actions_.clear();
  // Components may outlive the physics: leave them unregistered, with their state.
  for (auto& entry : colliders_) {
    entry->component->handle = nullptr;
    if (entry->object) dynamics_->removeCollisionObject(entry->object.get());
  }
  for (auto& body : bodies_) {
    RigidBody& component = *body->component;
    if (body->registered) {
      PhysicsHandle::PlainVelocityOf(component) = FromBt(body->body->getLinearVelocity());
      PhysicsHandle::PlainAngularVelocityOf(component) = FromBt(body->body->getAngularVelocity());
      dynamics_->removeRigidBody(body->body.get());
    }
    component.handle = nullptr;
  }
  // Bodies go before the colliders whose shapes they may use.
  bodies_.clear();
  colliders_.clear();
  dynamics_.reset();
}

// --- layers ---

void PhysicsCore::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::Error("SetLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    layer_masks_[a] |= LayerBit(b);
    layer_masks_[b] |= LayerBit(a);
  } else {
    layer_masks_[a] &= ~LayerBit(b);
    layer_masks_[b] &= ~LayerBit(a);
  }
  // New masks for every object, and fresh broadphase pairs under them.
  btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* object = objects[i];
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    const CollisionOwner* owner = OwnerOf(object);
    if (!proxy || !owner) continue;
    const int layer =
        owner->collider ? owner->collider->component->game_object().Layer() : owner->body->layer;
    ApplyFilter(*object, layer, owner->solid_shape);
    object->activate(true);
  }
}

bool PhysicsCore::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layer_masks_[a] & LayerBit(b)) != 0;
}

void PhysicsCore::ApplyFilter(btCollisionObject& object, int layer, bool solid) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  const int group = solid ? CollisionFilterGroup(Layer(layer)) : 0;
  const int mask = solid ? FilterMask(layer) : 0;
  if (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return;
  proxy->m_collisionFilterGroup = group;
  proxy->m_collisionFilterMask = mask;
  // Existing pairs were made under the old filter; a new proxy is paired afresh. Contact
  // pairs that the new filter ends are found ended by the next step.
  dynamics_->refreshBroadphaseProxy(&object);
}

// --- actions ---

BulletActionRegistration PhysicsCore::AddAction(Component& owner, btActionInterface* action) {
  auto slot = std::make_shared<BulletActionRegistration::Slot>();
  slot->core = this;
  slot->action = action;
  slot->owner = Ref<Component>(&owner);
  if (owner.IsActiveAndEnabled()) {
    dynamics_->addAction(action);
    slot->in_world = true;
  }
  actions_.push_back(slot);
  return BulletActionRegistration(slot);
}

void PhysicsCore::RemoveAction(BulletActionRegistration::Slot& slot) {
  if (slot.in_world) dynamics_->removeAction(slot.action);
  slot.in_world = false;
  slot.core = nullptr;
  actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                [&](const auto& s) { return s.get() == &slot; }),
                 actions_.end());
}

void PhysicsCore::PruneActions() {
  for (std::size_t i = 0; i < actions_.size();) {
    BulletActionRegistration::Slot& slot = *actions_[i];
    Component* owner = slot.owner.get();
    if (!owner) {
      if (slot.in_world) dynamics_->removeAction(slot.action);
      slot.core = nullptr;
      actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const bool run = owner->IsActiveAndEnabled();
    if (run && !slot.in_world) dynamics_->addAction(slot.action);
    if (!run && slot.in_world) dynamics_->removeAction(slot.action);
    slot.in_world = run;
    ++i;
  }
}

// --- waking ---

void PhysicsCore::WakeBodiesIn(const btVector3& aabb_min, const btVector3& aabb_max) {
  struct Waker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      const CollisionOwner* owner = OwnerOf(object);
      if (owner && owner->motion == MotionKind::Dynamic && !object->isActive())
        object->activate(true);
      return true;
    }
  } waker;
  broadphase_->aabbTest(aabb_min, aabb_max, waker);
}

void BulletActionRegistration::Reset() {
  if (auto slot = slot_.lock()) {
    if (slot->core) slot->core->RemoveAction(*slot);
  }
  slot_.reset();
}

}  // namespace engine
