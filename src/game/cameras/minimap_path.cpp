/*
 * Finds a route over the waypoint graph. NetworkPath picks the nodes nearest to both ends, Graph
 * collects the links and Shortest runs Dijkstra's algorithm over them, first along the lane
 * directions and then, if that fails, both ways.
 */
#include "game/cameras/minimap_path.h"

#include <limits>
#include <map>
#include <queue>
#include <utility>

#include "game/traffic/waypoint.h"
#include "platform/transform.h"

namespace {

using engine::Vec3;
using Links = std::map<Waypoint*, std::vector<Waypoint*>>;

// Height is ignored, so a point above or below the road still matches the node at its place on the
// map.
float FlatDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Returns null for an empty network; on a tie the earlier node wins.
Waypoint* Nearest(const std::vector<Waypoint*>& network, const Vec3& p) {
  Waypoint* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  for (Waypoint* w : network) {
    if (!w) continue;
    const float d = FlatDistance(w->transform().Position(), p);
    if (d < best_d) {
      best_d = d;
      best = w;
    }
  }
  return best;
}

// The successors of every node reachable from the network; with `both_ways` each lane
// is also walkable backwards.
Links Graph(const std::vector<Waypoint*>& network, bool both_ways) {
  Links links;
  std::vector<Waypoint*> open(network.begin(), network.end());
  while (!open.empty()) {
    Waypoint* w = open.back();
    open.pop_back();
    // Nodes already in `links` are skipped, which ends the walk on roads that loop.
    if (!w || links.count(w)) continue;
    std::vector<Waypoint*>& next = links[w];
    for (int i = 0; i < w->NextCount(); ++i)
      if (Waypoint* n = w->Next(i)) {
        next.push_back(n);
        open.push_back(n);
      }
  }
  if (both_ways) {
    // Iterating over a copy keeps the reversed links from being read, and reversed again, while
    // they are being added.
    Links forward = links;
    for (const auto& [w, next] : forward)
      for (Waypoint* n : next) links[n].push_back(w);
  }
  return links;
}

// Shortest way from `start` to `goal` by length; empty when there is none.
std::vector<Waypoint*> Shortest(const Links& links, Waypoint* start, Waypoint* goal) {
  std::map<Waypoint*, float> dist{{start, 0}};
  std::map<Waypoint*, Waypoint*> came_from;
  using Item = std::pair<float, Waypoint*>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  open.push({0, start});
  while (!open.empty()) {
    const auto [d, w] = open.top();
    open.pop();
    // Lengths are never negative, so the distance of the goal is final once it is taken from the
    // queue.
    if (w == goal) break;
    // A node is queued again when a shorter way turns up: queued at 12 and then at 9, it is
    // handled at 9 and the entry of 12 is dropped here.
    if (d > dist[w]) continue;
    const auto it = links.find(w);
    if (it == links.end()) continue;
    for (Waypoint* n : it->second) {
      const float nd = d + engine::Distance(w->transform().Position(), n->transform().Position());
      const auto known = dist.find(n);
      if (known != dist.end() && known->second <= nd) continue;
      dist[n] = nd;
      came_from[n] = w;
      open.push({nd, n});
    }
  }
  if (!dist.count(goal)) return {};
  std::vector<Waypoint*> path{goal};
  while (path.back() != start) path.push_back(came_from.at(path.back()));
  return {path.rbegin(), path.rend()};
}

}  // namespace

std::vector<Vec3> NetworkPath(const std::vector<Waypoint*>& network, Vec3 from, Vec3 to) {
  Waypoint* start = Nearest(network, from);
  Waypoint* goal = Nearest(network, to);
  std::vector<Vec3> corners{from};
  // When both ends share a nearest node, the route is the straight line between them.
  if (start && goal && start != goal) {
    std::vector<Waypoint*> way = Shortest(Graph(network, false), start, goal);
    // On one-way lanes A to B to C, a trip from C to A finds nothing at first; the second search
    // gives C, B, A.
    if (way.empty()) way = Shortest(Graph(network, true), start, goal);
    for (Waypoint* w : way) corners.push_back(w->transform().Position());
  }
  corners.push_back(to);
  return corners;
}
