/*
 * Turns Bullet's contact manifolds into events between game objects. Update rebuilds the current
 * set of pairs after a step, compares it with the previous set and queues what began or ended;
 * ObjectRemoved ends pairs between steps, and Flush hands the queue to the components. A pair is
 * keyed by its two event objects and its kind, so several manifolds between the same two sides
 * fold into one pair, each kept as a source. Manifold pointers are read only inside Update,
 * because Bullet may reuse or release them later.
 */
#include "engine/physics/contact_pairs.h"

#include <btBulletCollisionCommon.h>

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/physics/physics_core.h"
#include "platform/log.h"

namespace engine {

namespace {

// A new pair needs a contact point at or inside the surface; a pair already touching
// lasts while Bullet keeps any point (within its contact breaking distance), so a resting
// body's jitter round zero does not read as separating and touching again.
constexpr btScalar kTouchDistance = btScalar(0.001);

bool Touching(const btPersistentManifold& m) {
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() <= kTouchDistance) return true;
  return false;
}

// Velocity of the body at a point, from the values recorded in its pre_ fields: with no linear
// velocity and a spin of (0, 2, 0), a point 1 along x from the centre of mass moves at (0, 0, -2).
btVector3 PointVelocity(const CollisionOwner& side, const btVector3& point) {
  if (!side.body || side.motion == MotionKind::Static) return btVector3(0, 0, 0);
  const BodyEntry& b = *side.body;
  return b.pre_velocity + b.pre_angular_velocity.cross(point - b.pre_com);
}

}  // namespace

std::size_t ContactPairs::KeyHash::operator()(const Key& k) const {
  const std::size_t a = std::hash<const void*>()(k.a);
  const std::size_t b = std::hash<const void*>()(k.b);
  return a ^ (b * 0x9E3779B97F4A7C15ull) ^ static_cast<std::size_t>(k.kind);
}

// Gives -1 for a dead pair as well as an unknown one, so a pair that ended counts as new when it
// touches again.
int ContactPairs::Set::Find(const Key& key) const {
  auto it = index.find(key);
  if (it == index.end() || !pairs[static_cast<std::size_t>(it->second)].live) return -1;
  return it->second;
}

// Orders the sides so that both ways round give one key; std::less is used because a plain < on
// unrelated pointers has no guaranteed order.
ContactPairs::Key ContactPairs::MakeKey(const GameObject* x, const GameObject* y, PairKind kind) {
  return std::less<const GameObject*>()(x, y) ? Key{x, y, kind} : Key{y, x, kind};
}

void ContactPairs::Update(btDispatcher& dispatcher) {
  const int count = dispatcher.getNumManifolds();
  // Pairs left in current_ without any manifold still have to be ended below, so an empty
  // dispatcher alone is no reason to leave.
  if (count == 0 && current_.pairs.empty() && previous_.pairs.empty()) return;
  previous_.Swap(current_);
  current_.Clear();
  // Pairs met this step, with whether any of their manifolds touches.
  std::vector<bool>& touching = touching_;
  touching.clear();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const CollisionOwner* w0 = OwnerOf(m->getBody0());
    const CollisionOwner* w1 = OwnerOf(m->getBody1());
    if (!w0 || !w1 || w0->event_object == w1->event_object) continue;
    PairKind kind;
    // These rules match PairFilter::PairAllowed in physics_core.cpp; change the two together.
    if (w0->trigger || w1->trigger) {
      if (w0->trigger && w1->trigger) continue;
      if (w0->motion == MotionKind::Static && w1->motion == MotionKind::Static) continue;
      kind = PairKind::Trigger;
    } else {
      if (w0->motion != MotionKind::Dynamic && w1->motion != MotionKind::Dynamic) continue;
      kind = PairKind::Collision;
    }
    const Key key = MakeKey(w0->event_object, w1->event_object, kind);
    auto [it, added] = current_.index.try_emplace(key, static_cast<int>(current_.pairs.size()));
    if (added) {
      current_.pairs.push_back({key, w0->event_object, w1->event_object, true});
      // Starting as true for a pair that was live last step is what makes it last on any contact
      // point. With a single point at distance 0.01, an old pair goes on while a new one stays
      // dead. The entry must be pushed together with its pair, since both lists share an index.
      touching.push_back(previous_.Find(key) >= 0);
    }
    const int pair = it->second;
    if (!touching[static_cast<std::size_t>(pair)] && Touching(*m))
      touching[static_cast<std::size_t>(pair)] = true;
    current_.sources.push_back({pair, m, m->getBody0(), m->getBody1()});
  }
  // Pairs that do not touch are marked dead, not erased, because sources and index refer to pairs
  // by position.
  for (std::size_t p = 0; p < current_.pairs.size(); ++p)
    if (!touching[p]) current_.pairs[p].live = false;

  // Ended trigger pairs first, so a body moving from one zone into the next leaves first.
  for (const Pair& old : previous_.pairs) {
    // Only trigger pairs report their end. Pairs already ended by ObjectRemoved are not live, so
    // they send no second left event.
    if (!old.live || old.key.kind != PairKind::Trigger || current_.Find(old.key) >= 0) continue;
    events_.push_back({EventKind::Left, Ref<GameObject>(old.a), old.b, Ref<GameObject>(old.b), {}});
    events_.push_back({EventKind::Left, Ref<GameObject>(old.b), old.a, Ref<GameObject>(old.a), {}});
  }
  for (std::size_t p = 0; p < current_.pairs.size(); ++p) {
    const Pair& pair = current_.pairs[p];
    if (!pair.live || previous_.Find(pair.key) >= 0) continue;
    if (pair.key.kind == PairKind::Trigger) {
      events_.push_back(
          {EventKind::Entered, Ref<GameObject>(pair.a), pair.b, Ref<GameObject>(pair.b), {}});
      events_.push_back(
          {EventKind::Entered, Ref<GameObject>(pair.b), pair.a, Ref<GameObject>(pair.a), {}});
    } else {
      QueueCollision(pair, static_cast<int>(p));
    }
  }
}

// Each side gets its own Collision, since normals and relative velocity depend on the receiver.
// They are built now, while the manifolds still hold this step's points.
void ContactPairs::QueueCollision(const Pair& pair, int pair_index) {
  events_.push_back({EventKind::Collided, Ref<GameObject>(pair.a), pair.b, Ref<GameObject>(pair.b),
                     CollisionFor(pair.a, pair_index)});
  events_.push_back({EventKind::Collided, Ref<GameObject>(pair.b), pair.a, Ref<GameObject>(pair.a),
                     CollisionFor(pair.b, pair_index)});
}

Collision ContactPairs::CollisionFor(const GameObject* receiver, int pair_index) const {
  Collision c;
  btVector3 sum(0, 0, 0);
  const CollisionOwner* mine = nullptr;
  const CollisionOwner* theirs = nullptr;
  for (const Source& s : current_.sources) {
    if (s.pair != pair_index) continue;
    const CollisionOwner* w0 = OwnerOf(s.object0);
    const CollisionOwner* w1 = OwnerOf(s.object1);
    // Worked out for each manifold, as Bullet may order the two sides differently from one to the
    // next.
    const bool receiver_is_0 = w0->event_object == receiver;
    if (!mine) {
      mine = receiver_is_0 ? w0 : w1;
      theirs = receiver_is_0 ? w1 : w0;
    }
    for (int i = 0; i < s.manifold->getNumContacts(); ++i) {
      const btManifoldPoint& p = s.manifold->getContactPoint(i);
      // Bullet's normal points from body 1 towards body 0.
      const btVector3 normal = receiver_is_0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      const btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5);
      c.contacts.push_back({FromBt(point), FromBt(normal), p.getDistance()});
      c.impulse += p.getAppliedImpulse();
      sum += point;
    }
  }
  if (mine && !c.contacts.empty()) {
    // The other side's velocity as seen from this one, at the contacts, before the step
    // resolved them: positive along the normal when the other was coming at this side.
    const btVector3 centre = sum / static_cast<btScalar>(c.contacts.size());
    // A still floor hit by a crate falling at 5 gets (0, -5, 0) with normal (0, -1, 0); the crate
    // gets (0, 5, 0) with normal (0, 1, 0). Both products are +5.
    c.relative_velocity = FromBt(PointVelocity(*theirs, centre) - PointVelocity(*mine, centre));
  }
  return c;
}

void ContactPairs::ObjectRemoved(const btCollisionObject* object, bool quiet) {
  std::vector<int>& affected = affected_;
  affected.clear();
  for (Source& s : current_.sources) {
    if (s.pair < 0 || (s.object0 != object && s.object1 != object)) continue;
    // The same pair may be listed several times; once it has ended, the live check below skips the
    // repeats.
    affected.push_back(s.pair);
    s.pair = -1;
  }
  for (int p : affected) {
    Pair& pair = current_.pairs[static_cast<std::size_t>(p)];
    if (!pair.live) continue;
    bool kept = false;
    for (const Source& s : current_.sources)
      if (s.pair == p) {
        kept = true;
        break;
      }
    if (kept) continue;
    // Ends the pair even when quiet, so the next Update neither reports its end nor takes a
    // renewed touch for a lasting one.
    pair.live = false;
    if (quiet || pair.key.kind != PairKind::Trigger) continue;
    events_.push_back(
        {EventKind::Left, Ref<GameObject>(pair.a), pair.b, Ref<GameObject>(pair.b), {}});
    events_.push_back(
        {EventKind::Left, Ref<GameObject>(pair.b), pair.a, Ref<GameObject>(pair.a), {}});
  }
}

void ContactPairs::Flush() {
  // A Flush called from a handler returns here, and the outer loop delivers whatever was queued.
  if (flushing_ || events_.empty()) return;
  flushing_ = true;
  // Handlers may queue more (a zone switched off by a handler sends its left events).
  while (next_event_ < events_.size()) {
    // Moved out, and the index advanced, before delivery, because a handler that queues events can
    // reallocate the vector.
    Event event = std::move(events_[next_event_++]);
    Deliver(event);
  }
  events_.clear();
  next_event_ = 0;
  flushing_ = false;
}

void ContactPairs::Deliver(Event& event) {
  GameObject* target = event.target.get();
  // An object on its way out (destroyed this frame) hears nothing more.
  if (!target || target->IsDestroyRequested()) return;
  // Enter and collision events need both sides still there; a left event also goes out
  // about a side being destroyed (still in memory until the frame ends).
  if (event.kind != EventKind::Left && !event.other_ref) return;
  // A snapshot of references, because handlers may add or destroy components; one added meanwhile
  // does not hear this event, and a destroyed one reads as null.
  std::vector<Ref<Component>> components;
  components.reserve(static_cast<std::size_t>(target->ComponentCount()));
  for (int i = 0; i < target->ComponentCount(); ++i)
    components.emplace_back(target->ComponentAt(i));
  if (event.kind == EventKind::Collided) event.collision.other = event.other;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();
    // Checked again for each component, since an earlier handler may have disabled this one.
    if (!c || c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
    try {
      switch (event.kind) {
        case EventKind::Entered:
          c->OnTriggerEntered(*event.other);
          break;
        case EventKind::Left:
          c->OnTriggerLeft(*event.other);
          break;
        case EventKind::Collided:
          c->OnCollision(event.collision);
          break;
      }
    } catch (const std::exception& e) {
      const Component& thrower = *c;
      log::Error(std::string("Exception in ") + typeid(thrower).name() + " of '" + target->Name() +
                 "' during a physics event: " + e.what());
    }
  }
}

// Leaves flushing_ alone: when called from a handler, the emptied queue ends the running Flush,
// which resets the flag itself. Objects still in contact count as new pairs at the next Update.
void ContactPairs::Clear() {
  previous_.Clear();
  current_.Clear();
  events_.clear();
  next_event_ = 0;
}

int ContactPairs::TriggerPairCount() const {
  int n = 0;
  // Ended pairs stay in the list until it is rebuilt, so live has to be checked too.
  for (const Pair& p : current_.pairs) n += p.live && p.key.kind == PairKind::Trigger;
  return n;
}

int ContactPairs::CollisionPairCount() const {
  int n = 0;
  for (const Pair& p : current_.pairs) n += p.live && p.key.kind == PairKind::Collision;
  return n;
}

}  // namespace engine
