/*
 * Exercises the world's objects from creation to teardown: searches, activation, destruction,
 * component lookup, cloning, transforms and deferred construction. Most tests build a small
 * hierarchy in a fresh World, change it, and compare what lookups return or what a logging
 * component recorded. Timing is the common thread, since Destroy marks at once but removes at the
 * end of a frame, DestroyImmediate acts on the spot, and a ConstructionScope holds back creation
 * until it closes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// Logs each callback under its object's name, but only once log is set. AddComponent has already
// run create and enable by the time a test can set the pointer, so those two are missing from the
// logs unless creation was deferred.
struct Lifecycle : Component {
  std::vector<std::string>* log = nullptr;
  int value = 0;
  void Note(const std::string& what) {
    if (log) log->push_back(game_object().Name() + " " + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnDestroy() override { Note("destroy"); }
};

struct Other : Component {};

TEST(Objects, FindByNamePathTagAndTypeSeeActiveObjectsOnly) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b", &a.transform());
  b.SetTag("semafor");
  auto* comp = b.AddComponent<Other>();
  EXPECT_EQ(world.Find("b"), &b);
  EXPECT_EQ(world.Find("a/b"), &b);
  // A path is read from parent to child, so the reversed one finds nothing although both names
  // exist.
  EXPECT_EQ(world.Find("b/a"), nullptr);
  EXPECT_EQ(world.FindWithTag("semafor"), &b);
  EXPECT_EQ(world.FindObjectOfType<Other>(), comp);

  // Switching off the parent hides b from the searches while b's own flag stays true. Only the
  // type search that is passed true still finds the component.
  a.SetActive(false);
  EXPECT_EQ(world.Find("b"), nullptr);
  EXPECT_EQ(world.FindWithTag("semafor"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Other>(true), comp);
  EXPECT_TRUE(b.ActiveSelf());
  EXPECT_FALSE(b.ActiveInHierarchy());
}

TEST(Objects, DestroyTakesEffectAtTheEndOfTheFrameAndRefsGoNull) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Lifecycle>()->log = &log;
  world.CreateObject("kid", &a.transform()).AddComponent<Lifecycle>()->log = &log;
  Ref<GameObject> ref(&a);
  world.Destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(a.IsDestroyRequested());
  world.Tick(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.Find("kid"), nullptr);
  // Only the last four entries are compared, the ones written by the teardown: the parent goes
  // before its child, and each is disabled before it is destroyed.
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"a disable", "a destroy", "kid disable",
                                            "kid destroy"}));
}

TEST(Objects, DelayedDestroyWaitsForGameTime) {
  World world;
  GameObject& a = world.CreateObject("a");
  Ref<GameObject> ref(&a);
  world.Destroy(a, 1.0f);
  // Nine frames make 0.9 s, short of the 1 s delay; two more make 1.1 s, clearly past it whatever
  // the rounding of the sum.
  world.RunFrames(9, 0.1f);
  EXPECT_TRUE(ref);
  world.RunFrames(2, 0.1f);
  EXPECT_FALSE(ref);
}

TEST(Objects, ActiveAndEnabledFlagsDriveEnableAndDisableOnce) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  GameObject& a = world.CreateObject("a");
  auto* c = a.AddComponent<Lifecycle>();
  c->log = &log;  // attached after create/enable; log from now on
  // Callbacks follow the combined state, object active and component enabled. The repeated
  // deactivation and the SetEnabled(false) leave that state off, so neither logs anything; enable
  // comes only when both flags are true again.
  a.SetActive(false);
  a.SetActive(false);
  c->SetEnabled(false);
  a.SetActive(true);  // component disabled: no enable
  c->SetEnabled(true);
  world.Tick(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a disable", "a enable", "a start"}));
}

TEST(Objects, ComponentOnAnInactiveObjectStartsWhenItBecomesActive) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  GameObject& a = world.CreateObject("a");
  a.SetActive(false);
  auto* c = a.AddComponent<Lifecycle>();
  c->log = &log;
  world.RunFrames(2, 0.1f);
  EXPECT_FALSE(c->Started());
  // The log then holds enable and start but no create, so creation was not held back until the
  // object became active.
  a.SetActive(true);
  world.Tick(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a enable", "a start"}));
}

TEST(Objects, DestroyImmediateRunsCallbacksAtOnce) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  GameObject& a = world.CreateObject("a");
  auto* c = a.AddComponent<Lifecycle>();
  c->log = &log;
  a.AddComponent<Other>();
  // This reference goes null right after the call, with no frame in between, unlike one to an
  // object passed to Destroy.
  Ref<Component> ref(c);
  world.DestroyImmediate(*c);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (std::vector<std::string>{"a disable", "a destroy"}));
  EXPECT_EQ(a.GetComponent<Lifecycle>(), nullptr);
  EXPECT_NE(a.GetComponent<Other>(), nullptr);
  world.FlushDestroyed();
}

// A second base at a different address than the component's, as a game interface is.
struct Interface {
  virtual ~Interface() = default;
  int mark = 7;
};
// The Interface part does not sit at the start of the object, so a lookup by Interface has to
// adjust the pointer. Reading mark as 7 through the result shows that it did.
struct Derived : Other, Interface {};

TEST(Objects, GetComponentFollowsEveryChangeOfTheComponents) {
  World world;
  GameObject& a = world.CreateObject("a");
  // Asking while the answer is still null matters: a remembered miss must not survive the
  // AddComponent calls below.
  EXPECT_EQ(a.GetComponent<Other>(), nullptr);  // asked before there is one
  auto* first = a.AddComponent<Lifecycle>();
  // This one component answers to Other, Interface and Component. Only the Component lookup
  // returns something else, because the Lifecycle was added earlier and the first match in order
  // wins.
  auto* derived = a.AddComponent<Derived>();
  EXPECT_EQ(a.GetComponent<Other>(), derived);
  ASSERT_EQ(a.GetComponent<Interface>(), static_cast<Interface*>(derived));
  EXPECT_EQ(a.GetComponent<Interface>()->mark, 7);
  EXPECT_EQ(a.GetComponent<Component>(), first);
  auto* plain = a.AddComponent<Other>();
  EXPECT_EQ(a.GetComponent<Other>(), derived);  // still the first in order
  world.Destroy(*derived);  // marked: still in memory, no longer found
  EXPECT_EQ(a.GetComponent<Other>(), plain);
  EXPECT_EQ(a.GetComponent<Interface>(), nullptr);
  world.DestroyImmediate(*first);
  EXPECT_EQ(a.GetComponent<Component>(), plain);
  EXPECT_EQ(a.GetComponent<Lifecycle>(), nullptr);
  // Ends the frame in which derived was marked, so the next Derived is added after its removal.
  world.Tick(0.1f);
  auto* again = a.AddComponent<Derived>();
  EXPECT_EQ(a.GetComponent<Interface>(), static_cast<Interface*>(again));
  // The new Derived is also an Other, but plain was added before it and stays the first match.
  EXPECT_EQ(a.GetComponent<Other>(), plain);
  EXPECT_EQ(world.CreateObject("b").GetComponent<Other>(), nullptr);  // answers are per object
}

// The components of a type, asked for again and again, follow every change: a component
// added or destroyed (marked, at once, or with its object), an object deactivated, and a
// second base at another address than the component's.
TEST(Objects, FindObjectsOfTypeFollowsEveryChangeOfTheComponents) {
  World world;
  using List = std::vector<Other*>;
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{});  // asked before there is one
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  auto* first = a.AddComponent<Other>();
  auto* derived = b.AddComponent<Derived>();
  // Results come in the order the components were added, and a Derived counts as an Other.
  EXPECT_EQ(world.FindObjectsOfType<Other>(), (List{first, derived}));
  ASSERT_EQ(world.FindObjectsOfType<Interface>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Interface>()[0], static_cast<Interface*>(derived));
  EXPECT_EQ(world.FindObjectsOfType<Interface>()[0]->mark, 7);
  // The component itself is unchanged; its object being inactive is enough to leave it out, unless
  // the call passes true.
  b.SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{first});
  EXPECT_EQ(world.FindObjectsOfType<Other>(true), (List{first, derived}));
  b.SetActive(true);
  auto* later = b.AddComponent<Other>();
  EXPECT_EQ(world.FindObjectsOfType<Other>(), (List{first, derived, later}));
  world.Destroy(*first);  // marked: still in memory, no longer found
  EXPECT_EQ(world.FindObjectsOfType<Other>(), (List{derived, later}));
  // Unlike the marked first, this one is destroyed on the spot; both leave the list before any
  // frame has run.
  world.DestroyImmediate(*later);
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{derived});
  world.Tick(0.1f);
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{derived});
  // Destroying the object takes its Derived along, so the lists for Other and for Interface must
  // both become empty.
  world.Destroy(b);
  world.Tick(0.1f);
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{});
  EXPECT_TRUE(world.FindObjectsOfType<Interface>().empty());
  auto* again = world.CreateObject("c").AddComponent<Derived>();
  EXPECT_EQ(world.FindObjectsOfType<Other>(), List{again});
}

TEST(Objects, AComponentRemovingItselfWhileCreatedIsNotReturned) {
  World world;
  // Destroys itself inside its own creation callback. AddComponent then returns null, so a caller
  // cannot count on a pointer for a component that may do this.
  struct SelfRemoving : Component {
    void OnCreate() override { world().DestroyImmediate(*this); }
  };
  GameObject& a = world.CreateObject("a");
  EXPECT_EQ(a.AddComponent<SelfRemoving>(), nullptr);
  EXPECT_EQ(a.GetComponent<SelfRemoving>(), nullptr);
  // A frame must run normally after the early removal, and the object itself outlives its
  // component.
  world.Tick(0.1f);
  EXPECT_TRUE(a.IsAlive());
}

TEST(Objects, CloneCopiesHierarchyTagsLayersAndComponentSettings) {
  World world;
  GameObject& a = world.CreateObject("a");
  a.SetTag("Finish");
  a.SetLayer(9);
  a.transform().SetPosition({1, 2, 3});
  a.AddComponent<Lifecycle>()->value = 42;
  GameObject& kid = world.CreateObject("kid", &a.transform());
  kid.transform().SetLocalPosition({0, 1, 0});
  // The copy must keep the child's own inactive flag. The test reaches the copied child through
  // its parent's transform, because World::Find sees active objects only.
  kid.SetActive(false);

  GameObject* copy = world.Clone(a);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &a);
  EXPECT_EQ(copy->Tag(), "Finish");
  EXPECT_EQ(copy->Layer(), 9);
  EXPECT_EQ(copy->transform().Position(), (Vec3{1, 2, 3}));
  ASSERT_NE(copy->GetComponent<Lifecycle>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Lifecycle>()->value, 42);
  // The copy has a component of its own with the same value, not a shared one.
  EXPECT_NE(copy->GetComponent<Lifecycle>(), a.GetComponent<Lifecycle>());
  Transform* kid_copy = copy->transform().Find("kid");
  ASSERT_NE(kid_copy, nullptr);
  EXPECT_FALSE(kid_copy->game_object().ActiveSelf());
  // The child's local offset (0, 1, 0) on the copied root at (1, 2, 3) gives (1, 3, 3), so the
  // copy hangs under the new root with its local place kept.
  EXPECT_EQ(kid_copy->Position(), (Vec3{1, 3, 3}));
  // A copy of a copy still copies its components.
  GameObject* second = world.Clone(*copy);
  EXPECT_EQ(second->GetComponent<Lifecycle>()->value, 42);
}

TEST(Transforms, WorldValuesFollowTheParentChain) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = world.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, -1});  // one unit forward of the parent

  // Scale comes first, then rotation, then position: (0, 0, -1) becomes (0, 0, -2), turns to (-2,
  // 0, 0), and is added to (10, 0, 0), giving x = 8.
  const Vec3 p = child.transform().Position();
  EXPECT_NEAR(p.x, 8, 1e-4);  // forward after a 90 degree left turn is -X, scaled by 2
  EXPECT_NEAR(p.z, 0, 1e-4);
  const Vec3 back = child.transform().InverseTransformPoint(p);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
  // The parent's inverse undoes the same three steps backwards and returns the child's local z of
  // -1.
  EXPECT_NEAR(parent.transform().InverseTransformPoint(p).z, -1, 1e-4);

  // Reparenting keeps the world place by default.
  child.transform().SetParent(nullptr);
  // With no parent left, the child's own values must now carry the offset and the 90 degree turn
  // that came from the parent.
  EXPECT_NEAR(child.transform().Position().x, 8, 1e-4);
  EXPECT_NEAR(child.transform().EulerAngles().y, 90, 1e-2);
}

TEST(Transforms, RefusesACycleAndKeepsSiblingOrder) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b", &a.transform());
  GameObject& c = world.CreateObject("c", &a.transform());
  // b is already a child of a, so this would close a loop. The call returns false and leaves a at
  // the root.
  EXPECT_FALSE(a.transform().SetParent(&b.transform()));
  EXPECT_EQ(a.transform().Parent(), nullptr);
  // Moving c to the front pushes b from index 0 to 1.
  c.transform().SetSiblingIndex(0);
  EXPECT_EQ(a.transform().GetChild(0), &c.transform());
  EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
  // Layers run from 0 to 31; a refused value leaves the old layer in place.
  EXPECT_FALSE(a.SetLayer(32));
  EXPECT_EQ(a.Layer(), 0);
}

TEST(Transforms, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {30, 180, 0}};
  for (const Vec3& e : cases) {
    const Quat q = Quat::Euler(e);
    // Compares rotations and not angles, since different angle triples can describe the same
    // rotation.
    const Quat back = Quat::Euler(q.ToEuler());
    EXPECT_LT(Angle(q, back), 0.05f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Math, SignedAngleIsPositiveForALeftTurn) {
  const Vec3 forward = Vec3::Forward();
  const Vec3 left = Quat::Euler(0, 80, 0) * forward;
  // The sign depends on the order of the two vectors: from forward to left is +80 about the up
  // axis, from left to forward is -80.
  EXPECT_NEAR(SignedAngle(forward, left, Vec3::Up()), 80, 1e-3);
  EXPECT_NEAR(SignedAngle(left, forward, Vec3::Up()), -80, 1e-3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Records in OnCreate what was visible at that moment: its own setting and whether an Other sits
// beside it. A seen_at_create of -1 means that OnCreate has not run.
struct Configured : Component {
  int setting = 0;
  int seen_at_create = -1;
  bool sibling_seen = false;
  void OnCreate() override {
    seen_at_create = setting;
    sibling_seen = game_object().GetComponent<Other>() != nullptr;
  }
};

TEST(Construction, BuildersSetFieldsBeforeComponentsAreCreated) {
  World world;
  // Components added inside a builder are not created until it is done. That is why OnCreate sees
  // the 7 written after AddComponent, and the Other that is added later still.
  world.RegisterTemplate("thing", [](World& w) {
    GameObject& o = w.CreateObject("thing");
    o.AddComponent<Configured>()->setting = 7;  // set after adding, as builders do
    o.AddComponent<Other>();
    return &o;
  });
  GameObject* o = world.Instantiate("thing", {3, 0, 0});
  ASSERT_NE(o, nullptr);
  auto* c = o->GetComponent<Configured>();
  EXPECT_EQ(c->seen_at_create, 7);
  EXPECT_TRUE(c->sibling_seen);
  EXPECT_TRUE(c->Created());

  // Outside a construction, a component is created as it is added.
  GameObject& plain = world.CreateObject("plain");
  auto* now = plain.AddComponent<Configured>();
  EXPECT_EQ(now->seen_at_create, 0);
  {
    // Holds back creation until the closing brace, so the 5 must be written inside this block to
    // be seen by OnCreate.
    ConstructionScope scope(world);
    auto* later = plain.AddComponent<Configured>();
    later->setting = 5;
    EXPECT_FALSE(later->Created());
  }
  // Index 1 is the component from the scope; index 0 is the one added earlier, which saw 0.
  EXPECT_EQ(plain.GetComponents<Configured>()[1]->seen_at_create, 5);
}

TEST(Construction, AComponentDestroyedBeforeItWasCreatedGetsNoCallbacks) {
  World world;
  std::vector<std::string> log;
  GameObject& o = world.CreateObject("o");
  {
    ConstructionScope scope(world);
    auto* l = o.AddComponent<Lifecycle>();
    l->log = &log;
    // Destroyed while the scope still holds back its creation. As it never got create, it gets no
    // disable or destroy either, and closing the scope must not create it afterwards.
    world.DestroyImmediate(*l);
  }
  world.Tick(0.1f);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
