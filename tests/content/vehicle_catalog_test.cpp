#include "content/vehicle_catalog.h"

#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "content/shapes.h"

namespace {

using content::ParseVehicleCatalog;

TEST(VehicleCatalog, TheShippedCatalogLoadsCleanly) {
  const content::VehicleCatalog c =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
  EXPECT_TRUE(c.errors.empty()) << c.errors.front();
  ASSERT_NE(c.Find(0), nullptr);
  EXPECT_FLOAT_EQ(c.Find(0)->power_kw, 100);
  EXPECT_FLOAT_EQ(c.Find(0)->mass, 1200);
  // At least one of each body kind the driving school needs.
  for (auto kind : {content::BodyKind::Hatchback, content::BodyKind::Sedan, content::BodyKind::Suv,
                    content::BodyKind::Sports, content::BodyKind::Bus}) {
    bool found = false;
    for (const auto& v : c.vehicles) found = found || v.body == kind;
    EXPECT_TRUE(found) << content::BodyKindName(kind);
  }
  EXPECT_NE(c.FindRim(0), nullptr);
}

TEST(VehicleCatalog, ABrokenEntryIsRefusedByNameAndTheOthersLoad) {
  struct Case {
    const char* entry;
    const char* message;
  } cases[] = {
      {R"({"id": 9, "name": "x", "mass": -5, "power_kw": 50, "torque_nm": 90})",
       "vehicle 9: 'mass' must be between"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": "lots", "torque_nm": 90})",
       "vehicle 9: 'power_kw' must be a number"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "gears": [3, 0, 1]})",
       "vehicle 9: 'gears' must be reverse"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "body": "boat"})",
       "vehicle 9: 'body' must be one of"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50})", "vehicle 9: 'torque_nm' is missing"},
      {R"({"id": 1, "name": "twin", "mass": 900, "power_kw": 50, "torque_nm": 90})",
       "vehicle 1: 'id' is used twice"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "colours": ["zz"]})",
       "vehicle 9: 'colours' holds"},
      {R"(17)", "vehicle #1: must be an object"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"vehicles": [{"id": 1, "name": "ok", "mass": 1000,
        "power_kw": 60, "torque_nm": 120}, )") + c.entry + "]}";
    const content::VehicleCatalog cat = ParseVehicleCatalog(text, "vehicles.json");
    ASSERT_EQ(cat.vehicles.size(), 1u) << c.entry;
    EXPECT_EQ(cat.vehicles[0].id, 1);
    ASSERT_FALSE(cat.errors.empty()) << c.entry;
    EXPECT_NE(cat.errors[0].find(std::string("vehicles.json: ") + c.message), std::string::npos)
        << cat.errors[0];
  }
}

TEST(VehicleCatalog, AFileThatIsNotJsonSaysSo) {
  const content::VehicleCatalog c = ParseVehicleCatalog("{\"vehicles\": [", "data/vehicles.json");
  ASSERT_EQ(c.errors.size(), 1u);
  EXPECT_EQ(c.errors[0].rfind("data/vehicles.json: not valid JSON", 0), 0u);
  EXPECT_TRUE(c.vehicles.empty());
  EXPECT_EQ(content::LoadVehicleCatalog("/nonexistent/vehicles.json").errors[0],
            "/nonexistent/vehicles.json: cannot be read");
}

TEST(Shapes, ABoxHasItsSizeAndOutwardNormals) {
  auto box = content::BoxMesh({2, 1, 4});
  EXPECT_EQ(box->vertices.size(), 24u);
  EXPECT_EQ(box->indices.size(), 36u);
  EXPECT_EQ(box->bounds_min, (engine::Vec3{-1, -0.5f, -2}));
  EXPECT_EQ(box->bounds_max, (engine::Vec3{1, 0.5f, 2}));
  for (std::size_t i = 0; i < box->vertices.size(); ++i)
    EXPECT_GT(engine::Dot(box->vertices[i], box->normals[i]), 0);
}

}  // namespace

#include <map>

#include "platform/localization.h"

namespace {

TEST(LanguageTables, EveryShippedTableLoadsAndHasEveryEnglishKey) {
  engine::Localization texts;
  ASSERT_EQ(texts.LoadFolder(content::DataDir() + "/lang"), 6);
  const std::vector<std::string> languages = texts.Languages();
  for (const char* lang : {"English", "Italian", "German", "French", "Spanish", "Brazilian"})
    EXPECT_NE(std::find(languages.begin(), languages.end(), lang), languages.end()) << lang;
  const char* keys[] = {"speedlimit", "no_seatbelt", "redlight", "greenlight", "crashed",
                        "wrongway", "parkreverse", "exam"};
  texts.SetLanguage("English");
  std::map<std::string, std::string> english;
  for (const char* key : keys) {
    english[key] = texts.Get(key);
    EXPECT_NE(english[key], key) << "English lacks " << key;
  }
  // Each language has its own text, not the English fallback.
  for (const char* lang : {"Italian", "German", "French", "Spanish", "Brazilian"}) {
    texts.SetLanguage(lang);
    for (const char* key : keys) EXPECT_NE(texts.Get(key), english[key]) << lang << " " << key;
  }
}

}  // namespace
