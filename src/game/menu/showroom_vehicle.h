// The behaviour on each showroom model: its figures for the info panel, and the paint,
// rims, window tint and plate text it shows. Previews live on the model only; a purchase
// stores them in the profile through the Apply methods.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/transform.h"

class MainMenu;

class ShowroomVehicle : public engine::Component {
 public:
  // Found on the object named "Scripts" when the model is created.
  engine::Ref<MainMenu> main_menu;
  int veh_id = 0;
  engine::Ref<engine::MeshRenderer> mesh_paint_color;
  // Further painted parts; they share the body's paint material.
  std::vector<engine::Ref<engine::MeshRenderer>> other_mesh_paint_color;
  int initial_color = 1, initial_wheel = 0;
  engine::Ref<engine::TextMesh> numberplate_text;
  // Front and rear wheels; each wheel's first child holds the current rim as its own
  // first child. The transforms belong to this model.
  std::vector<engine::Transform*> wheels_f, wheels_r;
  int hp = 500, torque = 2500, weight = 5000;
  std::string traction = "RWD";
  // The window glass all showroom models share.
  engine::MaterialRef glass_mat;

  // The plate keeps this many characters.
  static constexpr int kPlateCharacters = 10;
  // Glass alpha of tinted and clear windows.
  static constexpr float kTintedAlpha = 0.8f, kClearAlpha = 0.5f;

  void OnCreate() override;

  void ChangeColorTemp(int c);
  void ReturnToSavedColor();
  void ApplySelectedColor();
  int GetSelectedColor() const { return selected_color; }
  void ChangeWheelTemp(int w);
  void ReturnToSavedWheel();
  void ApplySelectedWheel();
  int GetSelectedWheel() const { return selected_wheel; }
  void ChangeWindowsTemp(int w);
  void ApplySelectedWindow();
  int GetSelectedWindows() const { return selected_windows; }
  void ChangeNumberPlateText(std::string_view txt);

  // The paint material the body and its painted parts share (null before creation).
  engine::Material* PaintMaterial() const { return paint_.get(); }
  // The plate text with at most `kPlateCharacters` characters, upper-cased.
  static std::string PlateText(std::string_view txt);

 private:
  void ShowColor(int c);
  void InstantiateWheels(int w);

  int selected_color = 1, selected_wheel = 0, selected_windows = 0;
  engine::MaterialRef paint_;
};

// Colours the window glass black with the alpha of tinted (1) or clear (else) windows.
void TintGlass(engine::Material& glass, int windows);
