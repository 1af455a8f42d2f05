/*
 * Checks the shipped vehicle list against fixed expectations, the parser against small JSON texts
 * written here, and then the box mesh builder and the language tables. The tests on the shipped
 * list share a fixture that loads vehicles.json into a catalogue of vehicles, rims and errors,
 * while the parser tests pass their text straight to ParseVehicleCatalog. Loading reports trouble
 * as strings in the errors list and keeps the good entries, so several tests look at errors before
 * they read vehicles. The price table and the vehicle vector are both indexed by id, so a new
 * vehicle needs its row at the same position in both.
 */
#include "content/vehicle_catalog.h"

#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "content/shapes.h"

namespace {

using content::ParseVehicleCatalog;

// The showroom's price list, id by id: XP (-1: coins only) and coins.
constexpr std::pair<int, int> kPrices[106] = {
    {0, 0},         {5000, 35},    {7500, 50},    {8500, 100},   {10000, 125},   {12500, 150},
    {15000, 180},   {17500, 195},  {20000, 200},  {25000, 240},  {30000, 280},   {35000, 300},
    {40000, 315},   {45000, 350},  {50000, 380},  {55000, 400},  {60000, 400},   {65000, 400},
    {70000, 400},   {75000, 400},  {85000, 500},  {80000, 500},  {85000, 500},   {90000, 400},
    {75000, 400},   {90000, 400},  {95000, 400},  {100000, 400}, {110000, 400},  {120000, 400},
    {130000, 400},  {140000, 400}, {150000, 400}, {160000, 400}, {170000, 400},  {180000, 400},
    {190000, 400},  {200000, 400}, {210000, 400}, {220000, 400}, {230000, 400},  {240000, 500},
    {250000, 500},  {260000, 500}, {270000, 500}, {280000, 500}, {290000, 500},  {300000, 500},
    {310000, 500},  {320000, 500}, {330000, 600}, {340000, 600}, {350000, 600},  {360000, 600},
    {370000, 600},  {380000, 600}, {390000, 600}, {400000, 600}, {410000, 600},  {420000, 600},
    {430000, 600},  {440000, 750}, {450000, 750}, {460000, 750}, {470000, 750},  {480000, 750},
    {490000, 750},  {500000, 750}, {510000, 750}, {520000, 850}, {530000, 850},  {540000, 1000},
    {550000, 1000}, {-1, 2500},    {-1, 2500},    {-1, 2500},    {-1, 2500},     {-1, 3000},
    {-1, 3000},     {-1, 3000},    {-1, 3500},    {-1, 3500},    {90000, 250},   {95000, 250},
    {105000, 450},  {102000, 450}, {107000, 450}, {103000, 450}, {800000, 2500}, {65000, 450},
    {225000, 850},  {205000, 450}, {210000, 450}, {140000, 450}, {150000, 550},  {180000, 550},
    {160000, 450},  {170000, 450}, {250000, 750}, {320000, 950}, {185000, 450},  {205000, 650},
    {215000, 700},  {230000, 720}, {225000, 450}, {0, 0},
};

// GoogleTest builds a new fixture object for each test, so the file is read again each time and no
// test sees a catalogue another has changed. The load runs in the member's initialiser, before the
// test body, and a bad file shows up in c.errors.
class ShippedCatalog : public ::testing::Test {
 protected:
  content::VehicleCatalog c = content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
};

TEST_F(ShippedCatalog, LoadsCleanly) {
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(c.errors.empty()) << c.errors.front();
  // Fatal on purpose: the next two lines dereference the result, and a null here would crash the
  // whole test program instead of failing one test.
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

// Walks the list and kPrices side by side. Ids 73 to 81 are the coins-only ones with an XP price
// of -1, and id 105 costs 0 and 0 because it is still marked as coming soon.
TEST_F(ShippedCatalog, HoldsIds0To105InOrderWithTheirPricesAndBadges) {
  ASSERT_TRUE(c.errors.empty()) << c.errors.front();
  // The exact size guards the indexing below: both c.vehicles and kPrices are read at 0 to 105
  // without a further check.
  ASSERT_EQ(c.vehicles.size(), 106u);
  for (int id = 0; id < 106; ++id) {
    SCOPED_TRACE(id);
    const content::VehicleSpec& v = c.vehicles[static_cast<std::size_t>(id)];
    // Position and id must agree, since the price row is picked by position. A mismatch stops the
    // test here, as every later comparison would be against the wrong row.
    ASSERT_EQ(v.id, id);
    EXPECT_FALSE(v.name.empty());
    EXPECT_EQ(v.xp_price, kPrices[id].first);
    EXPECT_EQ(v.coin_price, kPrices[id].second);
    // The badge covers ids 90 to 104 inclusive, so 89 and 105 must both be without it.
    EXPECT_EQ(v.new_badge, id >= 90 && id <= 104);
    EXPECT_EQ(v.convertible_badge, id == 91 || id == 92);
    EXPECT_EQ(v.coming_soon, id == 105);
    // The factory rim is stored as an id, so it has to resolve within the same catalogue.
    EXPECT_NE(c.FindRim(v.rim), nullptr) << "rim " << v.rim;
    EXPECT_GE(v.paint, 1);
    EXPECT_LE(v.paint, 29);
    // The first colour is the model's own paint, and the template tests read colours[0] without
    // checking the size.
    EXPECT_FALSE(v.colours.empty());
  }
  // The two convertibles are convertibles.
  EXPECT_EQ(c.Find(91)->body, content::BodyKind::Convertible);
  EXPECT_EQ(c.Find(92)->body, content::BodyKind::Convertible);
}

TEST_F(ShippedCatalog, SmallCarsComeFirstAndEveryBodyKindIsThere) {
  for (int id = 6; id <= 12; ++id) {
    const content::BodyKind body = c.Find(id)->body;
    EXPECT_TRUE(body == content::BodyKind::City || body == content::BodyKind::Hatchback) << id;
  }
  // Goes through the kinds by their numeric value from 0 to City. A kind numbered above City would
  // not be visited, so the upper bound has to move if one is added there.
  for (int k = 0; k <= static_cast<int>(content::BodyKind::City); ++k) {
    const auto kind = static_cast<content::BodyKind>(k);
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise, so count ends as the number of vehicles
    // of this kind.
    for (const auto& v : c.vehicles) count += v.body == kind;
    EXPECT_GE(count, 2) << content::BodyKindName(kind);
  }
}

TEST_F(ShippedCatalog, TheFirstSixKeepTheirFigures) {
  struct Figures {
    int id;
    float kw, nm, kg;
    content::BodyKind body;
  } const first[] = {{0, 100, 200, 1200, content::BodyKind::Hatchback},
                     {1, 130, 280, 1450, content::BodyKind::Sedan},
                     {2, 165, 400, 2000, content::BodyKind::Suv},
                     {3, 400, 650, 1550, content::BodyKind::Sports},
                     {4, 220, 1300, 12000, content::BodyKind::Bus},
                     {5, 280, 1800, 9000, content::BodyKind::Truck}};
  // Each row is looked up by its id, not by its place in the array, and the id is streamed into
  // the messages because there is no scoped trace here.
  for (const Figures& f : first) {
    const content::VehicleSpec& v = *c.Find(f.id);
    EXPECT_FLOAT_EQ(v.power_kw, f.kw) << f.id;
    EXPECT_FLOAT_EQ(v.torque_nm, f.nm) << f.id;
    EXPECT_FLOAT_EQ(v.mass, f.kg) << f.id;
    EXPECT_EQ(v.body, f.body) << f.id;
  }
}

TEST(VehicleCatalog, ShowroomFiguresAndAnchorDefaults) {
  const content::VehicleCatalog cat = ParseVehicleCatalog(
      R"({"vehicles": [{"id": 3, "name": "a", "mass": 1000, "power_kw": 100, "torque_nm": 150,
          "traction": "awd", "size": [2, 1.5, 4]},
         {"id": 4, "name": "b", "mass": 1000, "power_kw": 300, "torque_nm": 150,
          "traction": "fwd", "size": [2, 1.5, 4], "head_lamp": [0.5, 0.1, -1.9],
          "mirror": [1.2, 0.3, -0.5]}]})",
      "v.json");
  ASSERT_TRUE(cat.errors.empty()) << cat.errors.front();
  const content::VehicleSpec& a = cat.vehicles[0];
  // These are mechanical horsepower, about 1.341 to the kilowatt: 100 kW gives 134.1, shown as
  // 134, and 300 kW gives 402.3, shown as 402. Metric horsepower would give about 136 for the
  // first.
  EXPECT_EQ(a.Horsepower(), 134);
  EXPECT_STREQ(a.TractionText(), "AWD");
  // Absent anchors sit at the body's corners.
  EXPECT_EQ(a.head_lamp, (engine::Vec3{0.75f, -0.075f, -2}));
  // The body is 2 wide, 1.5 high and 4 long. So x 0.75 is three quarters of the half width, y
  // -0.075 is a twentieth of the height below the centre, and z 2 is half the length. The front is
  // at negative z, so the head lamp has -2 and the tail lamp 2.
  EXPECT_EQ(a.tail_lamp, (engine::Vec3{0.75f, -0.075f, 2}));
  const content::VehicleSpec& b = cat.vehicles[1];
  EXPECT_EQ(b.Horsepower(), 402);
  EXPECT_STREQ(b.TractionText(), "FWD");
  // Anchors given in the text are taken as written. Each one is defaulted separately, so naming
  // two of them leaves the third at its corner.
  EXPECT_EQ(b.head_lamp, (engine::Vec3{0.5f, 0.1f, -1.9f}));
  EXPECT_EQ(b.mirror, (engine::Vec3{1.2f, 0.3f, -0.5f}));
  EXPECT_EQ(b.tail_lamp, (engine::Vec3{0.75f, -0.075f, 2}));  // the default kept
}

// Puts one faulty entry at a time behind a good one. Each case has a single intended fault, so the
// first error reported is the one it is about.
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
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50})",
       "vehicle 9: 'torque_nm' is missing"},
      {R"({"id": 1, "name": "twin", "mass": 900, "power_kw": 50, "torque_nm": 90})",
       "vehicle 1: 'id' is used twice"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "colours": ["zz"]})",
       "vehicle 9: 'colours' holds"},
      {R"(17)", "vehicle #1: must be an object"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "new": "yes"})",
       "vehicle 9: 'new' must be true or false"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "xp_price": -2})",
       "vehicle 9: 'xp_price' must be between -1"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "paint": 1.5})",
       "vehicle 9: 'paint' must be a whole number"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90,
           "head_lamp": [0.5, 0]})",
       "vehicle 9: 'head_lamp' must be three numbers"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90,
           "tail_lamp": [0.5, 0, 9]})",
       "vehicle 9: 'tail_lamp' lies off the body"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90,
           "mirror": [3, 0, 0]})",
       "vehicle 9: 'mirror' lies off the body"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90,
           "torque_rpm": 7000, "max_rpm": 6800})",
       "vehicle 9: 'torque_rpm' must be between idle_rpm and max_rpm"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90,
           "power_rpm": 3000, "torque_rpm": 3500})",
       "vehicle 9: 'power_rpm' must be above torque_rpm"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "wheelbase": 3.9})",
       "vehicle 9: 'wheelbase' puts the wheels outside the body"},
      {R"({"id": 9, "name": "x", "mass": 900, "power_kw": 50, "torque_nm": 90, "track": 2.5})",
       "vehicle 9: 'track' is wider than the body"},
  };
  for (const Case& c : cases) {
    // The good entry has id 1 on purpose: the "twin" case repeats that id and so collides with it.
    // It also shows that id, name, mass, power and torque are enough for an entry to load.
    const std::string text = std::string(R"({"vehicles": [{"id": 1, "name": "ok", "mass": 1000,
        "power_kw": 60, "torque_nm": 120}, )") +
                             c.entry + "]}";
    const content::VehicleCatalog cat = ParseVehicleCatalog(text, "vehicles.json");
    // One vehicle left means the faulty entry was dropped and the good one kept. The check is
    // fatal because vehicles[0] is read next.
    ASSERT_EQ(cat.vehicles.size(), 1u) << c.entry;
    EXPECT_EQ(cat.vehicles[0].id, 1);
    ASSERT_FALSE(cat.errors.empty()) << c.entry;
    // Looks for the file name and the start of the message, so the wording after it, such as the
    // upper limit of a range, may change freely. An entry that is no object has no id to be named
    // by, so the case 17 is called "#1", its position counted from zero.
    EXPECT_NE(cat.errors[0].find(std::string("vehicles.json: ") + c.message), std::string::npos)
        << cat.errors[0];
  }
}

TEST(VehicleCatalog, AFileThatIsNotJsonSaysSo) {
  // The text breaks off inside the array, so no entry can be recovered and one error stands for
  // the whole file.
  const content::VehicleCatalog c = ParseVehicleCatalog("{\"vehicles\": [", "data/vehicles.json");
  ASSERT_EQ(c.errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test. The parser's own detail may follow.
  EXPECT_EQ(c.errors[0].rfind("data/vehicles.json: not valid JSON", 0), 0u);
  EXPECT_TRUE(c.vehicles.empty());
  // A file that cannot be opened is reported in the same errors list, here with an exact message
  // and no further detail.
  EXPECT_EQ(content::LoadVehicleCatalog("/nonexistent/vehicles.json").errors[0],
            "/nonexistent/vehicles.json: cannot be read");
}

TEST(Shapes, ABoxHasItsSizeAndOutwardNormals) {
  auto box = content::BoxMesh({2, 1, 4});
  // Six faces with four vertices each make 24, and two triangles per face make 6 * 2 * 3 = 36
  // indices. Corners are not shared between faces, because each face needs its own normal.
  EXPECT_EQ(box->vertices.size(), 24u);
  EXPECT_EQ(box->indices.size(), 36u);
  EXPECT_EQ(box->bounds_min, (engine::Vec3{-1, -0.5f, -2}));
  EXPECT_EQ(box->bounds_max, (engine::Vec3{1, 0.5f, 2}));
  // The box is centred on the origin, so a vertex and its outward normal point the same way. On
  // the face at x = 1 the normal (1, 0, 0) gives 1, and one turned inwards would give -1.
  for (std::size_t i = 0; i < box->vertices.size(); ++i)
    EXPECT_GT(engine::Dot(box->vertices[i], box->normals[i]), 0);
}

}  // namespace

#include <map>

#include "platform/localization.h"

namespace {

// Compares a sample of eight keys across the tables. A new key is covered once it is added to the
// array below.
TEST(LanguageTables, EveryShippedTableLoadsAndHasEveryEnglishKey) {
  engine::Localization texts;
  // The count is exact, so adding a seventh table means changing this number and both language
  // lists.
  ASSERT_EQ(texts.LoadFolder(content::DataDir() + "/lang"), 6);
  const std::vector<std::string> languages = texts.Languages();
  for (const char* lang : {"English", "Italian", "German", "French", "Spanish", "Brazilian"})
    EXPECT_NE(std::find(languages.begin(), languages.end(), lang), languages.end()) << lang;
  const char* keys[] = {"speedlimit", "no_seatbelt", "redlight",    "greenlight",
                        "crashed",    "wrongway",    "parkreverse", "exam"};
  texts.SetLanguage("English");
  // The English texts are copied first, because Get answers in whichever language was set last.
  std::map<std::string, std::string> english;
  for (const char* key : keys) {
    english[key] = texts.Get(key);
    // A key that comes back unchanged counts as missing, so an English text must differ from its
    // own key.
    EXPECT_NE(english[key], key) << "English lacks " << key;
  }
  // Each language has its own text, not the English fallback.
  for (const char* lang : {"Italian", "German", "French", "Spanish", "Brazilian"}) {
    // A translation spelt exactly like the English would fail as well, so the sampled keys must be
    // ones whose text differs in all five languages.
    texts.SetLanguage(lang);
    for (const char* key : keys) EXPECT_NE(texts.Get(key), english[key]) << lang << " " << key;
  }
}

}  // namespace
