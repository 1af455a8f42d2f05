// The menu's rewards, prompts and promotion on the real scene: the rate prompt on every
// fourth entry, the once-only payments, the hourly gift, the promotion's counter, the
// December objects and the statistics header.
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using menu_test::MenuScene;

// Enters the real menu scene, clicks its buttons by name and checks what reaches the profile, the
// preference store, the recorded pages and the menu's labels. Tests store their values, promotion
// files or clock time before entering the menu or setting a panel, and only then look at what it
// shows. Reenter passes through a blank scene, after which Enter fetches the `menu` pointer anew
// and runs one frame. Time comes from the fixture's `now`, so an hour or a month passes by
// changing that field or a stored timestamp.
class MenuRewards : public MenuScene {
 protected:
  // Leaves the menu and enters it again, as the end of a drive does.
  void Reenter() {
    world.RegisterScene("Elsewhere", [](engine::World&, engine::Scene&) {});
    world.LoadScene("Elsewhere");
    Enter();
  }
};

TEST_F(MenuRewards, TheRatePromptShowsOnEveryFourthEntryUntilRated) {
  // The prompt is due at entries 4, 8 and 12. Rating happens at 12, so the first two showings also
  // prove that merely seeing the prompt does not stop it.
  for (int entry = 1; entry <= 13; ++entry) {
    SCOPED_TRACE(entry);
    Reenter();
    EXPECT_EQ(PanelShown(PanelName::Panel_Rate), entry % 4 == 0);
    if (entry == 12) {
      // Starting from zero makes the expected 10 exactly one reward; a second payment would read
      // 20.
      Level::SetMoney(0);
      Click("btn_rate");
      Click("btn_rate");  // pressed again from anywhere, it pays nothing more
      EXPECT_EQ(Level::GetMoney(), 10);
      EXPECT_EQ(Level::GetGameRated(), 1);
      // Both presses open the page although only the first one pays.
      EXPECT_EQ(pages.opened.size(), 2u);
    }
  }
  // These entries end on 16, the next multiple of four, where an unrated profile would see the
  // prompt again.
  for (int entry = 14; entry <= 16; ++entry) Reenter();
  EXPECT_FALSE(PanelShown(PanelName::Panel_Rate));
}

TEST_F(MenuRewards, AFollowButtonPaysOnceButAlwaysOpensItsPageAndGoesHome) {
  // `guard` reads the stored flag that marks this button's reward as paid.
  struct Case {
    const char* button;
    int (*guard)();
    int money;
  };
  const Case cases[] = {{"btn_like_fb", &Level::GetFbLiked, 5},
                        {"btn_subscribe_youtube", &Level::GetYoutubeSubscribed, 5},
                        {"btn_follow_tiktok", &Level::GetTikTokFollow, 7},
                        {"btn_instagram", &Level::GetInstagram, 5}};
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Level::SetMoney(100);
    // Cleared for each button, so the count of two below covers only this button's two clicks.
    pages.opened.clear();
    Click(c.button);
    EXPECT_EQ(Level::GetMoney(), 100 + c.money);
    EXPECT_EQ(c.guard(), 1);
    Click(c.button);
    EXPECT_EQ(Level::GetMoney(), 100 + c.money);
    EXPECT_EQ(pages.opened.size(), 2u);
    EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
    // The label is right without a call to RefreshStats here. Plain digits match because 105 and
    // 107 stay below a thousand, where the header would add a comma.
    EXPECT_EQ(menu->val_coins->text, std::to_string(100 + c.money));
  }
  // The markers of the paying follows are gone.
  EXPECT_FALSE(menu->gift_subscribe->ActiveSelf());
  EXPECT_FALSE(menu->gift_tiktok->ActiveSelf());
}

TEST_F(MenuRewards, TheGiftShowsAnHourAfterTheLastOneWhenAVideoIsThere) {
  struct Case {
    int seconds_since;
    bool video;
    bool shown;
  };
  Enter();
  // 3599 is one second short of the hour and 3600 is just enough. The third case keeps 3600 but
  // takes the video away, so both conditions are tested apart.
  for (const Case& c : {Case{3599, true, false}, Case{3600, true, true}, Case{3600, false, false},
                        Case{7200, true, true}}) {
    SCOPED_TRACE(c.seconds_since);
    ads.options.rewarded_available = c.video;
    Level::SetLastTimeRewardedVideo(now - c.seconds_since);
    // Each case starts from the main panel, whatever the previous click left open.
    menu->SetPanel(PanelName::Panel_Main);
    Click("btn_giftbox");
    EXPECT_EQ(menu->gift_rewarded->ActiveSelf(), c.shown);
  }
}

TEST_F(MenuRewards, AWatchedGiftVideoPaysTenOnceAndHidesTheGift) {
  Level::SetMoney(0);
  // Zero is the start of Unix time, far more than an hour before the fixture's clock, so the gift
  // is due.
  Level::SetLastTimeRewardedVideo(0);
  Enter();
  Click("btn_giftbox");
  ASSERT_TRUE(menu->gift_rewarded->ActiveSelf());
  Click("btn_watch_rewarded");
  Click("btn_watch_rewarded");  // a second press while the video runs
  // SetUp makes the local video last one second, so 1.2 seconds, or 60 frames, runs past its end.
  // Both presses above fall before the first of these frames.
  Run(1.2f);
  EXPECT_EQ(Level::GetMoney(), 10);
  // The reward restarts the hour. The fixture's clock stands still while frames run, so the stored
  // time equals `now` exactly.
  EXPECT_EQ(Level::GetLastTimeRewardedVideo(), now);
  EXPECT_FALSE(menu->gift_rewarded->ActiveSelf());
  EXPECT_EQ(menu->val_coins->text, "10");
}

TEST_F(MenuRewards, ThePromotedGamePaysTwentyOnce) {
  Level::SetMoney(0);
  Enter();
  Click("btn_haulmark_panel");
  Click("btn_haulmark_install");
  EXPECT_EQ(Level::GetMoney(), 20);
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
  // A second button for the same game shares the one payment, so the money stays at 20 while its
  // page still opens.
  Click("btn_cross_promo");
  EXPECT_EQ(Level::GetMoney(), 20);
  // Stops the test here if no page was recorded, because the next line reads the first entry.
  ASSERT_EQ(pages.opened.size(), 2u);
  EXPECT_NE(pages.opened[0].find("com.vestraly.haulmark"), std::string::npos);
}

TEST_F(MenuRewards, ThePromotionShowsWhileItsCounterIsAtMostFour) {
  struct Case {
    int counter;
    bool shown;
  };
  // The limit is inclusive: 4 still shows and 5 does not. 100 is the value stored once the
  // promotion has been opened.
  for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{100, false}}) {
    SCOPED_TRACE(c.counter);
    WritePromotion("summer,https://example.com/offer,promo.png");
    // The counter's key is "promo_" followed by the first field of the promotion text.
    store.SetInt("promo_summer", c.counter);
    Reenter();
    // Enter has already run one frame; the panel is checked after this second one.
    world.Tick(menu_test::kFrame);
    EXPECT_EQ(menu->CurrentPanel() == PanelName::Panel_FutureAd, c.shown);
    // Showing adds one, so 4 becomes 5 and the next entry would stay without the promotion. A
    // hidden promotion leaves its counter as it was.
    EXPECT_EQ(store.GetInt("promo_summer"), c.shown ? c.counter + 1 : c.counter);
    if (c.shown) {
      EXPECT_EQ(menu->adTexture->picture, (folder / "promo.png").string());
      menu->Back();
      // Leaving with Back adds one more, so a viewing closed this way costs two. Starting at 0,
      // the promotion would show at 0, 2 and 4, then stop at 6.
      EXPECT_EQ(store.GetInt("promo_summer"), c.counter + 2);
    }
  }
}

TEST_F(MenuRewards, OpeningThePromotionEndsItForGood) {
  WritePromotion("summer,https://example.com/offer,promo.png");
  Enter();
  world.Tick(menu_test::kFrame);
  ASSERT_EQ(menu->CurrentPanel(), PanelName::Panel_FutureAd);
  Click("btn_futuread");
  // 100 lies well above the limit of four, which is what keeps an opened promotion from showing
  // again.
  EXPECT_EQ(store.GetInt("promo_summer"), 100);
  ASSERT_EQ(pages.opened.size(), 1u);
  EXPECT_EQ(pages.opened[0], "https://example.com/offer");
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_Main);
}

TEST_F(MenuRewards, ABadPromotionIsNotShownAndNoneTouchesTheProfile) {
  struct Case {
    const char* what;
    std::string text;
    bool picture;
    bool shown;
  };
  // The fields are key, page and picture file. `picture` says whether promo.png exists on disk,
  // which only the third case denies.
  const Case cases[] = {
      {"empty", "", true, false},
      {"two fields", "summer,https://example.com/offer", true, false},
      {"no picture file", "summer,https://example.com/offer,promo.png", false, false},
      {"a key with odd characters", "a b;c,https://example.com,promo.png", true, false},
      // Its counter is its own, not the profile's money.
      {"a key that names a fact", "money,https://example.com,promo.png", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is shared by all cases and WritePromotion only ever adds the picture, so an
    // earlier case's file would otherwise satisfy "no picture file".
    std::filesystem::remove(folder / "promo.png");
    WritePromotion(c.text, c.picture);
    // If the counter were kept in the money itself, 3 would count as within the limit and showing
    // would raise it to 4.
    Level::SetMoney(3);
    Reenter();
    Run(0.1f);
    EXPECT_EQ(menu->CurrentPanel() == PanelName::Panel_FutureAd, c.shown);
    EXPECT_EQ(Level::GetMoney(), 3);
  }
  // The last case's promotion did show, so taking away its text file is what must keep the panel
  // closed now.
  std::filesystem::remove(folder / "promotion.txt");
  Reenter();
  Run(0.1f);
  EXPECT_NE(menu->CurrentPanel(), PanelName::Panel_FutureAd);
}

TEST_F(MenuRewards, TheSeasonalObjectsShowOnlyInDecember) {
  struct Case {
    std::int32_t at;
    bool shown;
  };
  // Mid-month, midday UTC: the same month in every time zone.
  for (const Case& c : {Case{1734264000, true},    // 2024-12-15
                        Case{1731672000, false},   // 2024-11-15
                        Case{1736942400, false},   // 2025-01-15
                        Case{menu_test::kJune, false}}) {
    SCOPED_TRACE(c.at);
    // The clock callback reads this field at each call, so assigning it is enough; it has to
    // happen before the menu is entered.
    now = c.at;
    Reenter();
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_EQ(menu->christmas_objects.size(), 2u);
    for (auto& o : menu->christmas_objects) EXPECT_EQ(o->ActiveSelf(), c.shown);
  }
}

TEST_F(MenuRewards, TheHeaderShowsTheProfile) {
  struct Case {
    int money, xp, seconds;
    float km;
    const char *coins, *points, *hours, *distance;
  };
  // Hours are cut to whole ones: 3599 seconds give 0 and 7300 give 2. Kilometres are rounded to
  // the nearest: 999.4 gives 999 and 12345.6 gives 12,346. Commas begin at 1000.
  const Case cases[] = {{0, 0, 0, 0, "0", "0", "0 Hours", "0 KM"},
                        {1234567, 999, 3599, 999.4f, "1,234,567", "999", "0 Hours", "999 KM"},
                        {1000, 20000, 7300, 12345.6f, "1,000", "20,000", "2 Hours", "12,346 KM"}};
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Level::SetMoney(c.money);
    Level::SetTotalXP(c.xp);
    Level::SetTotalTime(c.seconds);
    Level::SetTotalDistance(c.km);
    Level::SetLicensePlateText("QR 123");
    menu->RefreshStats();
    EXPECT_EQ(menu->val_coins->text, c.coins);
    EXPECT_EQ(menu->val_xp->text, c.points);
    EXPECT_EQ(menu->progress_hoursplayer->text, c.hours);
    EXPECT_EQ(menu->progress_distance->text, c.distance);
    EXPECT_EQ(menu->mCarplate_label->text, "QR 123");
  }
}

TEST_F(MenuRewards, EnteringTheMenuSetsThePerRunValuesAndDropsDecorationOnWeakDevices) {
  struct Case {
    int range;
    bool decoration, tonemapping;
  };
  // Ranges -1 and 0 lose everything, 1 keeps the decoration without tonemapping, and 2 keeps both.
  for (const Case& c : {Case{-1, false, false}, Case{0, false, false}, Case{1, true, false},
                        Case{2, true, true}}) {
    SCOPED_TRACE(c.range);
    Level::SetDeviceRange(c.range);
    // Both values are non-zero before the entry, so the zeros below can only come from the menu
    // resetting them.
    Level::multiplayer = 1;
    Level::route = 3;
    Reenter();
    EXPECT_EQ(Level::multiplayer, 0);
    EXPECT_EQ(Level::route, 0);
    EXPECT_EQ(Level::map_id, 0);
    EXPECT_EQ(Level::GetPurchasedVehicle(0), 1);
    EXPECT_EQ(menu->plants->ActiveSelf(), c.decoration);
    EXPECT_EQ(menu->ground_reflection->ActiveSelf(), c.decoration);
    EXPECT_EQ(menu->dust_particles->ActiveSelf(), c.decoration);
    EXPECT_EQ(menu->tonemapping->ActiveSelf(), c.tonemapping);
  }
}

TEST_F(MenuRewards, TheLanguageButtonsSwitchAndStoreTheLanguage) {
  Enter();
  struct Case {
    const char* button;
    const char* language;
  };
  // English comes last, so its click is a real change from Brazilian rather than a repeat of a
  // language already in use.
  for (const Case& c : {Case{"btn_lang_ger", "German"}, Case{"btn_lang_bra", "Brazilian"},
                        Case{"btn_lang_eng", "English"}}) {
    menu->SetPanel(PanelName::Panel_About);
    Click(c.button);
    EXPECT_EQ(world.Texts().Language(), c.language);
    EXPECT_EQ(store.GetString("lang"), c.language);
  }
}

}  // namespace
