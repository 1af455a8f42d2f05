// The showroom model: what it shows when created (stored or factory paint, rims, tint,
// turned front wheels), its paint of its own, the rim swap, and the licence plate with
// its editor, and the labels that face the showroom camera.
#include "game/menu/showroom_vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/menu/button_3d.h"
#include "game/menu/text_input.h"
#include "game/vehicle/vehicle_paints.h"
#include "platform/log.h"
#include "showroom_rig.h"

namespace {

using showroom_rig::ShowroomRig;

// Models are made straight from their templates here, with neither chooser nor menu. Paint, rim
// and tint that a model should start with have to be in Level before Make, because the model reads
// them while it is being created; no frame is run afterwards.
class ShowroomModel : public ShowroomRig {
 protected:
  ShowroomVehicle& Make(int id) {
    RegisterModels();
    engine::GameObject* car = world.Instantiate("Vehicles_Garage/car" + std::to_string(id));
    EXPECT_NE(car, nullptr);
    return *car->GetComponent<ShowroomVehicle>();
  }
  static engine::Transform& Rim(engine::Transform* wheel) {
    return *wheel->GetChild(0)->GetChild(0);
  }
};

TEST_F(ShowroomModel, FirstShowingStoresTheFactoryPaintAndRim) {
  ShowroomVehicle& sv = Make(4);
  // Nothing is stored for vehicle 4 yet, so its factory figures are written to the store: 4 % 29 +
  // 1 = paint 5 and 4 % 4 = rim 0.
  EXPECT_EQ(Level::GetVehiclePaint(4), 5);
  EXPECT_EQ(Level::GetVehicleWheels(4), 0);
  EXPECT_EQ(sv.GetSelectedColor(), 5);
  EXPECT_EQ(sv.PaintMaterial()->color, VehiclePaints::GetColorByID(5));
  EXPECT_EQ(sv.PaintMaterial()->GetColor("_DiffuseColor"), VehiclePaints::GetColorByID(5));
  EXPECT_EQ(Rim(sv.wheels_f[0]).game_object().Name(), "rim0");
  EXPECT_FLOAT_EQ(glass->color.a, 0.5f);
}

TEST_F(ShowroomModel, StoredChoicesShowWhenTheModelIsCreated) {
  Level::SetVehiclePaint(4, 17);
  Level::SetVehicleWheels(4, 3);
  Level::SetVehicleWindows(4, 1);
  ShowroomVehicle& sv = Make(4);
  EXPECT_EQ(sv.GetSelectedColor(), 17);
  EXPECT_EQ(sv.PaintMaterial()->color, VehiclePaints::GetColorByID(17));
  EXPECT_EQ(sv.GetSelectedWheel(), 3);
  EXPECT_EQ(sv.GetSelectedWindows(), 1);
  EXPECT_FLOAT_EQ(glass->color.a, 0.8f);
  EXPECT_EQ(glass->color.r, 0);
  for (engine::Transform* w : sv.wheels_f) EXPECT_EQ(Rim(w).game_object().Name(), "rim3");
  for (engine::Transform* w : sv.wheels_r) EXPECT_EQ(Rim(w).game_object().Name(), "rim3");
  EXPECT_EQ(Level::GetVehiclePaint(4), 17);  // nothing stored over them
}

TEST_F(ShowroomModel, TheBodyAndItsPartsShareAPaintOfTheModelsOwn) {
  ShowroomVehicle& a = Make(4);
  engine::GameObject* other = world.Instantiate("Vehicles_Garage/car4");
  // Both cars start with the one body material of the template, so painting that material directly
  // would recolour both. The second car gets paint 5 from the store, where creating the first one
  // put it.
  ShowroomVehicle& b = *other->GetComponent<ShowroomVehicle>();
  ASSERT_NE(a.PaintMaterial(), nullptr);
  EXPECT_EQ(a.mesh_paint_color->SharedMaterial(), a.PaintMaterial());
  EXPECT_EQ(a.other_mesh_paint_color[0]->SharedMaterial(), a.PaintMaterial());
  EXPECT_NE(a.PaintMaterial(), b.PaintMaterial());
  a.ChangeColorTemp(20);
  EXPECT_EQ(a.other_mesh_paint_color[0]->SharedMaterial()->color, VehiclePaints::GetColorByID(20));
  EXPECT_EQ(b.PaintMaterial()->color, VehiclePaints::GetColorByID(5));
}

TEST_F(ShowroomModel, PreviewsStayOnTheModelUntilApplied) {
  ShowroomVehicle& sv = Make(4);
  sv.ChangeColorTemp(8);
  sv.ChangeWheelTemp(2);
  sv.ChangeWindowsTemp(1);
  EXPECT_EQ(Level::GetVehiclePaint(4), 5);
  EXPECT_EQ(Level::GetVehicleWheels(4), 0);
  EXPECT_EQ(Level::GetVehicleWindows(4), 0);
  // Returning the wheel undoes just the rim: paint 8 and tint 1 stay previewed, so rim 2 alone has
  // to be chosen again before the apply calls.
  sv.ReturnToSavedWheel();
  EXPECT_EQ(sv.GetSelectedWheel(), 0);
  EXPECT_EQ(Rim(sv.wheels_r[1]).game_object().Name(), "rim0");

  engine::ScopedLogCapture log;
  sv.ChangeWheelTemp(2);
  sv.ApplySelectedColor();
  sv.ApplySelectedWheel();
  sv.ApplySelectedWindow();
  EXPECT_EQ(Level::GetVehiclePaint(4), 8);
  EXPECT_EQ(Level::GetVehicleWheels(4), 2);
  EXPECT_EQ(Level::GetVehicleWindows(4), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, " VEHICLE ID PENTRU APPLY 4"), 1);
  // Another vehicle's facts are untouched.
  EXPECT_EQ(Level::GetVehiclePaint(5), -1);
}

TEST_F(ShowroomModel, RimSwapKeepsScaleTurnsTheLeftSideAndTheFrontWheels) {
  ShowroomVehicle& sv = Make(4);
  sv.ChangeWheelTemp(1);
  sv.ChangeWheelTemp(2);  // twice in one frame: each holder keeps one rim
  struct Wheel {
    engine::Transform* wheel;
    float rim_z;
  };
  const Wheel wheels[] = {
      {sv.wheels_f[0], 180}, {sv.wheels_f[1], 0}, {sv.wheels_r[0], 180}, {sv.wheels_r[1], 0}};
  for (const Wheel& w : wheels) {
    engine::Transform& holder = *w.wheel->GetChild(0);
    // No frame passes between the two swaps, so a replaced rim has to leave the holder at once; if
    // it stayed until the end of the frame, the count would exceed 1 and Rim could return the old
    // one.
    ASSERT_EQ(holder.ChildCount(), 1);
    engine::Transform& rim = Rim(w.wheel);
    EXPECT_EQ(rim.game_object().Name(), "rim2");
    // The registered rim models keep their default size; 0.8 comes from the factory rim and has to
    // be carried over by both swaps.
    EXPECT_FLOAT_EQ(rim.LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(rim.LocalScale().z, 0.8f);
    EXPECT_EQ(rim.LocalPosition(), engine::Vec3{});
    EXPECT_NEAR(std::abs(rim.LocalEulerAngles().z), w.rim_z, 0.01f);
  }
  // Angles compared as turns: -15 and 345 are one direction.
  auto turned = [](float degrees) { return std::remainder(degrees, 360.0f); };
  for (engine::Transform* w : sv.wheels_f) EXPECT_NEAR(turned(w->LocalEulerAngles().y), -15, 0.01f);
  for (engine::Transform* w : sv.wheels_r) EXPECT_NEAR(turned(w->LocalEulerAngles().y), 0, 0.01f);
}

TEST_F(ShowroomModel, ARimWithoutAModelLeavesTheWheelsAsTheyAre) {
  ShowroomVehicle& sv = Make(4);
  engine::ScopedLogCapture log;
  // Rim models exist for 0 to 3. For 9 the swap gives up with a warning and the old rim stays, so
  // no wheel is left bare.
  sv.ChangeWheelTemp(9);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Showroom: no rim model 'Wheels/wheel9'"), 1);
  for (engine::Transform* w : sv.wheels_r) EXPECT_EQ(Rim(w).game_object().Name(), "rim0");
}

// The limit counts characters: the last case keeps 10 characters that take 16 bytes in UTF-8,
// where a cut at 10 bytes would split a letter. Letters outside ASCII keep their case.
TEST(PlateText, KeepsTenCharactersUpperCased) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcdefghijkl", "ABCDEFGHIJ"},
      {"b 123 xyz", "B 123 XYZ"},
      {"", ""},
      {"ĂŞȚ-ăşţ-1234", "ĂŞȚ-ăşţ-12"},  // ten characters, not ten bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ShowroomVehicle::PlateText(in), out) << in;
}

// Codes that go are six or eight hex digits, [-], and the b and url tags, opening or closing. Five
// digits, unknown words and an unclosed bracket are ordinary text and stay. Text after the line
// break is dropped.
TEST(PlateEditorText, OneLineWithoutFormattingCodesUpperCased) {
  const std::pair<const char*, const char*> cases[] = {
      {"cj 01 abc", "CJ 01 ABC"},
      {"[FF0000]red[-] plate", "RED PLATE"},
      {"[b]bold[/b][ff00ff80]x", "BOLDX"},
      {"[url=http://x]link[/url]", "LINK"},
      {"first\nsecond", "FIRST"},
      {"[not a code]", "[NOT A CODE]"},
      {"[12345]", "[12345]"},
      {"open [", "OPEN ["},
      {"[b][-]", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TextInput::CleanText(in), out) << in;
}

class PlateEditor : public ShowroomRig {
 protected:
  engine::TextInput* field = nullptr;
  // The rig's SetUp has to come first, since it connects the store that Build reads. Build puts a
  // vehicle on the turntable for a submitted plate to show on.
  void SetUp() override {
    ShowroomRig::SetUp();
    Build();
    engine::GameObject& o = world.CreateObject("plate_input");
    field = o.AddComponent<engine::TextInput>();
    o.AddComponent<TextInput>();
  }
};

// Upper-casing happens before storing, the cut to ten when the model shows the text. So the store
// keeps all 12 letters while the plate ends at J.
TEST_F(PlateEditor, ASubmittedPlateIsStoredWholeAndShownCutToTen) {
  world.Ui().Focus(field);
  field->SetText("abcdefghijkl");
  field->Submit();
  EXPECT_EQ(Level::GetLicensePlateText(), "ABCDEFGHIJKL");
  EXPECT_EQ(Model().numberplate_text->text, "ABCDEFGHIJ");
  EXPECT_EQ(world.Ui().FocusedInput(), nullptr);
  // The next vehicle on the turntable shows it too.
  chooser->ChangeVehicle(true);
  EXPECT_EQ(Model().numberplate_text->text, "ABCDEFGHIJ");
}

TEST_F(PlateEditor, AnEmptyResultStoresNothing) {
  Level::SetLicensePlateText("KEEP");
  // The model was created in SetUp, before KEEP was stored, so its plate has to be refreshed from
  // the store.
  chooser->UpdateLicensePlate();
  world.Ui().Focus(field);
  for (const char* text : {"", "[b][/b]", "[FF0000][-]"}) {
    field->SetText(text);
    field->Submit();
    EXPECT_EQ(Level::GetLicensePlateText(), "KEEP") << text;
    EXPECT_EQ(Model().numberplate_text->text, "KEEP");
  }
  // A submit that yields no text leaves the field focused, unlike an accepted plate, which drops
  // the focus.
  EXPECT_EQ(world.Ui().FocusedInput(), field);
}

}  // namespace

namespace {

// Both objects stay at the same default position, so the expected direction comes from the
// camera's rotation alone: the label's forward is the camera's forward reversed. The tick after
// each turn lets the label follow.
TEST(ShowroomLabel3D, TurnsItsFaceToTheGarageCameraEachFrame) {
  engine::World world;
  engine::GameObject& cam = world.CreateObject("GarageCamera");
  cam.AddComponent<engine::Camera>();
  engine::GameObject& label = world.CreateObject("price_tag");
  label.AddComponent<Button3D>();
  const engine::Vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {20, -135, 0}};
  for (const engine::Vec3& e : turns) {
    cam.transform().SetEulerAngles(e);
    world.Tick(0.02f);
    const engine::Vec3 want = cam.transform().Forward() * -1.0f;
    const engine::Vec3 got = label.transform().Forward();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }
}

}  // namespace
