// The broadphase of the physics, and a flat copy of its two trees for the sphere overlaps.
//
// A sphere overlap takes its candidates in the order Bullet's own aabbTest names them (the
// dynamic tree, then the fixed one, each depth first with the second child first): the
// traffic's queries were built and tuned on that order. Walking Bullet's trees costs about a
// cache miss a node, and the traffic asks thousands of wide queries a second, most of them
// for one layer. So the broadphase counts the changes of each tree, and the queries walk a
// copy of the trees laid out in that same order in one array, each node knowing the layers
// (and the layers of solid, non-trigger objects) beneath it; for each filter asked, that copy
// is cut down to the leaves the filter accepts, still in order. A tree's copy is made again
// at the first query after it changed (the dynamic one about once a step), its cuts at the
// first query with their filter.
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
// broadphase only through these (optimize and setAabbForceUpdate, not virtual, are not
// counted: nothing of ours calls them).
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
  // anyway, and here they are not even walked past. Groups and contact response are read
  // when the copy is made; the physics changes them only together with a new proxy
  // (ApplyFilter, ReshapeInPlace), which counts as a change.
  template <class Visit>
  void Each(const CountingBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
            std::uint32_t groups, bool triggers, Visit&& visit) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (int set = 0; set < 2; ++set) {
      Tree& tree = trees_[set];
      if (!tree.built || tree.revision != broadphase.Revision(set))
        Rebuild(tree, broadphase.m_sets[set], broadphase.Revision(set));
      const std::vector<Node>& nodes = ViewOf(tree, groups, triggers).nodes;
      const std::size_t count = nodes.size();
      for (std::size_t i = 0; i < count;) {
        const Node& node = nodes[i];
        if (!Intersect(node.volume, bounds)) {
          i = node.skip;
          continue;
        }
        if (node.proxy) visit(node.proxy);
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

  // A tree cut down to what one filter accepts: its accepted leaves in the same order, under
  // those of its inner nodes that part two subtrees holding any (a node over one subtree only
  // would test a box holding that subtree's own, and so decide nothing).
  struct View {
    std::uint32_t groups = 0;
    bool triggers = false;
    std::uint64_t generation = 0;  // of the tree it was cut from
    std::vector<Node> nodes;
  };
  // The traffic asks with a handful of filters; more than this many and the oldest goes.
  static constexpr std::size_t kViews = 8;

  struct Tree {
    std::vector<Node> nodes;  // the whole tree, every node in aabbTest's order
    std::uint64_t revision = 0;
    std::uint64_t generation = 0;  // counts the rebuilds
    bool built = false;
    std::vector<View> views;
    std::size_t next_view = 0;  // the one to replace when all are taken
  };

  void Rebuild(Tree& tree, const btDbvt& set, std::uint64_t revision);
  View& ViewOf(Tree& tree, std::uint32_t groups, bool triggers);
  void Cut(const Tree& tree, View& view, std::uint32_t at);

  Tree trees_[2];
  std::vector<std::uint32_t> parents_;                              // scratch of Rebuild
  std::vector<std::pair<const btDbvtNode*, std::uint32_t>> stack_;  // scratch: node, parent
};

}  // namespace engine
