// A showroom in a world of its own: small stand-in models "Vehicles_Garage/car" + id
// (each with a ShowroomVehicle, a painted body and spoiler, a plate and four wheels
// with rims), rims "Wheels/wheel" + id, the menu driver on "Scripts" with its notices,
// and a VehicleChooser whose every control and label is an object of its field's name.
// The profile is an in-memory store and the wall clock is the rig's `now`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/store/memory_store.h"
#include "game/menu/main_menu.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/unix_clock.h"
#include "game/menu/vehicle_chooser.h"
#include "game/profile/level.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace showroom_rig {

constexpr int kRims = 4;

// The stand-in model of vehicle `id`: figures that tell vehicles apart, factory paint
// (id % 29) + 1 and factory rim id % kRims.
inline engine::GameObject* BuildModel(engine::World& w, int id, const engine::MaterialRef& glass) {
  engine::GameObject& car = w.CreateObject("car" + std::to_string(id));
  auto* sv = car.AddComponent<ShowroomVehicle>();
  sv->veh_id = id;
  sv->hp = 100 + id;
  sv->torque = 200 + id;
  sv->weight = 1000 + id;
  sv->traction = id % 2 ? "FWD" : "AWD";
  sv->initial_color = id % 29 + 1;
  sv->initial_wheel = id % kRims;
  sv->glass_mat = glass;
  // The template's body material is shared by every model of the template.
  static const engine::MaterialRef template_paint = std::make_shared<engine::Material>();
  for (const char* part : {"body", "spoiler"}) {
    auto* r = w.CreateObject(part, &car.transform()).AddComponent<engine::MeshRenderer>();
    r->materials.push_back(template_paint);
    if (sv->mesh_paint_color)
      sv->other_mesh_paint_color.push_back(r);
    else
      sv->mesh_paint_color = r;
  }
  sv->numberplate_text = w.CreateObject("plate", &car.transform()).AddComponent<engine::TextMesh>();
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& wheel = w.CreateObject("wheel" + std::to_string(i), &car.transform());
    engine::GameObject& holder = w.CreateObject("holder", &wheel.transform());
    engine::GameObject& rim = w.CreateObject("factory_rim", &holder.transform());
    rim.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    (i < 2 ? sv->wheels_f : sv->wheels_r).push_back(&wheel.transform());
  }
  return &car;
}

class ShowroomRig : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  std::int32_t now = 1'700'000'000;
  engine::MaterialRef glass = std::make_shared<engine::Material>();
  MainMenu* menu = nullptr;
  VehicleChooser* chooser = nullptr;
  engine::GameObject* spawn = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    UnixClock::Set([this] { return now; });
    world.Texts().SetTable("English", {{"unlocked", "Unlocked"}});
    Level::SetPurchasedVehicle(0, 1);
  }
  void TearDown() override {
    UnixClock::Set({});
    Level::UseStore(nullptr);
  }

  // Models for every vehicle id but the `missing` ones, and the rims.
  void RegisterModels(const std::set<int>& missing = {}) {
    for (int id = 0; id <= VehicleChooser::kComingSoonVehicle; ++id) {
      if (missing.count(id)) continue;
      world.RegisterTemplate("Vehicles_Garage/car" + std::to_string(id),
                             [id, g = glass](engine::World& w) { return BuildModel(w, id, g); });
    }
    for (int r = 0; r < kRims; ++r)
      world.RegisterTemplate("Wheels/wheel" + std::to_string(r), [r](engine::World& w) {
        return &w.CreateObject("rim" + std::to_string(r));
      });
  }

  engine::GameObject& Obj(const std::string& name, engine::GameObject& parent) {
    return world.CreateObject(name, &parent.transform());
  }
  engine::Label* Text(const std::string& name, engine::GameObject& parent) {
    return Obj(name, parent).AddComponent<engine::Label>();
  }

  // The menu, the turntable and the chooser with all its controls; the chooser starts
  // on the first frame, on the stored vehicle.
  void Build(const std::set<int>& missing = {}) {
    RegisterModels(missing);
    engine::GameObject& scripts = world.CreateObject("Scripts");
    menu = scripts.AddComponent<MainMenu>();
    for (auto field :
         {&MainMenu::container_notenough_coins, &MainMenu::container_notenough_coins2,
          &MainMenu::container_notenough_coins_for_challenges, &MainMenu::container_deliverytime,
          &MainMenu::container_deliverytime_for_challenges}) {
      engine::GameObject& o = Obj("notice", scripts);
      o.SetActive(false);
      menu->*field = &o;
    }
    spawn = &world.CreateObject("vehicle_spawn_pos");
    spawn->transform().SetPosition({1, 0.5f, 2});
    world.CreateObject("shadow_plane").transform().SetPosition({1, 3, 2});

    engine::GameObject& root = world.CreateObject("Showroom");
    chooser = root.AddComponent<VehicleChooser>();
    chooser->mainMenu = menu;
    menu->vehChooser = chooser;
    chooser->vehicle_spawn_pos = &spawn->transform();
    using C = VehicleChooser;
    for (auto field : {&C::btn_select,
                       &C::btn_purchase,
                       &C::btn_purchase_xp,
                       &C::btn_share_unlock,
                       &C::btn_deliverytime,
                       &C::btn_select_vehicle_for_challenges,
                       &C::btn_purchase_for_challenges,
                       &C::btn_purchase_xp_for_challenges,
                       &C::btn_share_unlock_for_challenges,
                       &C::btn_deliverytime_for_challenges,
                       &C::txt_comingsoon,
                       &C::new_icon,
                       &C::cabrio_icon,
                       &C::txt_comingsoon_for_challenges,
                       &C::new_icon_for_challenges,
                       &C::cabrio_icon_for_challenges,
                       &C::container_camera,
                       &C::container_classics,
                       &C::container_bottom,
                       &C::container_ad,
                       &C::container_classics_for_challenges,
                       &C::container_bottom_for_challenges,
                       &C::container_ad_for_challenges,
                       &C::container_color,
                       &C::container_wheels,
                       &C::container_windows,
                       &C::btn_color_price,
                       &C::btn_color_price_xp,
                       &C::btn_wheel_price,
                       &C::btn_wheel_price_xp,
                       &C::btn_toggle_on,
                       &C::btn_toggle_off,
                       &C::btn_windows_price_xp})
      chooser->*field = &Obj("control", root);
    for (auto field : {&C::val_xptounlock,
                       &C::val_coinstounlock,
                       &C::val_xptounlock_for_challenges,
                       &C::val_coinstounlock_for_challenges,
                       &C::val_traction,
                       &C::val_horsepower,
                       &C::val_torque,
                       &C::val_weight,
                       &C::val_traction_for_challenges,
                       &C::val_horsepower_for_challenges,
                       &C::val_torque_for_challenges,
                       &C::val_weight_for_challenges,
                       &C::val_delivery_time0,
                       &C::val_delivery_time1,
                       &C::val_delivery_time0_for_challenges,
                       &C::val_delivery_time1_for_challenges,
                       &C::val_color_price,
                       &C::val_color_price_xp,
                       &C::val_wheel_price,
                       &C::val_wheel_price_xp,
                       &C::val_windows_price_xp})
      chooser->*field = Text("label", root);
    chooser->btn_watchadskiptime = Obj("skip_ad", root).AddComponent<engine::Button>();
    chooser->btn_watchadskiptime_for_challenges =
        Obj("skip_ad_ch", root).AddComponent<engine::Button>();
    world.Tick(0.02f);
  }

  // Lets the countdown refresh: more than a second of game time.
  void Wait() { world.RunFrames(5, 0.25f); }

  static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveSelf(); }
  ShowroomVehicle& Model() {
    ShowroomVehicle* sv = chooser->showroom_vehicle();
    EXPECT_NE(sv, nullptr);
    return *sv;
  }
  // Steps the career carousel until it shows `slot`.
  void GoTo(int slot) {
    for (int i = 0; i < 107 && chooser->currVehicle() != slot; ++i) chooser->ChangeVehicle(true);
    ASSERT_EQ(chooser->currVehicle(), slot);
  }
};

}  // namespace showroom_rig
