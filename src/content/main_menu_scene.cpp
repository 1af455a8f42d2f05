// The "MainMenu" scene: the menu driver on "Scripts", every panel of the menu with its
// controls, the statistics header, the backdrop over the 3D showroom and the turntable
// with its camera, the black overlay of the fades, the menu music, the decoration the
// weak devices drop and the December objects.
#include <string>
#include <vector>

#include "content/menu_layouts.h"
#include "content/shapes.h"
#include "content/menu_scene_builder.h"
#include "content/menu_scenes.h"
#include "game/menu/future_ad.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace content {

namespace {

using menu_ui::Builder;
using menu_ui::Place;

struct PanelSpec {
  PanelName name;
  Place at;
  bool shown = false;
};

bool IsShowroomPanel(PanelName p) {
  return p == PanelName::Panel_Garage || p == PanelName::Panel_GarageCustomization ||
         p == PanelName::Panel_Garage_for_Challenges;
}

// Every screen of the menu. The showroom's screens fill the screen under the statistics
// header with a see-through back: their controls stand round the vehicle on the
// turntable, which stays in view between them.
std::vector<PanelSpec> PanelTable() {
  const Place centre{menu_ui::kCenter, {1000, 540}, {0, -50}};
  const Place strip{menu_ui::kBottom, {1280, 636}, {0, 0}};
  const Place dialog{menu_ui::kCenter, {640, 360}, {0, 0}};
  using P = PanelName;
  return {
      {P::Panel_Main, {menu_ui::kCenter, {1200, 540}, {0, -50}}, true},
      {P::Panel_About, centre},
      {P::Panel_Settings, centre},
      {P::Panel_Garage, strip},
      {P::Panel_Map, centre},
      {P::Panel_FreeRide, dialog},
      {P::Panel_Rate, dialog},
      {P::Panel_Multiplayer, centre},
      {P::Panel_Multiplayer_Map, centre},
      {P::Panel_Stats, centre},
      {P::Panel_Invite_Friend, dialog},
      {P::Panel_BeforeQuit, dialog},
      {P::Panel_GiftBox, dialog},
      {P::Panel_Cloud, dialog},
      {P::Panel_Multiplayer_Rooms, centre},
      {P::Panel_FutureAd, {menu_ui::kCenter, {900, 540}, {0, -30}}},
      {P::Panel_Level, centre},
      {P::Panel_Haulmark, dialog},
      {P::Panel_ControllerMapping, centre},
      {P::Panel_GarageCustomization, strip},
      {P::Panel_Multiplayer_Create, dialog},
      {P::Panel_Garage_for_Challenges, strip},
      {P::Panel_Level_for_Challenges, centre},
  };
}

// The turntable the showroom puts the vehicle on and the camera that looks at it.
void BuildShowroomStage(engine::World& w, MainMenu& menu) {
  engine::GameObject& stage = w.CreateObject("Showroom");
  engine::GameObject& turntable = w.CreateObject("turntable", &stage.transform());
  auto* disc = turntable.AddComponent<engine::MeshRenderer>();
  disc->mesh = BoxMesh({6, 0.2f, 6}, "turntable");
  disc->materials.push_back(MakeMaterial("turntable", engine::Color(0.25f, 0.27f, 0.3f)));
  engine::GameObject& lamp = w.CreateObject("showroom_light", &stage.transform());
  lamp.AddComponent<engine::Light>()->kind = engine::Light::Kind::Directional;
  lamp.transform().SetLocalRotation(engine::Quat::Euler(50, -30, 0));

  engine::GameObject& cam = w.CreateObject("ShowroomCamera");
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<engine::Camera>();
  camera->field_of_view = 45;
  cam.transform().SetPosition({0, 1.8f, 7});
  cam.transform().LookAt({0, 0.6f, 0});
  menu.main_camera = camera;

  // Decoration of the showroom that weak devices go without.
  auto decoration = [&](const char* name) -> engine::GameObject& {
    return w.CreateObject(name, &stage.transform());
  };
  engine::GameObject& reflection = decoration("ground_reflection");
  auto* floor = reflection.AddComponent<engine::MeshRenderer>();
  floor->mesh = BoxMesh({30, 0.02f, 30}, "showroom_floor");
  floor->materials.push_back(MakeMaterial("showroom_floor", engine::Color(0.12f, 0.12f, 0.14f)));
  reflection.transform().SetLocalPosition({0, -0.12f, 0});
  menu.ground_reflection = &reflection;
  menu.plants = &decoration("plants");
  menu.glow_script = &decoration("glow_script");
  menu.tonemapping = &decoration("tonemapping");
  engine::GameObject* particles[] = {&decoration("smoke_particles"),
                                     &decoration("bokeh_particles"),
                                     &decoration("dust_particles")};
  for (engine::GameObject* p : particles) p->AddComponent<engine::ParticleEmitter>()->play_on_create = true;
  menu.smoke_particles = particles[0];
  menu.bokeh_particles = particles[1];
  menu.dust_particles = particles[2];

  // December: a fir tree far behind the turntable, right of the vehicle, where no
  // showroom control covers it, and a garland of bulbs over
  // the back of the stage, low enough to stay under the statistics header.
  struct Part {
    engine::Vec3 at, size;
    engine::Color color;
    float emission = 0;
  };
  const engine::Color fir(0.08f, 0.38f, 0.16f);
  const std::vector<Part> tree = {{{0, 0.3f, 0}, {0.3f, 0.6f, 0.3f}, {0.35f, 0.22f, 0.1f}},
                                  {{0, 0.9f, 0}, {1.6f, 0.6f, 1.6f}, fir},
                                  {{0, 1.45f, 0}, {1.15f, 0.55f, 1.15f}, fir},
                                  {{0, 1.95f, 0}, {0.7f, 0.5f, 0.7f}, fir},
                                  {{0, 2.35f, 0}, {0.25f, 0.25f, 0.25f}, {1, 0.85f, 0.2f}, 0.8f}};
  std::vector<Part> garland;
  const engine::Color bulbs[] = {{0.95f, 0.2f, 0.2f}, {1, 0.8f, 0.2f}, {0.2f, 0.8f, 0.3f},
                                 {0.3f, 0.5f, 1}};
  for (int i = 0; i < 17; ++i)
    garland.push_back({{-4 + 0.5f * static_cast<float>(i), 0, 0}, {0.16f, 0.16f, 0.16f},
                       bulbs[i % 4], 0.9f});
  struct Seasonal {
    const char* name;
    engine::Vec3 at;
    const std::vector<Part>& parts;
  };
  const Seasonal seasonal[] = {{"christmas_tree", {3.5f, 0, -8}, tree},
                               {"christmas_lights", {0, 2.7f, -4}, garland}};
  for (const Seasonal& s : seasonal) {
    engine::GameObject& o = decoration(s.name);
    for (std::size_t i = 0; i < s.parts.size(); ++i) {
      const Part& part = s.parts[i];
      const std::string name = std::string(s.name) + "_" + std::to_string(i);
      engine::GameObject& piece = w.CreateObject(name, &o.transform());
      auto* r = piece.AddComponent<engine::MeshRenderer>();
      r->mesh = BoxMesh(part.size, name);
      r->materials.push_back(MakeMaterial(name, part.color, 0, part.emission));
      piece.transform().SetLocalPosition(part.at);
    }
    o.transform().SetLocalPosition(s.at);
    o.SetActive(false);
    menu.christmas_objects.push_back(&o);
  }
}

void BuildMainMenu(engine::World& w) {
  Builder b(w);
  engine::GameObject& ui = w.CreateObject("MenuUI");
  ui.AddComponent<engine::RectTransform>();
  ui.AddComponent<hud::HudScaler>();

  // The 2D backdrop that hides the showroom outside its screens.
  engine::GameObject& backdrop = b.Group(ui, "menu_backdrop");
  auto* backdrop_sprite = backdrop.AddComponent<engine::Sprite>();
  backdrop_sprite->picture = "menu_background";
  // A deep blue behind the panels: dark enough for their light text, apart from their
  // own darker backs.
  backdrop_sprite->color = engine::Color(0.11f, 0.16f, 0.26f);
  backdrop_sprite->depth = menu_ui::kDepthBackdrop;

  // The panels first, so that each is set up before the driver shows the first one (the
  // rate prompt can open while the scene is being created).
  std::vector<CustomPanel*> panels;
  for (const PanelSpec& spec : PanelTable()) {
    CustomPanel* panel = b.Panel(ui, spec.name, spec.at, spec.shown);
    if (IsShowroomPanel(spec.name))
      panel->main_obj->GetComponent<engine::Sprite>()->color = engine::Color::Clear();
    panels.push_back(panel);
  }

  engine::GameObject& scripts = w.CreateObject("Scripts");
  MainMenu* menu = scripts.AddComponent<MainMenu>();
  b.menu = menu;
  for (CustomPanel* p : panels) {
    menu->Panels.push_back(p);
    if (p->panel_name == PanelNameText(PanelName::Panel_Main)) menu->main_panel = p;
  }
  menu->background_texture = backdrop_sprite;

  engine::GameObject& promotion = w.CreateObject("FutureAd", &scripts.transform());
  auto* future_ad = promotion.AddComponent<FutureAd>();
  future_ad->source_path = FutureAd::DefaultSource();
  menu->futureAd = future_ad;

  auto* theme = scripts.AddComponent<engine::AudioSource>();
  theme->clip = "menu_theme";
  theme->clip_length = 90;
  theme->spatial_blend = 0;
  menu->menu_theme = theme;

  BuildShowroomStage(w, *menu);
  menu_ui::BuildMainScreens(b, ui);
  menu_ui::BuildSelectionScreens(b, ui);
  menu_ui::BuildServiceScreens(b, ui);
  BuildShowroomScreens(w, *menu, b.Body(PanelName::Panel_Garage),
                       b.Body(PanelName::Panel_Garage_for_Challenges),
                       b.Body(PanelName::Panel_GarageCustomization));
  BuildOptionsScreen(w, *menu, b.Body(PanelName::Panel_Settings));

  // Black over everything while the menu fades in and before a drive; it never takes
  // touches, the fades are short.
  engine::GameObject& fade = b.Group(ui, "menu_transition");
  auto* black = fade.AddComponent<engine::Sprite>();
  black->color = engine::Color::Black();
  black->depth = menu_ui::kDepthTransition;
  menu->transition = black;
}

}  // namespace

void RegisterMainMenuScene(engine::World& world) {
  world.RegisterScene("MainMenu", [](engine::World& w, engine::Scene&) { BuildMainMenu(w); });
}

}  // namespace content
