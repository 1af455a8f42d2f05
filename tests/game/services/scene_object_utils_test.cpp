/*
 * Tests the helpers for delayed calls, child objects, switching components on and off, guarded
 * adding of components and scene queries. The fixture gives each test its own world and a host
 * component. Delayed calls are tied to that host, and time moves only when a test runs frames, so
 * the exact frame of a call can be checked.
 */
#include "game/services/scene_object_utils.h"

#include <gtest/gtest.h>

#include "platform/ui_rect.h"
#include "platform/world.h"

namespace {

using Tandrel::SceneObjectUtils;

struct Host : engine::Component {};
struct Tag : engine::Component {
  int value = 0;
};

struct Utils : ::testing::Test {
  engine::World world;
  // Uses the world while being initialised, so the world has to be declared above it.
  Host* host = world.CreateObject("host").AddComponent<Host>();
};

TEST_F(Utils, ZeroFramesCallsAtOnceTenFramesInTheTenthFrame) {
  bool now = false;
  SceneObjectUtils::CallXFramesLater(host, [&] { now = true; }, 0);
  // No frame has run yet: a delay of zero calls within the request itself.
  EXPECT_TRUE(now);

  std::int64_t called_in = -1;
  const auto asked_in = world.clock().FrameCount();
  SceneObjectUtils::CallXFramesLater(host, [&] { called_in = world.clock().FrameCount(); }, 10);
  world.RunFrames(9, 0.016f);
  // -1 marks "not called yet"; nine frames are one too few.
  EXPECT_EQ(called_in, -1);
  world.Tick(0.016f);
  EXPECT_EQ(called_in, asked_in + 10);
}

TEST_F(Utils, DelayedCallsNeedALiveHost) {
  int calls = 0;
  // Without a host the call is dropped, even with a delay of zero.
  SceneObjectUtils::CallXFramesLater(nullptr, [&] { ++calls; }, 0);
  SceneObjectUtils::CallXFramesLater(host, [&] { ++calls; }, 2);
  world.Destroy(host->game_object());
  // Four frames pass the two-frame delay, so a call that outlived its host would be counted.
  world.RunFrames(4, 0.016f);
  EXPECT_EQ(calls, 0);
}

TEST_F(Utils, SecondsLaterUsesGameOrRealTime) {
  int game = 0, real = 0;
  SceneObjectUtils::CallSecondsLater(host, [&] { ++game; }, 0.5f, false);
  SceneObjectUtils::CallSecondsLater(host, [&] { ++real; }, 0.5f, true);
  world.clock().SetTimeScale(0);
  // 40 frames of 0.016 are 0.64 seconds, enough for the half second in real time, while game time
  // stands still at scale 0.
  world.RunFrames(40, 0.016f);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  world.clock().SetTimeScale(1);
  world.RunFrames(40, 0.016f);
  // The game-time call was only held up, not lost: it comes once time runs again.
  EXPECT_EQ(game, 1);
}

TEST_F(Utils, AddChildResetsTheLocalPlaceAndTakesTheParentsLayer) {
  engine::GameObject& parent = world.CreateObject("parent");
  parent.SetLayer(5);
  parent.transform().SetPosition({3, 4, 5});
  engine::GameObject& child = SceneObjectUtils::AddChild(&parent);
  EXPECT_EQ(child.transform().Parent(), &parent.transform());
  // Local zero puts the child at the parent's place, 3, 4, 5.
  EXPECT_EQ(child.transform().LocalPosition(), engine::Vec3{});
  EXPECT_EQ(child.Layer(), 5);

  engine::GameObject& templ = world.CreateObject("row");
  templ.AddComponent<Tag>()->value = 7;
  templ.transform().SetPosition({100, 0, 0});
  // Gives the parent a second child, so that index 1 means a place between two children and not
  // simply the end.
  SceneObjectUtils::AddChild(&parent);
  engine::GameObject* copy = SceneObjectUtils::AddChild(&parent, &templ, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Tag>()->value, 7);
  // The template's own 100, 0, 0 is not carried over, though its component value is.
  EXPECT_EQ(copy->transform().Position(), (engine::Vec3{3, 4, 5}));
  EXPECT_EQ(copy->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(SceneObjectUtils::AddChild(&parent, nullptr, 0), nullptr);

  engine::GameObject& empty = SceneObjectUtils::AddEmptyChild(&parent);
  EXPECT_EQ(empty.Name(), "Empty");
  auto* rect = empty.GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchor_min, (engine::Vec2{0, 0}));
  // Anchors from 0, 0 to 1, 1 stretch the empty child over the parent's whole rectangle.
  EXPECT_EQ(rect->anchor_max, (engine::Vec2{1, 1}));
}

TEST_F(Utils, SetActiveAlsoEnablesWhenSwitchingOn) {
  Tag* tag = world.CreateObject("t").AddComponent<Tag>();
  // Disabled by hand first: switching off leaves this flag alone, and only switching on must set
  // it again.
  tag->SetEnabled(false);
  SceneObjectUtils::SetActive(tag, false);
  EXPECT_FALSE(tag->game_object().ActiveSelf());
  EXPECT_FALSE(tag->enabled());
  SceneObjectUtils::SetActive(std::vector<engine::Component*>{tag}, true);
  EXPECT_TRUE(tag->game_object().ActiveSelf());
  EXPECT_TRUE(tag->enabled());
}

TEST_F(Utils, UniqueAndIfNotExists) {
  engine::GameObject& o = world.CreateObject("Panel");
  Tag* first = SceneObjectUtils::AddComponentIfNotExists<Tag>(o);
  EXPECT_EQ(SceneObjectUtils::AddComponentIfNotExists<Tag>(o), first);
  try {
    // The object already has a Tag, so this must throw; reaching FAIL means that it did not.
    SceneObjectUtils::AddUniqueComponent<Tag>(o);
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "Impossible to add component. Object \"Panel\" already contains a component of "
                 "type [(anonymous namespace)::Tag]");
  }
  // The refused add left nothing behind.
  EXPECT_EQ(o.GetComponents<Tag>().size(), 1u);
}

TEST_F(Utils, SceneQueriesUseTheCurrentWorld) {
  world.RegisterScene("Gameplay", [](engine::World&, engine::Scene&) {});
  world.RegisterScene("Maps/Map2", [](engine::World&, engine::Scene&) {});
  world.LoadScene("Gameplay");
  // Additive keeps Gameplay loaded; the list then follows the order of loading.
  world.LoadScene("Maps/Map2", engine::LoadMode::Additive);
  EXPECT_TRUE(SceneObjectUtils::IsSceneLoaded("Maps/Map2"));
  EXPECT_FALSE(SceneObjectUtils::IsSceneLoaded("MainMenu"));
  auto scenes = SceneObjectUtils::GetActiveLoadedScenes();
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]->Name(), "Gameplay");
  EXPECT_EQ(scenes[1]->Name(), "Maps/Map2");
}

}  // namespace
