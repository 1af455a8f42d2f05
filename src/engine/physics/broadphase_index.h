// The broadphase of the physics, and a flat copy of its two trees for the sphere overlaps.
//
// A sphere overlap takes its candidates in the order Bullet's own aabbTest names them (the
// dynamic tree, then the fixed one, each depth first with the second child first): the
// traffic's queries were built and tuned on that order. Walking Bullet's trees costs about a
// cache miss a node, and the traffic asks thousands of wide queries a second, most of them
// for one layer. So the broadphase counts its changes, and the queries walk a copy of the
// trees laid out in that same order in one array, each node knowing the layers (and the
// layers of solid, non-trigger objects) beneath it, so that a subtree holding nothing the
// query accepts is skipped whole. The copy is made again at the first query after a change:
// about once a step, a walk over every node.
//
// Engine-private; it names Bullet types.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Bullet's two-tree broadphase, counting the changes of each tree: proxies made, destroyed
// or moved out of their tree box, the step's pair update (which rebalances the trees and
// moves resting proxies to the fixed tree), a reset. The collision world reaches the
// broadphase only through these.
class CountingBroadphase final : public btDbvtBroadphase {
 public:
  std::uint64_t Revision(int set) const { return revisions_[set]; }

  btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max,
                                 int shape_type, void* user, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void resetPool(btDispatcher* dispatcher) override;

 private:
  std::uint64_t revisions_[2] = {0, 0};
};

class BroadphaseIndex {
 public:
  // Calls visit(proxy) for every proxy whose tree box meets [lo, hi], in aabbTest's order,
  // leaving out only proxies whose collision filter group is outside `groups` (and, unless
  // `triggers`, those without contact response): the caller's own filter turns those away
  // anyway, and here whole subtrees of them are passed over.
  template <class Visit>
  void Each(const CountingBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
            std::uint32_t groups, bool triggers, Visit&& visit) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (int set = 0; set < 2; ++set) {
      Tree& tree = trees_[set];
      if (!tree.built || tree.revision != broadphase.Revision(set))
        Rebuild(tree, broadphase.m_sets[set], broadphase.Revision(set));
      const std::size_t count = tree.nodes.size();
      for (std::size_t i = 0; i < count;) {
        const Node& node = tree.nodes[i];
        if (((triggers ? node.groups : node.solid_groups) & groups) == 0 ||
            !Intersect(node.volume, bounds)) {
          i = node.skip;
          continue;
        }
        if (node.proxy) visit(static_cast<const btBroadphaseProxy*>(node.proxy));
        ++i;
      }
    }
  }

 private:
  struct Node {
    btDbvtVolume volume;
    const btBroadphaseProxy* proxy;  // null for an inner node
    std::uint32_t groups;            // every filter group in the subtree
    std::uint32_t solid_groups;      // those of objects with contact response
    std::uint32_t skip;              // the index just past the subtree
  };

  struct Tree {
    std::vector<Node> nodes;
    std::uint64_t revision = 0;
    bool built = false;
  };

  void Rebuild(Tree& tree, const btDbvt& set, std::uint64_t revision);

  Tree trees_[2];
  std::vector<std::uint32_t> parents_;                              // scratch of Rebuild
  std::vector<std::pair<const btDbvtNode*, std::uint32_t>> stack_;  // scratch: node, parent
};

}  // namespace engine
