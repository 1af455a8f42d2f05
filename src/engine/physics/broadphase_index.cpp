#include "engine/physics/broadphase_index.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

namespace {

constexpr int kDynamicSet = btDbvtBroadphase::DYNAMIC_SET;
constexpr int kFixedSet = btDbvtBroadphase::FIXED_SET;

// Whether the proxy's leaf lies in the fixed tree (Bullet's last stage).
bool InFixedSet(const btBroadphaseProxy* proxy) {
  return static_cast<const btDbvtProxy*>(proxy)->stage == btDbvtBroadphase::STAGECOUNT;
}

}  // namespace

// --- CountingBroadphase ---

btBroadphaseProxy* CountingBroadphase::createProxy(const btVector3& aabb_min,
                                                   const btVector3& aabb_max, int shape_type,
                                                   void* user, int group, int mask,
                                                   btDispatcher* dispatcher) {
  ++revisions_[kDynamicSet];  // new proxies start in the dynamic tree
  return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                       dispatcher);
}

void CountingBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++revisions_[InFixedSet(proxy) ? kFixedSet : kDynamicSet];
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void CountingBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                 const btVector3& aabb_max, btDispatcher* dispatcher) {
  if (InFixedSet(proxy)) {  // it moves over to the dynamic tree
    ++revisions_[kFixedSet];
    ++revisions_[kDynamicSet];
    btDbvtBroadphase::setAabb(proxy, aabb_min, aabb_max, dispatcher);
    return;
  }
  // In the dynamic tree a box still inside its leaf's (widened) box changes nothing; else the
  // leaf is taken out and put back with a new box. Bodies resting or creeping mostly stay.
  const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
  const btDbvtVolume before = leaf->volume;
  btDbvtBroadphase::setAabb(proxy, aabb_min, aabb_max, dispatcher);
  const btDbvtNode* after = static_cast<const btDbvtProxy*>(proxy)->leaf;
  if (after != leaf || NotEqual(after->volume, before)) ++revisions_[kDynamicSet];
}

void CountingBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The dynamic tree is rebalanced a little every time; the fixed one while Bullet has
  // rebalancing of it left to do, which it sets when resting proxies move into it.
  ++revisions_[kDynamicSet];
  const bool fixed_busy = m_fixedleft != 0;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  if (fixed_busy || m_fixedleft != 0) ++revisions_[kFixedSet];
}

void CountingBroadphase::resetPool(btDispatcher* dispatcher) {
  ++revisions_[kDynamicSet];
  ++revisions_[kFixedSet];
  btDbvtBroadphase::resetPool(dispatcher);
}

// --- BroadphaseIndex ---

void BroadphaseIndex::Rebuild(Tree& tree, const btDbvt& set, std::uint64_t revision) {
  std::vector<Node>& nodes = tree.nodes;
  nodes.clear();
  parents_.clear();
  // The tree in the order aabbTest walks it: a node, then its second child's subtree, then
  // its first child's. The parents are kept to gather the subtrees' facts afterwards.
  constexpr std::uint32_t kNone = ~std::uint32_t{0};
  stack_.clear();
  if (set.m_root) stack_.push_back({set.m_root, kNone});
  while (!stack_.empty()) {
    const auto [node, parent] = stack_.back();
    stack_.pop_back();
    const auto index = static_cast<std::uint32_t>(nodes.size());
    Node flat{node->volume, nullptr, 0, 0, 0};
    if (node->isinternal()) {
      stack_.push_back({node->childs[0], index});
      stack_.push_back({node->childs[1], index});
    } else {
      const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      flat.proxy = proxy;
      flat.groups = static_cast<std::uint32_t>(proxy->m_collisionFilterGroup);
      if (!object || object->hasContactResponse()) flat.solid_groups = flat.groups;
    }
    nodes.push_back(flat);
    parents_.push_back(parent);
  }
  // Children lie after their parents: one backward pass gathers each subtree's size (kept
  // in `skip` until it becomes an index) and groups.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    Node& node = nodes[i];
    node.skip += 1;
    if (parents_[i] == kNone) continue;
    Node& parent = nodes[parents_[i]];
    parent.skip += node.skip;
    parent.groups |= node.groups;
    parent.solid_groups |= node.solid_groups;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].skip += static_cast<std::uint32_t>(i);
  tree.revision = revision;
  ++tree.generation;
  tree.built = true;
}

BroadphaseIndex::View& BroadphaseIndex::ViewOf(Tree& tree, std::uint32_t groups, bool triggers) {
  View* view = nullptr;
  for (View& v : tree.views)
    if (v.groups == groups && v.triggers == triggers) view = &v;
  if (!view) {
    if (tree.views.size() < kViews) {
      view = &tree.views.emplace_back();
    } else {
      view = &tree.views[tree.next_view];
      tree.next_view = (tree.next_view + 1) % kViews;
    }
    view->groups = groups;
    view->triggers = triggers;
    view->generation = 0;
  }
  if (view->generation != tree.generation) {
    view->nodes.clear();
    if (!tree.nodes.empty()) Cut(tree, *view, 0);
    view->generation = tree.generation;
  }
  return *view;
}

void BroadphaseIndex::Cut(const Tree& tree, View& view, std::uint32_t at) {
  // Down through the inner nodes with one wanted subtree, which are left out.
  auto wanted = [&](const Node& node) {
    return ((view.triggers ? node.groups : node.solid_groups) & view.groups) != 0;
  };
  for (;;) {
    const Node& node = tree.nodes[at];
    if (!wanted(node)) return;
    if (node.proxy) {
      Node leaf = node;
      leaf.skip = static_cast<std::uint32_t>(view.nodes.size() + 1);
      view.nodes.push_back(leaf);
      return;
    }
    const std::uint32_t second = at + 1;  // the second child comes first
    const std::uint32_t first = tree.nodes[second].skip;
    const bool second_wanted = wanted(tree.nodes[second]);
    const bool first_wanted = wanted(tree.nodes[first]);
    if (second_wanted && first_wanted) {
      const std::size_t index = view.nodes.size();
      view.nodes.push_back(node);
      Cut(tree, view, second);
      Cut(tree, view, first);
      view.nodes[index].skip = static_cast<std::uint32_t>(view.nodes.size());
      return;
    }
    at = second_wanted ? second : first;
  }
}

}  // namespace engine
