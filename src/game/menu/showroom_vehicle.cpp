#include "game/menu/showroom_vehicle.h"

#include <algorithm>

#include "game/menu/main_menu.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle_paints.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Bytes of the UTF-8 character that starts with `lead`; a stray byte counts as one.
std::size_t CharacterBytes(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TintGlass(engine::Material& glass, int windows) {
  const engine::Color c(
      0, 0, 0, windows == 1 ? ShowroomVehicle::kTintedAlpha : ShowroomVehicle::kClearAlpha);
  glass.color = c;
  glass.SetColor("_DiffuseColor", c);
}

std::string ShowroomVehicle::PlateText(std::string_view txt) {
  std::string out;
  std::size_t i = 0;
  for (int n = 0; n < kPlateCharacters && i < txt.size(); ++n) {
    const std::size_t len =
        std::min(CharacterBytes(static_cast<unsigned char>(txt[i])), txt.size() - i);
    out.append(txt.substr(i, len));
    i += len;
  }
  // Only ASCII letters change case: the bytes of other characters stay as they are.
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

void ShowroomVehicle::OnCreate() {
  if (engine::GameObject* scripts = world().Find("Scripts"))
    main_menu = scripts->GetComponent<MainMenu>();
  selected_color = initial_color;

  // One paint material of the model's own for the body and every painted part, so a
  // preview never shows on another model built from the same template.
  if (engine::MeshRenderer* body = mesh_paint_color.get()) {
    const engine::Material* old = body->SharedMaterial();
    paint_ = old ? old->Copy() : std::make_shared<engine::Material>();
    if (body->materials.empty())
      body->materials.push_back(paint_);
    else
      body->materials[0] = paint_;
    for (const auto& part : other_mesh_paint_color) {
      engine::MeshRenderer* r = part.get();
      if (!r) continue;
      if (r->materials.empty())
        r->materials.push_back(paint_);
      else
        r->materials[0] = paint_;
    }
  }
  if (Level::GetVehiclePaint(veh_id) == -1)
    Level::SetVehiclePaint(veh_id, initial_color);
  else
    ReturnToSavedColor();
  ShowColor(selected_color);

  selected_wheel = initial_wheel;
  if (Level::GetVehicleWheels(veh_id) == -1)
    Level::SetVehicleWheels(veh_id, initial_wheel);
  else
    selected_wheel = Level::GetVehicleWheels(veh_id);
  InstantiateWheels(selected_wheel);

  selected_windows = Level::GetVehicleWindows(veh_id);
  if (glass_mat) TintGlass(*glass_mat, selected_windows);

  // The front wheels stand turned, as a car parked for show.
  for (engine::Transform* wheel : wheels_f)
    if (wheel) wheel->SetLocalEulerAngles({0, -15, 0});
}

void ShowroomVehicle::ShowColor(int c) {
  if (!paint_) return;
  const engine::Color color = VehiclePaints::GetColorByID(c);
  paint_->color = color;
  paint_->SetColor("_DiffuseColor", color);
}

void ShowroomVehicle::ChangeColorTemp(int c) {
  selected_color = c;
  ShowColor(c);
}

void ShowroomVehicle::ReturnToSavedColor() {
  const int saved = Level::GetVehiclePaint(veh_id);
  selected_color = saved == -1 ? initial_color : saved;
  ShowColor(selected_color);
}

void ShowroomVehicle::ApplySelectedColor() {
  engine::log::Info(" VEHICLE ID PENTRU APPLY " + std::to_string(veh_id));
  Level::SetVehiclePaint(veh_id, selected_color);
}

void ShowroomVehicle::ChangeWheelTemp(int w) {
  selected_wheel = w;
  InstantiateWheels(w);
}

void ShowroomVehicle::ReturnToSavedWheel() {
  const int saved = Level::GetVehicleWheels(veh_id);
  selected_wheel = saved == -1 ? initial_wheel : saved;
  InstantiateWheels(selected_wheel);
}

void ShowroomVehicle::ApplySelectedWheel() { Level::SetVehicleWheels(veh_id, selected_wheel); }

void ShowroomVehicle::ChangeWindowsTemp(int w) { selected_windows = w; }

void ShowroomVehicle::ApplySelectedWindow() { Level::SetVehicleWindows(veh_id, selected_windows); }

void ShowroomVehicle::ChangeNumberPlateText(std::string_view txt) {
  if (engine::TextMesh* plate = numberplate_text.get()) plate->text = PlateText(txt);
}

void ShowroomVehicle::InstantiateWheels(int w) {
  const std::string name = "Wheels/wheel" + std::to_string(w);
  engine::World& wd = world();
  // Checked before any rim goes, so a rim without a model leaves the wheels as they are.
  if (!wd.HasTemplate(name)) {
    engine::log::Warning("Showroom: no rim model '" + name + "'; the wheels keep their rims");
    return;
  }
  auto swap = [&](engine::Transform* wheel, bool left_side) {
    if (!wheel || wheel->ChildCount() == 0) return;
    engine::Transform* holder = wheel->GetChild(0);
    float s = 1;
    if (engine::Transform* rim = holder->ChildCount() > 0 ? holder->GetChild(0) : nullptr) {
      s = rim->LocalScale().x;
      // At once, so the new rim is the holder's first child for the next swap.
      wd.DestroyImmediate(rim->game_object());
    }
    engine::GameObject* model = wd.Instantiate(name, {}, {}, holder);
    if (!model) return;
    model->transform().SetSiblingIndex(0);
    model->transform().SetLocalPosition({});
    model->transform().SetLocalScale({s, s, s});
    // Left-hand rims are turned round so their face looks outwards.
    model->transform().SetLocalEulerAngles(left_side ? engine::Vec3{0, 0, 180} : engine::Vec3{});
  };
  for (std::size_t i = 0; i < wheels_f.size(); ++i) swap(wheels_f[i], i == 0);
  for (std::size_t i = 0; i < wheels_r.size(); ++i) swap(wheels_r[i], i == 0 || i == 2);
}
