// Pressing the menu's controls by name on the real scene: the way from the main screen
// to a lesson drive, the levels that cannot start, the carousel, the Back table and the
// fades between the 2D menu and the showroom.
#include <string>
#include <vector>

#include "game/menu/level_button.h"
#include "game/profile/levels_info.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"

namespace {

using menu_test::MenuScene;

// Gives the suite its own name over the shared menu scene. The tests store progress through Level,
// enter the menu, press controls by object name and then read the panel, the stored choice or the
// widgets. Timed effects are checked by running the world for part of their length and then past
// their end.
class MenuFlow : public MenuScene {};

TEST_F(MenuFlow, CareerToALessonStoresTheChoiceAndLoadsAfterTheFade) {
  // Map and lesson both count from zero, so (2, 1) is the second lesson of the third map, the one
  // pressed below as btn_level_1.
  Level::SetLevelInfo(2, 1, 1);  // lesson 2 of Milano is open
  Enter();
  Click("btn_career");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Garage);
  Click("btn_select");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Map);
  Click("btn_next_map");
  Click("btn_next_map");
  EXPECT_EQ(menu->curr_map, 2);
  EXPECT_EQ(Level::map_id, 2);
  EXPECT_EQ(menu->selected_map_name->text, "MILANO");
  Click("btn_map_selected");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Level);
  EXPECT_FALSE(menu->level_selected->ActiveSelf());
  Level::SetChallengeType(4);  // left over from a challenge run
  Click("btn_level_1");
  EXPECT_TRUE(menu->level_selected->ActiveSelf());
  Click("btn_level_selected");
  EXPECT_EQ(Level::GetMap(), 2);
  EXPECT_EQ(Level::route, 1);
  EXPECT_EQ(Level::GetChallengeType(), 0);
  EXPECT_EQ(Level::loadGame, 1);
  // The load waits for the fade of about one second: at 0.9 s the overlay is nearly black and the
  // sound already lowered, and by 1.1 s the loading has begun.
  Run(0.9f);
  EXPECT_FALSE(Loading());
  EXPECT_GT(menu->transition->alpha, 0.8f);
  EXPECT_LT(menu->listener_volume, Level::GetVolume());
  Run(0.2f);
  EXPECT_TRUE(Loading());
}

TEST_F(MenuFlow, ALockedLessonPlaysTheLockedSoundAndCannotStart) {
  Enter();
  // A value that differs from the pressed level, so a locked button that stored its own 2 would be
  // noticed.
  Level::route = 3;
  Click("btn_career");
  Click("btn_select");
  Click("btn_map_selected");
  LevelButton* locked = menu->level_buttons[2].get();
  ASSERT_FALSE(locked->can_play);
  Click("btn_level_2");
  EXPECT_EQ(locked->sound_locked->PlayCount(), 1);
  EXPECT_EQ(locked->sound_canplay->PlayCount(), 0);
  EXPECT_FALSE(menu->level_selected->ActiveSelf());
  EXPECT_EQ(Level::route, 3);
  EXPECT_EQ(locked->selected->color, engine::Color::White());
}

TEST_F(MenuFlow, AWonLessonShowsOnlyItsMedal) {
  struct Case {
    int stars;
    const char* shown;
  };
  for (const Case& c : {Case{0, "medal_empty"}, Case{1, "bronze"}, Case{2, "silver"},
                        Case{3, "gold"}}) {
    SCOPED_TRACE(c.stars);
    // The third argument is the lesson's state: 1 is open, as in the tests around this one, and 2
    // is won.
    Level::SetLevelInfo(0, 1, 2);
    Level::SetLevelStars(0, 1, c.stars);
    Enter();
    menu->SetPanel(PanelName::Panel_Level);
    world.Tick(menu_test::kFrame);
    EXPECT_TRUE(menu->level_buttons[1]->can_play);
    // Exactly one of the five children may be active. The lock is among them, so it must be hidden
    // for each number of stars, even 0.
    for (const char* medal : {"medal_empty", "bronze", "silver", "gold", "bg_locked"})
      EXPECT_EQ(Child("btn_level_1", medal)->ActiveSelf(), std::string(medal) == c.shown) << medal;
  }
}

TEST_F(MenuFlow, AFreshProfileOpensTheFirstLessonOfEveryMapAndTheFirstChallenge) {
  Enter();
  // Entering the menu opens lesson 0 on all the maps, not just on the one the carousel is showing.
  for (int map = 0; map < LevelsInfo::k_map_count; ++map) EXPECT_EQ(Level::GetLevelInfo(map, 0), 1);
  menu->SetPanel(PanelName::Panel_Level);
  world.Tick(menu_test::kFrame);
  for (int level = 0; level < 5; ++level)
    EXPECT_EQ(menu->level_buttons[level]->can_play, level == 0) << level;
  menu->SetPanel(PanelName::Panel_Level_for_Challenges);
  world.Tick(menu_test::kFrame);
  ASSERT_EQ(menu->level_buttons_for_challenges.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    LevelButton& b = *menu->level_buttons_for_challenges[i];
    // Challenge types start at 1 while the list starts at 0, so btn_challenge_2 is entry 1.
    EXPECT_EQ(b.ChallengeType, static_cast<int>(i) + 1);
    EXPECT_EQ(b.can_play, i == 0) << i;
    EXPECT_EQ(b.bg_locked->ActiveSelf(), i != 0) << i;
  }
}

TEST_F(MenuFlow, PickingAnotherLevelMovesTheHighlight) {
  Level::SetLevelInfo(0, 1, 1);
  Level::SetLevelInfo(0, 3, 1);
  Enter();
  menu->SetPanel(PanelName::Panel_Level);
  // Level 3 is picked first so that there is a highlight to take away; after level 1 is picked,
  // only level 1 may be orange.
  Click("btn_level_3");
  Click("btn_level_1");
  const engine::Color orange(1, 0.722f, 0.353f);
  for (int level = 0; level < 5; ++level)
    EXPECT_EQ(menu->level_buttons[level]->selected->color,
              level == 1 ? orange : engine::Color::White())
        << level;
  EXPECT_EQ(Level::route, 1);
}

TEST_F(MenuFlow, AChallengeButtonStoresItsTypeMapAndLevel) {
  // Challenge progress is filed by map and level, not by challenge number. The second challenge
  // lives at map 4, level 3, and pressing its button must store those same two values along with
  // type 2.
  Level::SetLevelInfoForChallenges(4, 3, 1);  // the second challenge is open
  Enter();
  Click("btn_challenges");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Garage_for_Challenges);
  Click("btn_select_vehicle_for_challenges");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Level_for_Challenges);
  Click("btn_challenge_2");
  EXPECT_EQ(Level::GetChallengeType(), 2);
  EXPECT_EQ(Level::GetMap(), 4);
  EXPECT_EQ(Level::route, 3);
  Click("btn_challenge_selected");
  Run(1.1f);
  EXPECT_TRUE(Loading());
}

TEST_F(MenuFlow, TheCarouselWrapsAtBothEnds) {
  // Gives map 0 a gold medal to show, so the last step of the loop, from 19 round to 0, proves
  // that the buttons are refreshed for the new map.
  Level::SetLevelInfo(0, 2, 2);
  Level::SetLevelStars(0, 2, 3);
  Enter();
  struct Case {
    int from;
    bool right;
    int to;
    const char* name;
  };
  // With 20 maps, numbered 0 to 19, a step left from 0 lands on 19 and a step right from 19 lands
  // on 0.
  for (const Case& c : {Case{4, true, 5, "LOS ANGELES"}, Case{0, false, 19, "AMSTERDAM"},
                        Case{19, true, 0, "SAN FRANCISCO"}}) {
    SCOPED_TRACE(c.from);
    // The carousel is moved to the start map by hand, so its active object has to be swapped by
    // hand too. Otherwise the old map would stay active and break the check that only one is.
    menu->maps[menu->curr_map]->SetActive(false);
    menu->curr_map = c.from;
    menu->maps[c.from]->SetActive(true);
    menu->ChangeMap(c.right);
    EXPECT_EQ(menu->curr_map, c.to);
    EXPECT_EQ(Level::map_id, c.to);
    EXPECT_EQ(menu->selected_map_name->text, c.name);
    for (int m = 0; m < 20; ++m) EXPECT_EQ(menu->maps[m]->ActiveSelf(), m == c.to) << m;
    for (auto& b : menu->level_buttons) EXPECT_EQ(b->map_id, c.to);
  }
  // Back on map 0 the lesson buttons show map 0's progress.
  EXPECT_TRUE(menu->level_buttons[2]->gold->ActiveSelf());
  EXPECT_TRUE(menu->level_buttons[2]->can_play);
}

TEST_F(MenuFlow, BackGoesToTheParentOfEachPanel) {
  struct Case {
    PanelName from;
    int multiplayer;
    PanelName to;
  };
  using P = PanelName;
  // Free ride appears twice because its parent depends on Level::multiplayer: the multiplayer
  // screen when it is 1, the main screen when it is 0. The last row has multiplayer 0, so the
  // static field is left cleared.
  const Case cases[] = {
      {P::Panel_Garage, 0, P::Panel_Main},
      {P::Panel_FreeRide, 1, P::Panel_Multiplayer},
      {P::Panel_FreeRide, 0, P::Panel_Main},
      {P::Panel_Level, 0, P::Panel_Map},
      {P::Panel_Multiplayer_Create, 1, P::Panel_Map},
      {P::Panel_GarageCustomization, 0, P::Panel_Garage},
      {P::Panel_Map, 0, P::Panel_Garage},
      {P::Panel_Level_for_Challenges, 0, P::Panel_Garage_for_Challenges},
      {P::Panel_Stats, 0, P::Panel_Main},
      {P::Panel_Garage_for_Challenges, 0, P::Panel_Main},
      {P::Panel_About, 0, P::Panel_Main},
  };
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(PanelNameText(c.from));
    Level::multiplayer = c.multiplayer;
    menu->SetPanel(c.from);
    // Both coin notices are switched on before every step, so Back has to hide them whichever
    // panel it leaves.
    menu->container_notenough_coins->SetActive(true);
    menu->container_notenough_coins2->SetActive(true);
    menu->Back();
    EXPECT_EQ(menu->CurrentPanel(), c.to);
    EXPECT_TRUE(PanelShown(c.to));
    EXPECT_FALSE(menu->container_notenough_coins->ActiveSelf());
    EXPECT_FALSE(menu->container_notenough_coins2->ActiveSelf());
  }
}

// Presses a key in the next frame's input, as a keyboard would.
class KeyTap final : public engine::InputSource {
 public:
  std::string key;
  // A key is sent for one poll only. It is then cleared, so the next poll finds nothing and
  // releases Escape; the release names that key alone, so a test using another key would have to
  // extend it.
  void Poll(engine::World& w) override {
    if (!key.empty()) w.Input().PressKey(key);
    else w.Input().ReleaseKey("Escape");
    key.clear();
  }
};

TEST_F(MenuFlow, TheEscapeKeyGoesBackExceptOnTheMainScreen) {
  KeyTap keys;
  world.SetInputSource(&keys);
  Enter();
  keys.key = "Escape";
  world.Tick(menu_test::kFrame);
  // The second tick releases the key. Without it the next Escape would arrive while the first was
  // still held and might not count as a new press.
  world.Tick(menu_test::kFrame);
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
  menu->SetPanel(PanelName::Panel_Level);
  keys.key = "Escape";
  world.Tick(menu_test::kFrame);
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Map);
  // The key source is a local of this test while the world belongs to the fixture and outlives it,
  // so the world must let go of it first.
  world.SetInputSource(nullptr);
}

TEST_F(MenuFlow, LeavingTheCustomisationPutsTheStoredPaintBack) {
  Enter();
  int restored = 0;
  // Replaces the menu's own hook with a counter. It has to stay at 0 on the way into the
  // customisation and reach exactly 1 on the way out.
  menu->return_to_saved_color = [&restored] { ++restored; };
  Click("btn_career");
  Click("btn_customize");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_GarageCustomization);
  EXPECT_EQ(restored, 0);
  Click("btn_customization_back");
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Garage);
}

TEST_F(MenuFlow, BrowsingTheGarageReturnsToTheMainScreen) {
  Enter();
  // The same select button leads to two places. Coming from btn_garage sets is_garage and select
  // returns to the main screen; coming from btn_career clears it and select goes on to the map.
  Click("btn_garage");
  EXPECT_TRUE(menu->is_garage);
  Click("btn_select");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
  Click("btn_career");
  EXPECT_FALSE(menu->is_garage);
  Click("btn_select");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Map);
}

TEST_F(MenuFlow, FreeRideStartsFromTheMapAtOnce) {
  Enter();
  Click("btn_free_ride");
  EXPECT_EQ(Level::freeride, 1);
  Click("btn_select");
  Click("btn_next_map");
  Click("btn_map_selected");
  EXPECT_EQ(Level::GetMap(), 1);
  // The drive is requested straight from the map screen, with no level panel in between, and then
  // goes through the same fade as a lesson.
  EXPECT_EQ(Level::loadGame, 1);
  Run(1.1f);
  EXPECT_TRUE(Loading());
}

TEST_F(MenuFlow, TheBackdropFadesOnlyBetweenShowroomAndMenuScreens) {
  Enter();
  engine::Widget& backdrop = *menu->background_texture;
  ASSERT_FLOAT_EQ(backdrop.alpha, 1);
  Click("btn_career");
  EXPECT_TRUE(menu->main_camera->enabled());
  Run(0.6f);
  EXPECT_FLOAT_EQ(backdrop.alpha, 0);
  Click("btn_customize");  // showroom to showroom: the car stays in view
  Run(0.3f);
  EXPECT_FLOAT_EQ(backdrop.alpha, 0);
  EXPECT_TRUE(menu->main_camera->enabled());
  menu->SetPanel(PanelName::Panel_Main);
  // The backdrop takes about half a second, so 0.26 s is near the middle and 0.3 s more is past
  // the end. The camera must stay on until the backdrop is opaque, since the showroom still shows
  // through it before that.
  Run(0.26f);
  EXPECT_GT(backdrop.alpha, 0.3f);
  EXPECT_LT(backdrop.alpha, 0.7f);
  EXPECT_TRUE(menu->main_camera->enabled());
  Run(0.3f);
  EXPECT_FLOAT_EQ(backdrop.alpha, 1);
  EXPECT_FALSE(menu->main_camera->enabled());
}

TEST_F(MenuFlow, TheBlackOverlayFadesOutOverTheFirstSeconds) {
  Enter();
  engine::Widget& black = *menu->transition;
  EXPECT_TRUE(black.game_object().ActiveSelf());
  // Halfway through a fade of about 2.5 s; the further 1.4 s bring the total to 2.65 s, past its
  // end.
  Run(1.25f);
  EXPECT_GT(black.alpha, 0.3f);
  EXPECT_LT(black.alpha, 0.7f);
  Run(1.4f);
  EXPECT_FLOAT_EQ(black.alpha, 0);
}

TEST_F(MenuFlow, TheMusicStartsAfterAMomentAndRestartsWhenItEnds) {
  Enter();
  EXPECT_FALSE(menu->menu_theme->IsPlaying());
  Run(1.3f);
  EXPECT_TRUE(menu->menu_theme->IsPlaying());
  // Stopping the source stands in for the track running out. The play count of 2 then shows a real
  // restart, where IsPlaying alone would also be true had the music never stopped.
  menu->menu_theme->Stop();
  world.Tick(menu_test::kFrame);
  EXPECT_TRUE(menu->menu_theme->IsPlaying());
  EXPECT_EQ(menu->menu_theme->PlayCount(), 2);
}

TEST_F(MenuFlow, TheStatisticsLeadToTheSavedGamesWithTheirLoadAndSaveButtons) {
  Enter();
  Click("btn_stats");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Stats);
  Click("btn_stats_saves");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Cloud);
  EXPECT_TRUE(PanelShown(PanelName::Panel_Cloud));
  // Shown, the cloud-save component has wired its two buttons to the game services.
  engine::ScopedLogCapture log;
  Click("btn_cloud_load");
  Click("btn_cloudsave");
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Load!"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Save!"), 1);
  Click("btn_cloud_back");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
}

}  // namespace
