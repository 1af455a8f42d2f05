// The screens between the main screen and a drive (the showroom builds its own): the
// map carousel with the weather and hour of a free ride, the lesson list of
// the carousel map, the challenge list of the chain, and the free-ride start.
#include <string>

#include "content/menu_scene_builder.h"
#include "game/menu/btn_weather_time.h"
#include "game/menu/level_button.h"
#include "game/profile/levels_info.h"

namespace content::menu_ui {

namespace {

using P = PanelName;

// Weather and hour of the next free ride or room.
void BuildWeatherAndHour(Builder& b, engine::GameObject& body) {
  struct WeatherSpec {
    const char* name;
    RouteWeather weather;
    const char* key;
  };
  const WeatherSpec weathers[] = {{"btn_weather_sunny", RouteWeather::Sunny, "menu_sunny"},
                                  {"btn_weather_foggy", RouteWeather::Foggy, "menu_foggy"},
                                  {"btn_weather_rainy", RouteWeather::Rainy, "menu_rainy"},
                                  {"btn_weather_snowy", RouteWeather::Snowy, "menu_snowy"}};
  struct HourSpec {
    const char* name;
    float hour;
    const char* key;
  };
  const HourSpec hours[] = {{"btn_hour_morning", 8, "menu_morning"},
                            {"btn_hour_noon", 12, "menu_noon"},
                            {"btn_hour_evening", 18, "menu_evening"},
                            {"btn_hour_night", 23, "menu_night"}};
  for (int i = 0; i < 4; ++i) {
    engine::Button* w = b.Pressable(body, weathers[i].name, Cell(i, 4, {105, 46}, {24, 350}),
                                    "button", weathers[i].key);
    auto* wb = w->game_object().AddComponent<Btn_WeatherTime>();
    wb->mainMenu = b.menu;
    wb->is_weather = true;
    wb->weather = weathers[i].weather;
    wb->selectable = w->game_object().transform().Children()[0]->game_object()
                         .GetComponent<engine::Sprite>();
    engine::Button* h = b.Pressable(body, hours[i].name, Cell(i, 4, {105, 46}, {508, 350}),
                                    "button", hours[i].key);
    auto* hb = h->game_object().AddComponent<Btn_WeatherTime>();
    hb->mainMenu = b.menu;
    hb->hour = hours[i].hour;
    hb->selectable = h->game_object().transform().Children()[0]->game_object()
                         .GetComponent<engine::Sprite>();
  }
}

// A map's card in the carousel: its sky, its ground and a road into the distance, told
// apart by the map's place in the list (the cards carry no pictures of their own).
engine::Color MapSky(int id) {
  const engine::Color skies[] = {{0.42f, 0.62f, 0.85f}, {0.55f, 0.68f, 0.8f},
                                 {0.85f, 0.6f, 0.42f}, {0.3f, 0.36f, 0.55f},
                                 {0.6f, 0.75f, 0.9f}};
  return skies[id % 5];
}

void MapScenery(Builder& b, engine::GameObject& card, int id) {
  const engine::Color grounds[] = {{0.3f, 0.5f, 0.25f}, {0.55f, 0.5f, 0.35f},
                                   {0.85f, 0.87f, 0.9f}, {0.35f, 0.38f, 0.3f}};
  b.Picture(card, "ground", {kBottom, {520, 90}, {0, 0}}, "", grounds[(id / 5) % 4]);
  b.Picture(card, "road", {kBottom, {140, 90}, {0, 0}}, "", engine::Color(0.22f, 0.22f, 0.24f));
  b.Picture(card, "road_line", {kBottom, {6, 90}, {0, 0}}, "", engine::Color(0.95f, 0.95f, 0.8f));
  b.Text(card, "number", {kTopLeft, {80, 40}, {12, 8}}, std::to_string(id + 1), 30);
}

// The carousel: one preview per map, the shown one active, its name below.
void BuildMapCarousel(Builder& b) {
  MainMenu& m = *b.menu;
  b.Title(P::Panel_Map, "menu_choose_map");
  engine::GameObject& body = b.Body(P::Panel_Map);
  engine::GameObject& previews = b.Box(body, "map_previews", {kTop, {520, 200}, {0, 80}});
  for (int id = 0; id < LevelsInfo::k_map_count; ++id) {
    const std::string name = "map_preview_" + std::to_string(id);
    engine::Sprite* preview = b.Picture(previews, name, {kCenter, {520, 200}}, "map_" +
                                        std::to_string(id), MapSky(id));
    MapScenery(b, preview->game_object(), id);
    preview->game_object().SetActive(id == m.curr_map);
    m.maps.push_back(&preview->game_object());
  }
  m.selected_map_name = b.Text(body, "selected_map_name", {kTop, {520, 40}, {0, 292}},
                               std::string(LevelsInfo::MapName(m.curr_map)), 30);
  b.Control(body, "btn_prev_map", {kTopLeft, {90, 200}, {140, 80}}, &MainMenu_Buttons::prev_map,
            "", "arrow_left");
  b.Control(body, "btn_next_map", {kTopRight, {90, 200}, {140, 80}}, &MainMenu_Buttons::next_map,
            "", "arrow_right");
  BuildWeatherAndHour(b, body);
  b.Control(body, "btn_map_selected", {kBottomRight, {220, 60}, {20, 20}},
            &MainMenu_Buttons::map_selected, "menu_select_map");
  b.BackControl(P::Panel_Map, "btn_map_back");
}

// A level button: its background, lock and medals, and its two sounds.
LevelButton* MakeLevelButton(Builder& b, engine::GameObject& parent, const std::string& name,
                             const Place& at, const std::string& caption_key,
                             int font_size = 22) {
  engine::Button* button = b.Pressable(parent, name, at, "level_button");
  engine::GameObject& o = button->game_object();
  auto* level = o.AddComponent<LevelButton>();
  level->mainMenu = b.menu;
  // The button's own picture is its highlight: faint when idle, the picked colour when
  // chosen.
  level->selected = o.transform().Children()[0]->game_object().GetComponent<engine::Sprite>();
  level->selected->alpha = 0.25f;
  // The caption hangs from a holder, not from the button: a button with a caption of its
  // own shows no pictures, and this one shows its medal and lock.
  engine::GameObject& title = b.Box(o, "title", {kTop, {at.size.x, 40}, {0, 8}});
  b.Caption(title, "caption", {kCenter, {at.size.x, 40}}, caption_key, font_size);
  const Place medal{kBottom, {56, 56}, {0, 14}};
  level->bronze = &b.Picture(o, "bronze", medal, "medal_bronze", engine::Color(0.8f, 0.5f, 0.25f))
                       ->game_object();
  level->silver = &b.Picture(o, "silver", medal, "medal_silver", engine::Color(0.78f, 0.8f, 0.85f))
                       ->game_object();
  level->gold =
      &b.Picture(o, "gold", medal, "medal_gold", engine::Color(1, 0.8f, 0.2f))->game_object();
  level->medal_empty = &b.Picture(o, "medal_empty", medal, "medal_empty",
                                  engine::Color(0.3f, 0.32f, 0.38f))
                            ->game_object();
  level->bg_locked = &b.Picture(o, "bg_locked", {kCenter, at.size}, "lock",
                                engine::Color(0, 0, 0, 0.6f))
                          ->game_object();
  auto sound = [&o](const char* clip) {
    auto* source = o.AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->clip_length = 0.4f;
    source->spatial_blend = 0;
    return source;
  };
  level->sound_canplay = sound("level_open");
  level->sound_locked = sound("level_locked");
  return level;
}

// The five levels of the carousel map (four lessons and the exam) and their start button.
void BuildLessonList(Builder& b) {
  MainMenu& m = *b.menu;
  b.Title(P::Panel_Level, "menu_choose_level");
  engine::GameObject& body = b.Body(P::Panel_Level);
  for (int level = 0; level < LevelsInfo::k_level_count; ++level) {
    const std::string key = level == LevelsInfo::k_exam_level
                                ? std::string("menu_exam")
                                : "menu_lesson_" + std::to_string(level + 1);
    LevelButton* button = MakeLevelButton(b, body, "btn_level_" + std::to_string(level),
                                          Cell(level, 5, {170, 200}, {40, 100}), key);
    button->level_id = level;
    m.level_buttons.push_back(button);
  }
  m.level_selected = &b.Control(body, "btn_level_selected", {kBottomRight, {220, 60}, {20, 20}},
                                &MainMenu_Buttons::level_selected, "menu_start")
                          ->game_object();
  m.level_selected->SetActive(false);
  b.BackControl(P::Panel_Level, "btn_level_back");
}

// One button per challenge, in the order of the chain, each on its own map and level.
void BuildChallengeList(Builder& b) {
  MainMenu& m = *b.menu;
  b.Title(P::Panel_Level_for_Challenges, "menu_choose_challenge");
  engine::GameObject& body = b.Body(P::Panel_Level_for_Challenges);
  for (int type = 1; type <= LevelsInfo::k_challenge_count; ++type) {
    const auto info = LevelsInfo::Challenge(type);
    if (!info) continue;
    LevelButton* button =
        MakeLevelButton(b, body, "btn_challenge_" + std::to_string(type),
                        Cell(type - 1, 5, {176, 170}, {28, 80}),
                        "menu_challenge_" + std::to_string(type), 18);
    button->isChallenge = true;
    button->ChallengeType = type;
    button->map_id = info->scene.map;
    button->level_id = info->scene.level;
    m.level_buttons_for_challenges.push_back(button);
  }
  m.level_selected_for_challenges =
      &b.Control(body, "btn_challenge_selected", {kBottomRight, {220, 60}, {20, 20}},
                 &MainMenu_Buttons::level_selected, "menu_start")
           ->game_object();
  m.level_selected_for_challenges->SetActive(false);
  b.BackControl(P::Panel_Level_for_Challenges, "btn_challenges_back");
}

// The free-ride screen: the weather and hour, and the start on the stored map.
void BuildFreeRide(Builder& b) {
  b.Title(P::Panel_FreeRide, "menu_free_ride");
  b.Control(b.Body(P::Panel_FreeRide), "btn_freeride_map_selected",
            {kBottomRight, {220, 60}, {20, 20}}, &MainMenu_Buttons::freeride_map_selected,
            "menu_start");
  b.BackControl(P::Panel_FreeRide, "btn_freeride_back");
}

}  // namespace

void BuildSelectionScreens(Builder& b, engine::GameObject&) {
  BuildMapCarousel(b);
  BuildLessonList(b);
  BuildChallengeList(b);
  BuildFreeRide(b);
}

}  // namespace content::menu_ui
