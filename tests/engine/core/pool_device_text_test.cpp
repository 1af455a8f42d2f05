/*
 * Covers three services around the world: object pools that hand used objects out again, the
 * language derived from a locale code, and text tables with fallbacks. The pool tests share a
 * fixture whose template builds a car with a component that counts its spawns and despawns.
 * Refused input is checked through the return value and, where an error is expected, through a log
 * capture.
 */
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/world.h"

namespace engine {
namespace {

struct PoolEvents : Component {
  int spawned = 0, despawned = 0;
  void OnSpawned() override { ++spawned; }
  void OnDespawned() override { ++despawned; }
};

// Gives each test a fresh World that already knows the car template, since a pool builds its
// objects from a registered template by name.
struct Pools : ::testing::Test {
  World world;
  void SetUp() override {
    world.RegisterTemplate("car", [](World& w) {
      GameObject& o = w.CreateObject("car");
      o.AddComponent<PoolEvents>();
      return &o;
    });
  }
};

TEST_F(Pools, GivenBackObjectsAreReusedNotRemade) {
  SpawnPool& pool = world.GetOrCreatePool("Traffic");
  EXPECT_EQ(world.Pool("Traffic"), &pool);
  GameObject* a = pool.Spawn("car", {1, 0, 0}, {});
  GameObject* b = pool.Spawn("car", {2, 0, 0}, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pool.SpawnedCount(), 2);
  EXPECT_TRUE(pool.Despawn(*a));
  // The object is already back in the pool, so a second return is refused and the despawned count
  // stays at 1.
  EXPECT_FALSE(pool.Despawn(*a));
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool.DespawnedCount(), 1);

  // The pool hands out a again, moved to the new place and active. Its hook runs on reuse as well,
  // hence a spawn count of 2, while the total stays at two objects.
  GameObject* c = pool.Spawn("car", {5, 0, 0}, {});
  EXPECT_EQ(c, a);
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_EQ(c->transform().Position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(c->GetComponent<PoolEvents>()->spawned, 2);
  EXPECT_EQ(c->GetComponent<PoolEvents>()->despawned, 1);
  EXPECT_EQ(pool.TotalCount(), 2);
}

TEST_F(Pools, UnknownTemplatesAndForeignObjectsAreRefused) {
  SpawnPool& pool = world.GetOrCreatePool("Traffic");
  // Has to exist before the call whose error it counts.
  ScopedLogCapture capture;
  EXPECT_EQ(pool.Spawn("tram", {}, {}), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Template 'tram'"), 1);
  GameObject& stranger = world.CreateObject("stranger");
  EXPECT_FALSE(pool.Despawn(stranger));
}

TEST_F(Pools, APoolDiesWithItsSceneAndItsObjectsWithIt) {
  world.RegisterScene("Gameplay", [](World&, Scene&) {});
  world.RegisterScene("MainMenu", [](World&, Scene&) {});
  world.LoadScene("Gameplay");
  // The pool is created while Gameplay is the loaded scene, which ties it to that scene; loading
  // MainMenu then removes the pool and the car.
  Ref<GameObject> car(world.GetOrCreatePool("Traffic").Spawn("car", {}, {}));
  world.LoadScene("MainMenu");
  EXPECT_EQ(world.Pool("Traffic"), nullptr);
  EXPECT_FALSE(car);
}

TEST(Device, LanguageComesFromTheLocaleCode) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "German"}, {"it_IT", "Italian"},  {"pt_BR.UTF-8", "Portuguese"},
               {"fr", "French"},           {"es_ES@euro", "Spanish"}, {"en_US.UTF-8", "English"},
               {"C", "English"},           {"xx_YY", "Unknown"},  {"", "Unknown"}};
  // Region, encoding and modifier make no difference: de_DE.UTF-8 gives German just as fr gives
  // French. The plain C locale counts as English, while an unlisted code or an empty string gives
  // Unknown.
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
  const DeviceFacts f = ReadDeviceFacts();
  EXPECT_GT(f.system_memory_mb, 0);
  EXPECT_GE(f.processor_count, 1);
}

TEST(Texts, CurrentLanguageThenEnglishThenTheKey) {
  Localization texts;
  ASSERT_TRUE(texts.LoadTable("English", R"({"redlight": "Red light!", "exam": "Exam"})", "en"));
  ASSERT_TRUE(texts.LoadTable("German", R"({"redlight": "Rote Ampel!"})", "de"));
  EXPECT_EQ(texts.Language(), "English");
  EXPECT_EQ(texts.Get("redlight"), "Red light!");
  texts.SetLanguage("German");
  EXPECT_EQ(texts.Get("redlight"), "Rote Ampel!");
  EXPECT_EQ(texts.Get("exam"), "Exam");
  EXPECT_EQ(texts.Get("no_such_key"), "no_such_key");
  // There is no table for this language, so lookups go straight to the English text.
  texts.SetLanguage("Klingon");
  EXPECT_EQ(texts.Get("redlight"), "Red light!");
}

TEST(Texts, ABrokenTableIsRefusedByNameAndTheOthersStay) {
  Localization texts;
  texts.LoadTable("English", R"({"a": "A"})", "en");
  ScopedLogCapture capture;
  EXPECT_FALSE(texts.LoadTable("Italian", "{not json", "lang/Italian.json"));
  // Valid JSON, but the value is a number and not a text, which is enough to refuse the table.
  EXPECT_FALSE(texts.LoadTable("French", R"({"a": 3})", "lang/French.json"));
  EXPECT_EQ(capture.Count(LogLevel::Error, "Language table lang/Italian.json"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Language table lang/French.json"), 1);
  // The refused table left nothing behind, so the key is found in English.
  texts.SetLanguage("Italian");
  EXPECT_EQ(texts.Get("a"), "A");
}

}  // namespace
}  // namespace engine
