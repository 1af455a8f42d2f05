// World values are kept between reads; every change to an object or to one of its
// ancestors must show in the next read, to the last bit of what a fresh walk up the
// parents gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/world.h"

namespace engine {
namespace {

// The world pose by walking the parents, with nothing kept.
Vec3 WalkPoint(const Transform& t, const Vec3& local) {
  const Vec3 in_parent = t.LocalPosition() + t.LocalRotation() * t.LocalScale().Scaled(local);
  return t.Parent() ? WalkPoint(*t.Parent(), in_parent) : in_parent;
}
Vec3 WalkPosition(const Transform& t) {
  return t.Parent() ? WalkPoint(*t.Parent(), t.LocalPosition()) : t.LocalPosition();
}
Quat WalkRotation(const Transform& t) {
  return t.Parent() ? (WalkRotation(*t.Parent()) * t.LocalRotation()).Normalized()
                    : t.LocalRotation();
}
Vec3 WalkScale(const Transform& t) {
  return t.Parent() ? WalkScale(*t.Parent()).Scaled(t.LocalScale()) : t.LocalScale();
}

void ExpectFresh(const Transform& t, const std::string& where) {
  SCOPED_TRACE(where + ": " + t.game_object().Name());
  const Vec3 p = t.Position(), wp = WalkPosition(t);
  const Quat q = t.Rotation(), wq = WalkRotation(t);
  const Vec3 s = t.LossyScale(), ws = WalkScale(t);
  EXPECT_EQ(p.x, wp.x);
  EXPECT_EQ(p.y, wp.y);
  EXPECT_EQ(p.z, wp.z);
  EXPECT_EQ(q.x, wq.x);
  EXPECT_EQ(q.y, wq.y);
  EXPECT_EQ(q.z, wq.z);
  EXPECT_EQ(q.w, wq.w);
  EXPECT_EQ(s.x, ws.x);
  EXPECT_EQ(s.y, ws.y);
  EXPECT_EQ(s.z, ws.z);
}

// root > mid > leaf, and a second root `other`, every world value read before the change
// so each is kept when the change comes.
struct Chain {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& mid = world.CreateObject("mid", &root.transform());
  GameObject& leaf = world.CreateObject("leaf", &mid.transform());
  GameObject& other = world.CreateObject("other");
  Chain() {
    root.transform().SetPosition({3, 1, -2});
    root.transform().SetRotation(Quat::Euler(10, 40, 0));
    root.transform().SetLocalScale({2, 1, 0.5f});
    mid.transform().SetLocalPosition({0.5f, 0, 4});
    mid.transform().SetLocalRotation(Quat::Euler(0, -25, 5));
    leaf.transform().SetLocalPosition({1, 2, 3});
    leaf.transform().SetLocalScale({1, 3, 1});
    other.transform().SetPosition({-7, 0, 9});
    other.transform().SetRotation(Quat::Euler(0, 120, 0));
    ReadAll();
  }
  void ReadAll() {
    for (GameObject* o : {&root, &mid, &leaf, &other}) {
      (void)o->transform().Position();
      (void)o->transform().Rotation();
      (void)o->transform().LossyScale();
    }
  }
};

TEST(TransformCache, EveryChangeShowsBelowIt) {
  const struct {
    const char* name;
    std::function<void(Chain&)> change;
  } cases[] = {
      {"root local position", [](Chain& c) { c.root.transform().SetLocalPosition({9, 9, 9}); }},
      {"root local rotation",
       [](Chain& c) { c.root.transform().SetLocalRotation(Quat::Euler(0, 0, 70)); }},
      {"root local scale", [](Chain& c) { c.root.transform().SetLocalScale({1, 4, 1}); }},
      {"mid world position", [](Chain& c) { c.mid.transform().SetPosition({0, 5, 0}); }},
      {"mid world rotation",
       [](Chain& c) { c.mid.transform().SetRotation(Quat::Euler(30, 0, 0)); }},
      {"mid translated", [](Chain& c) { c.mid.transform().Translate({1, 0, 1}); }},
      {"mid rotated", [](Chain& c) { c.mid.transform().Rotate({0, 15, 0}); }},
      {"mid looks at a point", [](Chain& c) { c.mid.transform().LookAt({50, 0, 50}); }},
      {"leaf euler angles", [](Chain& c) { c.leaf.transform().SetEulerAngles({0, 33, 0}); }},
      {"mid moved under other, keeping its world pose",
       [](Chain& c) { c.mid.transform().SetParent(&c.other.transform()); }},
      {"mid moved under other, keeping its local pose",
       [](Chain& c) { c.mid.transform().SetParent(&c.other.transform(), false); }},
      {"mid made a root, keeping its local pose",
       [](Chain& c) { c.mid.transform().SetParent(nullptr, false); }},
      {"root put under other", [](Chain& c) { c.root.transform().SetParent(&c.other.transform()); }},
      {"other moved after root went under it",
       [](Chain& c) {
         c.root.transform().SetParent(&c.other.transform(), false);
         c.ReadAll();
         c.other.transform().SetLocalPosition({0, -3, 0});
       }},
  };
  for (const auto& test : cases) {
    Chain c;
    test.change(c);
    for (GameObject* o : {&c.root, &c.mid, &c.leaf, &c.other})
      ExpectFresh(o->transform(), test.name);
  }
}

// A change below an object that was read leaves it as it was, while a change above a
// stale one still reaches the objects below (marking stops at the first stale object).
TEST(TransformCache, ChangesBelowLeaveTheParentAndStaleObjectsStillHearOfChangesAbove) {
  Chain c;
  const Vec3 root_before = c.root.transform().Position();
  c.leaf.transform().SetLocalPosition({-4, 0, 0});
  EXPECT_EQ(c.root.transform().Position(), root_before);
  ExpectFresh(c.leaf.transform(), "leaf moved");

  c.mid.transform().SetLocalPosition({0, 1, 0});  // mid and leaf stale, leaf not read
  c.root.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  ExpectFresh(c.leaf.transform(), "root turned after mid moved");
  ExpectFresh(c.mid.transform(), "root turned after mid moved");

  // A leaf read after its parent went stale makes the parent fresh on the way.
  c.root.transform().SetLocalPosition({1, 1, 1});
  ExpectFresh(c.leaf.transform(), "leaf read first");
  c.root.transform().SetLocalPosition({2, 2, 2});
  ExpectFresh(c.mid.transform(), "root moved again");
  ExpectFresh(c.leaf.transform(), "root moved again");
}

}  // namespace
}  // namespace engine
