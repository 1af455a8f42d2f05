// Trigger and collision pairs between event objects. After each step the pairs are read
// from Bullet's contact manifolds (exact shapes, not bounding boxes) and compared with the
// step before: a new trigger pair sends OnTriggerEntered to both sides, a trigger pair that
// ended sends OnTriggerLeft, and a new solid pair sends one OnCollision to each side with
// every contact point of the pair. Events are queued and delivered after the step, never
// from inside Bullet. When a collision object leaves the world between steps, the pairs it
// alone kept end at once, so the other side hears of it while the leaving object is still
// in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/collision.h"
#include "platform/game_object.h"
#include "platform/object.h"

class btCollisionObject;
class btDispatcher;
class btPersistentManifold;

namespace engine {

struct CollisionOwner;

class ContactPairs {
 public:
  // Reads the manifolds of the step just taken and queues the events it gives.
  void Update(btDispatcher& dispatcher);
  // `object` is being taken out of the world: pairs nothing else keeps end now, and the
  // trigger pairs among them queue their left events unless `quiet`.
  void ObjectRemoved(const btCollisionObject* object, bool quiet = false);
  // Delivers the queued events (re-entrant: events queued meanwhile are delivered too).
  void Flush();
  // Forgets every pair and event without delivering anything.
  void Clear();

  int TriggerPairCount() const;
  int CollisionPairCount() const;

 private:
  enum class PairKind : std::uint8_t { Trigger, Collision };
  struct Key {
    const GameObject* a;
    const GameObject* b;
    PairKind kind;
    bool operator==(const Key& o) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Pair {
    Key key;
    GameObject* a;  // the sides, in the order first met
    GameObject* b;
    bool live = true;
  };
  // One manifold of a pair this step.
  struct Source {
    int pair;
    const btPersistentManifold* manifold;
    const btCollisionObject* object0;
    const btCollisionObject* object1;
  };
  struct Set {
    std::vector<Pair> pairs;
    std::vector<Source> sources;
    std::unordered_map<Key, int, KeyHash> index;
    void Clear() {
      pairs.clear();
      sources.clear();
      if (!index.empty()) index.clear();  // clear() wipes every bucket even when empty
    }
    void Swap(Set& o) noexcept {
      pairs.swap(o.pairs);
      sources.swap(o.sources);
      index.swap(o.index);
    }
    int Find(const Key& key) const;
  };
  enum class EventKind : std::uint8_t { Entered, Left, Collided };
  struct Event {
    EventKind kind;
    Ref<GameObject> target;
    GameObject* other;  // valid while the event is queued (nothing is freed meanwhile)
    Ref<GameObject> other_ref;
    Collision collision;
  };

  static Key MakeKey(const GameObject* x, const GameObject* y, PairKind kind);
  void QueueCollision(const Pair& pair, int pair_index);
  Collision CollisionFor(const GameObject* receiver, int pair_index) const;
  void Deliver(Event& event);

  Set previous_;
  Set current_;
  std::vector<Event> events_;
  std::vector<bool> touching_;  // scratch of Update, by pair index
  std::vector<int> affected_;   // scratch of ObjectRemoved
  std::size_t next_event_ = 0;
  bool flushing_ = false;
};

}  // namespace engine
