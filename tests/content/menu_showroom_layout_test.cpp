// The showroom screens as the menu scene builds them, with the real vehicle and rim
// templates and the language tables from data/: every clickable control is a named
// Button carrying the one menu flag of its action, every control and label the chooser
// drives is handed to it in the screen it belongs to, the turntable shows a fitted
// model, the swatches, rims, challenge arrows and plate editor work by name, and every
// text key has its English text.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "content/menu_layouts.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "engine/store/memory_store.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/ui_car_color.h"
#include "game/menu/ui_car_wheel.h"
#include "game/menu/unix_clock.h"
#include "game/menu/vehicle_chooser.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle_paints.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using engine::GameObject;

// Each button's flag, by the button's name.
const std::map<std::string, bool MainMenu_Buttons::*>& ExpectedFlags() {
  using B = MainMenu_Buttons;
  // Built on the first call and returned by reference from then on, so find() and end() taken from
  // separate calls belong to the same map. The key is the button's name because several buttons
  // may share one flag, as the back buttons do.
  static const std::map<std::string, bool B::*> flags = {
      {"btn_garage_back", &B::back},
      {"btn_garage_back_for_challenges", &B::back},
      {"btn_customization_back", &B::back},
      {"btn_prev_veh", &B::prev_veh},
      {"btn_next_veh", &B::next_veh},
      {"btn_camera_drag", &B::restrict_cam},
      {"btn_purchase", &B::unlock_veh},
      {"btn_purchase_for_challenges", &B::unlock_veh},
      {"btn_purchase_xp", &B::unlock_veh_xp},
      {"btn_purchase_xp_for_challenges", &B::unlock_veh_xp},
      {"btn_share_unlock", &B::share_to_unlock},
      {"btn_share_unlock_for_challenges", &B::share_to_unlock},
      {"btn_select", &B::vehicle_selected},
      {"btn_select_vehicle_for_challenges", &B::vehicle_selected_for_challenges},
      {"btn_deliverytime", &B::delivery_time},
      {"btn_deliverytime_for_challenges", &B::delivery_time},
      {"btn_customize", &B::customize_car},
      {"btn_skip_coins", &B::coins_skiptime},
      {"btn_skip_coins_for_challenges", &B::coins_skiptime},
      {"btn_watchadskiptime", &B::watchad_skiptime},
      {"btn_watchadskiptime_for_challenges", &B::watchad_skiptime},
      {"btn_close_deliverytime", &B::close_deliverytime},
      {"btn_close_deliverytime_for_challenges", &B::close_deliverytime},
      {"btn_close_notenough", &B::close_notenough},
      {"btn_close_notenough_for_challenges", &B::close_notenough},
      {"btn_close_notenough2", &B::close_notenough},
      {"btn_customize_paint", &B::customize_paint},
      {"btn_customize_wheels", &B::customize_wheels},
      {"btn_customize_windows", &B::customize_windows},
      {"btn_color_price", &B::apply_color_coins},
      {"btn_color_price_xp", &B::apply_color},
      {"btn_wheel_price", &B::apply_wheels_coins},
      {"btn_wheel_price_xp", &B::apply_wheels},
      {"btn_toggle_on", &B::toggle_windows},
      {"btn_toggle_off", &B::toggle_windows},
      {"btn_windows_price_xp", &B::apply_windows},
  };
  return flags;
}

// Every flag a MainMenu_Buttons can have, to count the ones set.
std::vector<bool MainMenu_Buttons::*> AllFlags() {
  using B = MainMenu_Buttons;
  return {&B::back,
          &B::career,
          &B::challenges,
          &B::vehicle_selected_for_challenges,
          &B::garage,
          &B::vehicle_selected,
          &B::customize_car,
          &B::customize_paint,
          &B::customize_wheels,
          &B::customize_windows,
          &B::apply_color,
          &B::apply_color_coins,
          &B::apply_wheels,
          &B::apply_wheels_coins,
          &B::apply_windows,
          &B::toggle_windows,
          &B::delivery_time,
          &B::watchad_skiptime,
          &B::coins_skiptime,
          &B::close_deliverytime,
          &B::prev_veh,
          &B::next_veh,
          &B::unlock_veh,
          &B::unlock_veh_xp,
          &B::share_to_unlock,
          &B::close_notenough,
          &B::restrict_cam,
          &B::free_ride,
          &B::garage,
          &B::rate};
}

// Loads the real catalogue and builds the three screens inside a small scene of their own. The
// pointers below are filled while that scene loads and are null before it.
class ShowroomLayout : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  content::VehicleCatalog catalog;
  MainMenu* menu = nullptr;
  GameObject* garage = nullptr;
  GameObject* challenges = nullptr;
  GameObject* customization = nullptr;
  VehicleChooser* chooser = nullptr;

  void SetUp() override {
    // The order counts: the store must be in place before vehicle 0 is marked as purchased in it,
    // and the catalogue, templates and texts must be ready before LoadScene builds screens that
    // use them.
    Level::UseStore(&store);
    Level::SetPurchasedVehicle(0, 1);
    // The clock stands still at a fixed second, so nothing that reads it depends on when the tests
    // run.
    UnixClock::Set([] { return 1'700'000'000; });
    catalog = content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
    content::RegisterVehicleTemplates(world, catalog);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
    // The lambda runs when LoadScene is called below, not here. It captures this so that it can
    // fill the fixture's pointers.
    world.RegisterScene("ShowroomOnly", [this](engine::World& w, engine::Scene&) {
      GameObject& scripts = w.CreateObject("Scripts");
      menu = scripts.AddComponent<MainMenu>();
      GameObject& canvas = w.CreateObject("canvas");
      canvas.AddComponent<engine::RectTransform>()->Stretch();
      // Loops over the addresses of the three pointers so that the assignment reaches the members
      // themselves. All three objects start out with the same name and get their own after the
      // loop.
      for (GameObject** body : {&garage, &challenges, &customization}) {
        *body = &w.CreateObject("body", &canvas.transform());
        (*body)->AddComponent<engine::RectTransform>()->Stretch();
      }
      garage->SetName("Panel_Garage");
      challenges->SetName("Panel_Garage_for_Challenges");
      customization->SetName("Panel_GarageCustomization");
      content::BuildShowroomScreens(w, *menu, *garage, *challenges, *customization);
    });
    ASSERT_TRUE(world.LoadScene("ShowroomOnly"));
    world.Tick(0.02f);
    // Read after the first tick, then checked for null, because the tests dereference the chooser
    // without asking again.
    chooser = menu->vehChooser.get();
    ASSERT_NE(chooser, nullptr);
  }
  // The clock and the store are set through static calls and would carry over into the next test
  // of the same process. The store is also a member here, so Level must let go of it before the
  // fixture is destroyed.
  void TearDown() override {
    UnixClock::Set({});
    Level::UseStore(nullptr);
  }

  // Only one body shows at a time, as the menu's panels do.
  void Show(GameObject* body) {
    // Comparing pointers switches one body on and the other two off in a single pass; a pointer
    // that is none of the three would hide them all.
    for (GameObject* b : {garage, challenges, customization}) b->SetActive(b == body);
  }
  // Looks at the hierarchy and not at names, so a reference that is set but points into another
  // screen's tree still fails.
  static bool Under(const engine::GameObject& o, const GameObject& body) {
    return o.transform().IsChildOf(body.transform());
  }
};

TEST_F(ShowroomLayout, EveryButtonIsNamedOnceAndCarriesTheFlagOfItsAction) {
  // Names are collected across all three bodies, so a name used on two different screens counts as
  // a duplicate too. The second set holds only the buttons whose flag was looked up, for the check
  // in the other direction at the end.
  std::set<std::string> names;
  std::set<std::string> seen;
  for (GameObject* body : {garage, challenges, customization}) {
    for (engine::Button* b : body->GetComponentsInChildren<engine::Button>(true)) {
      const std::string& name = b->game_object().Name();
      EXPECT_TRUE(names.insert(name).second) << "two buttons named " << name;
      // Swatches and rims carry a component of their own in place of a menu flag, so only the
      // uniqueness of their names is checked here.
      if (b->game_object().GetComponent<UICarColor>() ||
          b->game_object().GetComponent<UICarWheel>())
        continue;
      const auto* mb = b->game_object().GetComponent<MainMenu_Buttons>();
      // The challenge screen's arrows must have no MainMenu_Buttons at all, which is why they are
      // absent from ExpectedFlags; a later test clicks them to show that they work.
      if (name == "btn_prev_veh_for_challenges" || name == "btn_next_veh_for_challenges") {
        EXPECT_EQ(mb, nullptr) << name;
        continue;
      }
      ASSERT_NE(mb, nullptr) << name;
      EXPECT_EQ(mb->mainMenu.get(), menu) << name;
      const auto it = ExpectedFlags().find(name);
      // A button added to a screen without an entry in the map stops the test here, before the
      // iterator is dereferenced.
      ASSERT_NE(it, ExpectedFlags().end()) << "unexpected button " << name;
      seen.insert(name);
      // This check and the count below work as a pair: the expected flag is set, and the number of
      // set flags is 1, so no other flag in AllFlags is set beside it.
      EXPECT_TRUE(mb->*(it->second)) << name;
      int set = 0;
      for (auto flag : AllFlags()) set += mb->*flag ? 1 : 0;
      EXPECT_EQ(set, 1) << name;
    }
  }
  // The reverse check: the loop above finds buttons the map does not know, and this one finds map
  // entries for which no button was built.
  for (const auto& [name, flag] : ExpectedFlags()) EXPECT_TRUE(seen.count(name)) << "no " << name;
}

TEST_F(ShowroomLayout, TheChooserDrivesControlsOfTheScreenTheyBelongTo) {
  using C = VehicleChooser;
  // Pointers to members let one loop check many fields. The lists are split by the screen that
  // must contain the controls, and objects and labels are kept apart because their reference types
  // differ.
  const std::vector<engine::Ref<GameObject> C::*> career = {
      &C::btn_select,       &C::btn_purchase,       &C::btn_purchase_xp,  &C::btn_share_unlock,
      &C::btn_deliverytime, &C::txt_comingsoon,     &C::new_icon,         &C::cabrio_icon,
      &C::container_camera, &C::container_classics, &C::container_bottom, &C::container_ad};
  const std::vector<engine::Ref<GameObject> C::*> twins = {
      &C::btn_select_vehicle_for_challenges, &C::btn_purchase_for_challenges,
      &C::btn_purchase_xp_for_challenges,    &C::btn_share_unlock_for_challenges,
      &C::btn_deliverytime_for_challenges,   &C::txt_comingsoon_for_challenges,
      &C::new_icon_for_challenges,           &C::cabrio_icon_for_challenges,
      &C::container_classics_for_challenges, &C::container_bottom_for_challenges,
      &C::container_ad_for_challenges};
  const std::vector<engine::Ref<GameObject> C::*> tuning = {
      &C::container_color,    &C::container_wheels,    &C::container_windows,  &C::btn_color_price,
      &C::btn_color_price_xp, &C::btn_wheel_price,     &C::btn_wheel_price_xp, &C::btn_toggle_on,
      &C::btn_toggle_off,     &C::btn_windows_price_xp};
  const std::vector<engine::Ref<engine::Label> C::*> career_labels = {
      &C::val_xptounlock, &C::val_coinstounlock, &C::val_traction,       &C::val_horsepower,
      &C::val_torque,     &C::val_weight,        &C::val_delivery_time0, &C::val_delivery_time1};
  const std::vector<engine::Ref<engine::Label> C::*> twin_labels = {
      &C::val_xptounlock_for_challenges,     &C::val_coinstounlock_for_challenges,
      &C::val_traction_for_challenges,       &C::val_horsepower_for_challenges,
      &C::val_torque_for_challenges,         &C::val_weight_for_challenges,
      &C::val_delivery_time0_for_challenges, &C::val_delivery_time1_for_challenges};
  const std::vector<engine::Ref<engine::Label> C::*> tuning_labels = {
      &C::val_color_price, &C::val_color_price_xp, &C::val_wheel_price, &C::val_wheel_price_xp,
      &C::val_windows_price_xp};
  for (auto f : career) {
    // An unset reference ends the test here, since the next line dereferences it.
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under(*(chooser->*f), *garage)) << (chooser->*f)->Name();
  }
  for (auto f : twins) {
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under(*(chooser->*f), *challenges)) << (chooser->*f)->Name();
    // Being in the right tree does not show that the name is right, so the twins must also carry
    // the suffix that tells them from the career controls.
    EXPECT_NE((chooser->*f)->Name().find("_for_challenges"), std::string::npos);
  }
  for (auto f : tuning) {
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under(*(chooser->*f), *customization)) << (chooser->*f)->Name();
  }
  for (auto f : career_labels) {
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under((chooser->*f)->game_object(), *garage));
  }
  for (auto f : twin_labels) {
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under((chooser->*f)->game_object(), *challenges));
  }
  for (auto f : tuning_labels) {
    ASSERT_TRUE(chooser->*f);
    EXPECT_TRUE(Under((chooser->*f)->game_object(), *customization));
  }
  // These two are checked apart from the lists above, for being set only; the career one must also
  // start disabled.
  ASSERT_TRUE(chooser->btn_watchadskiptime);
  ASSERT_TRUE(chooser->btn_watchadskiptime_for_challenges);
  EXPECT_FALSE(chooser->btn_watchadskiptime->is_enabled);
  // The notices are the menu's, one per screen, hidden at first.
  const std::pair<engine::Ref<GameObject>*, GameObject*> notices[] = {
      {&menu->container_notenough_coins, garage},
      {&menu->container_deliverytime, garage},
      {&menu->container_notenough_coins_for_challenges, challenges},
      {&menu->container_deliverytime_for_challenges, challenges},
      {&menu->container_notenough_coins2, customization}};
  // Each pair holds a pointer to the menu's reference, so one star gives the reference, which is
  // tested first, and two give the object.
  for (const auto& [notice, body] : notices) {
    ASSERT_TRUE(*notice);
    EXPECT_TRUE(Under(**notice, *body)) << (*notice)->Name();
    EXPECT_FALSE((*notice)->ActiveSelf()) << (*notice)->Name();
  }
}

TEST_F(ShowroomLayout, TheTurntableShowsAFittedModelOfTheCatalogue) {
  // Vehicle 0 is the one SetUp marked as purchased, which is why its price label reads Unlocked
  // and the select button shows further down.
  ASSERT_EQ(chooser->currVehicle(), 0);
  ShowroomVehicle* sv = chooser->showroom_vehicle();
  ASSERT_NE(sv, nullptr);
  // Taken by position in the catalogue; the veh_id check on the next line confirms that the
  // turntable holds the same vehicle 0.
  const content::VehicleSpec& spec = catalog.vehicles[0];
  EXPECT_EQ(sv->veh_id, 0);
  EXPECT_EQ(sv->hp, spec.Horsepower());
  EXPECT_EQ(sv->initial_color, spec.paint);
  EXPECT_EQ(Level::GetVehiclePaint(0), spec.paint);
  EXPECT_EQ(sv->PaintMaterial()->color, VehiclePaints::GetColorByID(spec.paint));
  EXPECT_EQ(chooser->val_horsepower->text, std::to_string(spec.Horsepower()) + " HP");
  // The label belongs to the challenge screen, so this shows that the one chooser fills both
  // screens' figures for the same vehicle.
  EXPECT_EQ(chooser->val_traction_for_challenges->text, spec.TractionText());
  EXPECT_EQ(chooser->val_xptounlock->text, "Unlocked");
  EXPECT_FLOAT_EQ(world.Find("shadow_plane")->transform().Position().y, -0.25f);
  EXPECT_NE(chooser->glass_mat, nullptr);
  EXPECT_EQ(sv->numberplate_text->text, "PLAYER");
  EXPECT_TRUE(chooser->btn_select->ActiveSelf());

  // Every vehicle of the catalogue comes on the turntable fitted.
  for (int i = 1; i <= VehicleChooser::kComingSoonVehicle; ++i) {
    // Starting from vehicle 0, step i must land on vehicle i. That holds only while the ids run
    // without a gap and each has a model, so a missing template shows up as a null vehicle with
    // its number.
    chooser->ChangeVehicle(true);
    ASSERT_NE(chooser->showroom_vehicle(), nullptr) << i;
    EXPECT_EQ(chooser->showroom_vehicle()->veh_id, i);
  }
}

// The chooser answers prices by id, apart from the catalogue's own figures. This test ties the two
// together, so changing a price in one place alone fails here.
TEST_F(ShowroomLayout, TheChooserPricesAreTheCataloguesPrices) {
  for (const content::VehicleSpec& spec : catalog.vehicles) {
    EXPECT_EQ(VehicleChooser::ListXpPrice(spec.id), spec.xp_price) << spec.id;
    EXPECT_EQ(VehicleChooser::ListCoinPrice(spec.id), spec.coin_price) << spec.id;
  }
}

TEST_F(ShowroomLayout, SwatchesRimsArrowsAndThePlateWorkByName) {
  Show(customization);
  // List 0 has to be showing for the swatches to be clicked, and list 1 for the rims below.
  chooser->ShowTuningList(0);
  // The true argument counts hidden controls as well, so both lists are counted though only one
  // shows. The swatches are a fixed 29, while the rims follow the catalogue.
  EXPECT_EQ(customization->GetComponentsInChildren<UICarColor>(true).size(), 29u);
  EXPECT_EQ(customization->GetComponentsInChildren<UICarWheel>(true).size(), catalog.rims.size());
  ASSERT_TRUE(world.Ui().Click("color_7"));
  // The paint changes on the model as soon as the swatch is clicked, before either price button is
  // pressed; both ways of paying are then on offer.
  EXPECT_EQ(chooser->showroom_vehicle()->PaintMaterial()->color, VehiclePaints::GetColorByID(7));
  EXPECT_TRUE(chooser->btn_color_price->ActiveInHierarchy());
  EXPECT_TRUE(chooser->btn_color_price_xp->ActiveInHierarchy());

  chooser->ShowTuningList(1);
  ASSERT_TRUE(world.Ui().Click("wheel_3"));
  EXPECT_EQ(chooser->showroom_vehicle()->GetSelectedWheel(), 3);
  EXPECT_TRUE(chooser->btn_wheel_price->ActiveInHierarchy());

  auto* field = world.Find("plate_input")->GetComponent<engine::TextInput>();
  ASSERT_NE(field, nullptr);
  // SetText only fills the field, and Submit is what a player's confirmation does. The entry is
  // typed in lower case to show that the plate is turned into capitals, both in the profile and on
  // the model.
  field->SetText("b 42 abc");
  field->Submit();
  EXPECT_EQ(Level::GetLicensePlateText(), "B 42 ABC");
  EXPECT_EQ(chooser->showroom_vehicle()->numberplate_text->text, "B 42 ABC");

  Show(challenges);
  // The vehicle is still 0 here, as tuning does not move the chooser. One step forward gives 1,
  // the first step back gives 0, and the second wraps round to the far end, 106, where the ad
  // container must show.
  ASSERT_TRUE(world.Ui().Click("btn_next_veh_for_challenges"));
  EXPECT_EQ(chooser->currVehicle(), 1);
  ASSERT_TRUE(world.Ui().Click("btn_prev_veh_for_challenges"));
  ASSERT_TRUE(world.Ui().Click("btn_prev_veh_for_challenges"));
  EXPECT_EQ(chooser->currVehicle(), 106);
  EXPECT_TRUE(chooser->container_ad_for_challenges->ActiveInHierarchy());
}

TEST_F(ShowroomLayout, EveryTextKeyHasItsEnglishText) {
  world.Texts().SetLanguage("English");
  for (GameObject* body : {garage, challenges, customization})
    for (engine::Label* l : body->GetComponentsInChildren<engine::Label>(true)) {
      // A label without a key has no entry to look up in the language table.
      if (l->key.empty()) continue;
      EXPECT_TRUE(world.Texts().HasKey(l->key)) << l->game_object().Name() << ": " << l->key;
    }
  // Named outright because the loop sees only the keys that labels hold at this moment.
  EXPECT_TRUE(world.Texts().HasKey("unlocked"));
}

TEST_F(ShowroomLayout, NoControlOfTheBottomBarCoversAnotherShownWithIt) {
  // Vehicle 1, unowned and not shared: both purchases and the share control show.
  chooser->ChangeVehicle(true);
  Show(garage);
  // The search leaves out the true argument, so inactive buttons are skipped: controls that are
  // never shown together may share a place.
  std::vector<engine::Button*> shown;
  for (engine::Button* b : chooser->container_bottom->GetComponentsInChildren<engine::Button>())
    shown.push_back(b);
  // Without a minimum the pair loop below could pass with nothing to compare.
  ASSERT_GE(shown.size(), 4u);
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const engine::Rect a = shown[i]->ScreenRect(), b = shown[j]->ScreenRect();
      // Two rectangles are clear of each other if one ends before the other begins on either axis.
      // Touching edges count as apart: a button spanning x 0 to 100 and another starting at 100
      // pass, while one starting at 99 fails unless they are separated vertically.
      const bool apart = a.XMax() <= b.x || b.XMax() <= a.x || a.YMax() <= b.y || b.YMax() <= a.y;
      EXPECT_TRUE(apart) << shown[i]->game_object().Name() << " and "
                         << shown[j]->game_object().Name();
    }
}

}  // namespace
