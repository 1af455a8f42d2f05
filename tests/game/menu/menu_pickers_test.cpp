// The weather, hour and city choices of the menu, pressed by name on the real scene.
#include <string>

#include "game/menu/btn_weather_time.h"
#include "game/menu/cities.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuScene;

// Clicks the weather, hour and city buttons on the real menu scene and compares the profile with
// how the buttons look afterwards. The panel holding the buttons is set first, and then components
// are looked up by object name. Weather and hour are checked after a whole click, while the city
// test splits press from release to see which of them stores the choice.
class MenuPickers : public MenuScene {};

TEST_F(MenuPickers, AWeatherButtonStoresTheGameplayNumbering) {
  struct Case {
    const char* button;
    int stored;
  };
  Enter();
  menu->SetPanel(PanelName::Panel_Map);
  // The stored numbers do not follow the order of this list: foggy is 2 and rainy is 1.
  for (const Case& c : {Case{"btn_weather_sunny", 0}, Case{"btn_weather_foggy", 2},
                        Case{"btn_weather_rainy", 1}, Case{"btn_weather_snowy", 3}}) {
    SCOPED_TRACE(c.button);
    // No button stores -1, so even the sunny button's 0 must come from the click.
    Level::SetWeather(-1);
    Click(c.button);
    EXPECT_EQ(Level::GetWeather(), c.stored);
    auto* b = Object(c.button)->GetComponent<Btn_WeatherTime>();
    EXPECT_EQ(b->selectable->color, engine::Color::Green());
  }
}

TEST_F(MenuPickers, AnHourButtonStoresItsHourAndLeavesTheWeather) {
  Enter();
  menu->SetPanel(PanelName::Panel_Map);
  Level::SetWeather(3);
  Click("btn_hour_evening");
  EXPECT_FLOAT_EQ(Level::GetGameTime(), 18);
  EXPECT_EQ(Level::GetWeather(), 3);
  // The other buttons of the row keep their tint.
  EXPECT_EQ(Object("btn_hour_noon")->GetComponent<Btn_WeatherTime>()->selectable->color,
            engine::Color::White());
}

TEST_F(MenuPickers, ACityIsChosenOnReleaseNotOnPress) {
  Enter();
  menu->SetPanel(PanelName::Panel_Multiplayer_Map);
  world.Tick(menu_test::kFrame);
  auto* picker = Object("city_picker")->GetComponent<Cities>();
  EXPECT_EQ(picker->val_city->text, "SELECT A CITY");
  // A marker that is no city id, so a store made on press would show.
  Level::SetMultiplayerMap("none");
  ASSERT_TRUE(world.Ui().Press("btn_city_3"));
  EXPECT_EQ(Level::GetMultiplayerMap(), "none");
  EXPECT_EQ(picker->val_city->text, "SELECT A CITY");
  ASSERT_TRUE(world.Ui().Release("btn_city_3"));
  EXPECT_EQ(Level::GetMultiplayerMap(), "3");
  EXPECT_EQ(picker->val_city->text, "Los Angeles");
  EXPECT_EQ(picker->curr_city, 3);
  Click("btn_city_14");
  EXPECT_EQ(picker->val_city->text, "Winnipeg");
  // City 3 was chosen before 14, so this also proves that its lit image went out again.
  for (auto& city : picker->cities) {
    EXPECT_EQ(city->img_on->ActiveSelf(), city->id == 14) << city->id;
    EXPECT_EQ(city->img_off->ActiveSelf(), city->id != 14) << city->id;
  }
}

TEST(CityNames, OnlyTheFifteenCitiesHaveNames) {
  EXPECT_EQ(Cities::CityName(0), "Albuquerque");
  EXPECT_EQ(Cities::CityName(11), "San Francisco");
  EXPECT_EQ(Cities::CityName(14), "Winnipeg");
  // 15 and -1 lie just outside the valid ids 0 to 14 and give an empty name.
  EXPECT_TRUE(Cities::CityName(15).empty());
  EXPECT_TRUE(Cities::CityName(-1).empty());
}

}  // namespace
