// The intro scene and the loading scene, laid out in fractions of the screen so they fit
// every window.
//
// "Intro": the game's title fades in over two seconds on black. The menu starts loading
// as the fade begins and is shown once it has ended.
// "LoadGameplay": the map and lesson at the top, the three medal thresholds in a row, a
// tip and the progress bar of the next scene at the bottom.
#include <string>

#include "content/menu_scenes.h"
#include "game/menu/intro.h"
#include "game/menu/load_gameplay.h"
#include "platform/ui.h"
#include "platform/ui_rect.h"

namespace content {

namespace {

constexpr float kTitleFadeSeconds = 2.0f;
constexpr const char* kTitleFade = "title_fade_in";

const engine::Color kBlack(0, 0, 0, 1);
const engine::Color kBackdrop(0.06f, 0.08f, 0.12f, 1);
const engine::Color kBronze(0.8f, 0.5f, 0.2f, 1);
const engine::Color kSilver(0.75f, 0.75f, 0.8f, 1);
const engine::Color kGold(0.95f, 0.8f, 0.2f, 1);
const engine::Color kBarColor(0.2f, 0.7f, 0.3f, 1);

// The loading screen stays over the scene it loads, whose objects (the drive's black
// fade among them) come to life before the loading screen goes.
constexpr int kDepthLoading = 200;

// Plays the title's fade and tells the intro when the menu may load and when the fade
// has ended: the intro animation of the scene.
class IntroTitle : public engine::Component {
 public:
  engine::Ref<Intro> intro;
  engine::Ref<engine::WidgetAnimation> fade;

  void OnStart() override {
    if (intro) intro->LoadMainMenu();
    if (fade) fade->Play(kTitleFade);
  }
  void OnUpdate() override {
    if (ended_ || (fade && fade->IsPlaying())) return;
    ended_ = true;
    if (intro) intro->FinishedAllTrans();
  }

 private:
  bool ended_ = false;
};

engine::GameObject& Area(engine::World& w, engine::GameObject* parent, const std::string& name,
                         engine::Vec2 lo, engine::Vec2 hi) {
  engine::GameObject& o = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  auto* r = o.AddComponent<engine::RectTransform>();
  r->anchor_min = lo;
  r->anchor_max = hi;
  return o;
}

engine::Label* Text(engine::World& w, engine::GameObject& parent, const std::string& name,
                    engine::Vec2 lo, engine::Vec2 hi, int size, int depth) {
  auto* label = Area(w, &parent, name, lo, hi).AddComponent<engine::Label>();
  label->font_size = size;
  label->depth = depth;
  return label;
}

void BuildIntro(engine::World& w) {
  engine::GameObject& root = Area(w, nullptr, "Intro", {0, 0}, {1, 1});
  Intro* intro = root.AddComponent<Intro>();
  root.AddComponent<engine::Sprite>()->color = kBlack;

  engine::Label* title = Text(w, root, "intro_title", {0.1f, 0.45f}, {0.9f, 0.65f}, 72, 1);
  title->text = "QUILLRUN";
  title->alpha = 0;  // the fade brings it in
  engine::Label* subtitle =
      Text(w, title->game_object(), "intro_subtitle", {0, -0.6f}, {1, 0}, 28, 1);
  subtitle->key = "intro_subtitle";

  auto* fade = title->game_object().AddComponent<engine::WidgetAnimation>();
  fade->AddClip(kTitleFade, engine::WidgetClip{engine::WidgetClip::Kind::FadeIn,
                                               engine::Side::Right, kTitleFadeSeconds, false});
  auto* animation = root.AddComponent<IntroTitle>();
  animation->intro = intro;
  animation->fade = fade;
}

// One medal of the row: its picture and threshold, in the container the loading scene
// hides for drives without medals.
engine::Label* Medal(engine::World& w, engine::GameObject& row, const std::string& name, float x,
                     const engine::Color& color, engine::Ref<engine::GameObject>& container) {
  engine::GameObject& box = Area(w, &row, "container_" + name, {x, 0}, {x + 0.3f, 1});
  container = &box;
  engine::GameObject& medal = Area(w, &box, "medal_" + name, {0.35f, 0.4f}, {0.65f, 1});
  auto* picture = medal.AddComponent<engine::Sprite>();
  picture->picture = "medal_" + name;
  picture->color = color;
  picture->depth = kDepthLoading + 1;
  return Text(w, box, "val_" + name, {0, 0}, {1, 0.35f}, 26, kDepthLoading + 1);
}

void BuildLoading(engine::World& w) {
  engine::GameObject& root = Area(w, nullptr, "LoadGameplay", {0, 0}, {1, 1});
  auto* loading = root.AddComponent<LoadGameplay>();
  auto* backdrop = root.AddComponent<engine::Sprite>();
  backdrop->color = kBackdrop;
  backdrop->depth = kDepthLoading;

  const int over = kDepthLoading + 1;
  loading->val_mapname = Text(w, root, "val_mapname", {0.05f, 0.78f}, {0.95f, 0.92f}, 44, over);
  engine::GameObject& medals = Area(w, &root, "medals", {0.15f, 0.42f}, {0.85f, 0.7f});
  loading->val_bronze = Medal(w, medals, "bronze", 0.0f, kBronze, loading->container_bronze);
  loading->val_silver = Medal(w, medals, "silver", 0.35f, kSilver, loading->container_silver);
  loading->val_gold = Medal(w, medals, "gold", 0.7f, kGold, loading->container_gold);

  loading->val_tip = Text(w, root, "val_tip", {0.08f, 0.2f}, {0.92f, 0.34f}, 24, over);
  engine::Label* caption = Text(w, root, "loading_caption", {0.3f, 0.12f}, {0.7f, 0.18f}, 20, over);
  caption->key = "loading";
  engine::GameObject& bar = Area(w, &root, "progress_bar", {0.2f, 0.06f}, {0.8f, 0.1f});
  loading->progress_bar = bar.AddComponent<engine::ProgressBar>();
  loading->progress_bar->color = kBarColor;
  loading->progress_bar->depth = over;
}

}  // namespace

void RegisterFlowScenes(engine::World& world) {
  world.RegisterScene("Intro", [](engine::World& w, engine::Scene&) { BuildIntro(w); });
  world.RegisterScene("LoadGameplay", [](engine::World& w, engine::Scene&) { BuildLoading(w); });
}

}  // namespace content
