// The showroom's carousel, prices, purchases with coins and XP, the delivery wait and its
// skips, sharing to unlock, the info panel, and the paint, rim and tint purchases.
#include "game/menu/vehicle_chooser.h"

#include <gtest/gtest.h>

#include <string>

#include "game/menu/ui_car_color.h"
#include "game/menu/ui_car_wheel.h"
#include "game/vehicle/vehicle_paints.h"
#include "platform/log.h"
#include "showroom_rig.h"

namespace {

using showroom_rig::ShowroomRig;

struct ListPrice {
  int id, xp, coins;
};

// Prices do not rise strictly with the id (21 costs less XP than 20), and an XP price of -1 marks
// a vehicle that XP cannot buy. Id 400 lies past the carousel's last slot, 106, and gets the same
// 350000 XP and 500 coins as 106 does.
TEST(VehiclePrices, ListPricesIncludingTheUnorderedAndTheUnlisted) {
  const ListPrice cases[] = {
      {0, 0, 0},         {1, 5000, 35},      {2, 7500, 50},      {3, 8500, 100},
      {19, 75000, 400},  {20, 85000, 500},   {21, 80000, 500},   {23, 90000, 400},
      {24, 75000, 400},  {40, 230000, 400},  {41, 240000, 500},  {53, 360000, 600},
      {61, 440000, 750}, {69, 520000, 850},  {72, 550000, 1000}, {73, -1, 2500},
      {77, -1, 3000},    {81, -1, 3500},     {82, 90000, 250},   {88, 800000, 2500},
      {89, 65000, 450},  {90, 225000, 850},  {99, 320000, 950},  {104, 225000, 450},
      {105, 0, 0},       {106, 350000, 500}, {400, 350000, 500},
  };
  for (const ListPrice& c : cases) {
    EXPECT_EQ(VehicleChooser::ListXpPrice(c.id), c.xp) << "vehicle " << c.id;
    EXPECT_EQ(VehicleChooser::ListCoinPrice(c.id), c.coins) << "vehicle " << c.id;
  }
}

TEST(VehiclePrices, NumberAndCountdownTexts) {
  const std::pair<int, const char*> numbers[] = {
      {0, "0"},          {999, "999"},        {1000, "1,000"},
      {75000, "75,000"}, {350000, "350,000"}, {1234567, "1,234,567"}};
  for (const auto& [n, text] : numbers) EXPECT_EQ(VehicleChooser::WithThousands(n), text);
  const int bought = 1'700'000'000;
  // The wait is 1800 s and the text is what remains of it, minutes unpadded and seconds with two
  // digits: 53 s after the purchase 1747 s remain, 29 * 60 + 7, so 29:07.
  const std::pair<int, const char*> waits[] = {{0, "30:00"},   {1, "29:59"},   {53, "29:07"},
                                               {1741, "0:59"}, {1799, "0:01"}, {1800, "0:00"}};
  for (const auto& [elapsed, text] : waits)
    EXPECT_EQ(VehicleChooser::DeliveryText(bought, bought + elapsed), text) << elapsed;
}

// What a test puts in Level before Build is what the chooser starts from, because Build ends with
// the frame in which it starts. Values stored later reach the controls after a carousel step or
// ChangeVehiclePrice.
class Showroom : public ShowroomRig {};

TEST_F(Showroom, StartsOnTheStoredVehicleWithItsModelOnTheTurntable) {
  Level::SetVehicle(7);
  Build();
  EXPECT_EQ(chooser->TotalSlots(), 107);
  EXPECT_EQ(chooser->currVehicle(), 7);
  engine::GameObject* model = chooser->VehicleModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->transform().Parent(), &spawn->transform());
  EXPECT_EQ(model->transform().Position(), spawn->transform().Position());
  EXPECT_EQ(Model().veh_id, 7);
  // The rig puts the plane at height 3; after the start it is at -0.25, which is 0.75 below the
  // spawn's 0.5, and has not moved sideways.
  EXPECT_FLOAT_EQ(world.Find("shadow_plane")->transform().Position().y, -0.25f);
  EXPECT_FLOAT_EQ(world.Find("shadow_plane")->transform().Position().x, 1);
  EXPECT_FALSE(chooser->btn_watchadskiptime->is_enabled);
  EXPECT_FALSE(chooser->btn_watchadskiptime_for_challenges->is_enabled);
  EXPECT_EQ(chooser->val_horsepower->text, "107 HP");
  EXPECT_EQ(chooser->val_torque_for_challenges->text, "207 NM");
  EXPECT_EQ(chooser->val_weight->text, "1007KG");
  EXPECT_EQ(chooser->val_traction->text, "FWD");
}

TEST_F(Showroom, AStoredVehicleOutsideTheShowroomStartsOnVehicleZero) {
  Level::SetVehicle(-4);
  engine::ScopedLogCapture log;
  Build();
  EXPECT_EQ(chooser->currVehicle(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Showroom: the stored vehicle -4"), 1);
}

TEST_F(Showroom, BuyingWithCoinsSpendsThePriceAndMakesTheVehicleSelectable) {
  Level::SetVehicle(3);
  Level::SetMoney(150);
  Build();
  ASSERT_TRUE(On(chooser->btn_purchase));
  EXPECT_FALSE(On(chooser->btn_select));
  engine::ScopedLogCapture log;
  chooser->UnlockWithCoins();
  EXPECT_EQ(Level::GetMoney(), 50);
  EXPECT_EQ(Level::GetPurchasedVehicle(3), 1);
  // Time 0 means delivered: a coin purchase skips the wait that an XP purchase starts.
  EXPECT_EQ(Level::GetPurchasedVehicleTime(3), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Analytics event vehicle: vehid=3 xppurchase=0"), 1);
  for (auto* o : {&chooser->btn_select, &chooser->btn_select_vehicle_for_challenges})
    EXPECT_TRUE(On(*o));
  for (auto* o : {&chooser->btn_purchase, &chooser->btn_purchase_xp,
                  &chooser->btn_purchase_for_challenges, &chooser->btn_deliverytime})
    EXPECT_FALSE(On(*o));
  EXPECT_EQ(chooser->val_xptounlock->text, "Unlocked");
  EXPECT_FALSE(On(menu->container_deliverytime));

  // Owned: a second purchase takes nothing.
  chooser->UnlockWithCoins();
  EXPECT_EQ(Level::GetMoney(), 50);
  chooser->SelectVehicle();
  EXPECT_EQ(Level::GetVehicle(), 3);
}

TEST_F(Showroom, TooFewCoinsOrTooLittleXpShowTheNoticesAndChangeNothing) {
  Level::SetVehicle(3);
  // One coin short of 100 and, below, one XP short of 8500: the nearest balances that must still
  // be refused.
  Level::SetMoney(99);
  Level::SetTotalXP(8499);
  Build();
  chooser->UnlockWithCoins();
  EXPECT_TRUE(On(menu->container_notenough_coins));
  EXPECT_TRUE(On(menu->container_notenough_coins_for_challenges));
  // Closed again so that the next checks prove the XP purchase opens the notices itself.
  menu->container_notenough_coins->SetActive(false);
  menu->container_notenough_coins_for_challenges->SetActive(false);
  chooser->UnlockWithXP();
  EXPECT_TRUE(On(menu->container_notenough_coins));
  EXPECT_TRUE(On(menu->container_notenough_coins_for_challenges));
  EXPECT_EQ(Level::GetMoney(), 99);
  EXPECT_EQ(Level::GetTotalXP(), 8499);
  EXPECT_EQ(Level::GetPurchasedVehicle(3), 0);
  EXPECT_FALSE(On(menu->container_deliverytime));
}

TEST_F(Showroom, BuyingWithXpDeliversAfterTheWait) {
  Level::SetVehicle(2);
  Level::SetTotalXP(7500);
  Build();
  const int bought = now;
  // 7500 XP is exactly vehicle 2's price, and an exact balance is enough. The purchase stores the
  // rig's clock as its time, and the countdown is measured from it.
  chooser->UnlockWithXP();
  EXPECT_EQ(Level::GetTotalXP(), 0);
  EXPECT_EQ(Level::GetPurchasedVehicle(2), 1);
  EXPECT_EQ(Level::GetPurchasedVehicleTime(2), bought);
  EXPECT_TRUE(On(menu->container_deliverytime));
  EXPECT_TRUE(On(menu->container_deliverytime_for_challenges));
  for (auto* o : {&chooser->btn_deliverytime, &chooser->btn_deliverytime_for_challenges})
    EXPECT_TRUE(On(*o));
  // Owned but not yet delivered is a state of its own: neither the buy controls nor the select
  // ones show, just the delivery control.
  for (auto* o : {&chooser->btn_select, &chooser->btn_select_vehicle_for_challenges,
                  &chooser->btn_purchase, &chooser->btn_purchase_xp})
    EXPECT_FALSE(On(*o));

  Wait();
  for (auto* l :
       {&chooser->val_delivery_time0, &chooser->val_delivery_time1,
        &chooser->val_delivery_time0_for_challenges, &chooser->val_delivery_time1_for_challenges})
    EXPECT_EQ((*l)->text, "30:00");
  // The labels do not follow the clock by themselves; Wait runs 5 * 0.25 = 1.25 s of game time so
  // that the chooser reads it again.
  now = bought + 53;
  Wait();
  EXPECT_EQ(chooser->val_delivery_time0->text, "29:07");
  now = bought + 1800;  // the wait is over only after more than 1800 s
  Wait();
  EXPECT_FALSE(On(chooser->btn_select));
  EXPECT_TRUE(On(chooser->btn_deliverytime));
  // At 1800 s the remaining time is 0:00 while the vehicle is still held back; one second more
  // delivers it during a refresh, with no other call needed.
  now = bought + 1801;
  Wait();
  EXPECT_TRUE(On(chooser->btn_select));
  EXPECT_TRUE(On(chooser->btn_select_vehicle_for_challenges));
  EXPECT_FALSE(On(chooser->btn_deliverytime));
}

// Two clocks are at work: frames decide when the label is rewritten, the wall clock decides what
// it says. After 0.75 s of frames the old text stands; 0.5 s more passes the second and shows 1800
// - 10 = 1790 s, 29:50.
TEST_F(Showroom, TheCountdownRefreshesAboutOnceASecondOfGameTime) {
  Level::SetVehicle(2);
  Level::SetTotalXP(7500);
  Build();
  const int bought = now;
  chooser->UnlockWithXP();
  Wait();
  now = bought + 10;
  world.RunFrames(3, 0.25f);  // 0.75 s: not yet
  EXPECT_EQ(chooser->val_delivery_time0->text, "30:00");
  world.RunFrames(2, 0.25f);
  EXPECT_EQ(chooser->val_delivery_time0->text, "29:50");
}

struct CoinSkip {
  int money;
  bool delivered;
  int money_after;
};

TEST_F(Showroom, SkippingTheWaitCostsTenCoins) {
  for (const CoinSkip& c : {CoinSkip{9, false, 9}, CoinSkip{10, true, 0}, CoinSkip{25, true, 15}}) {
    SCOPED_TRACE(c.money);
    // Set anew each round, because a successful skip in the round before has cleared the time.
    Level::SetPurchasedVehicle(2, 1);
    Level::SetPurchasedVehicleTime(2, now - 60);
    Level::SetMoney(c.money);
    // Built once, in the first round, after ownership and purchase time are stored; later rounds
    // reuse the same showroom.
    if (!chooser) {
      Level::SetVehicle(2);
      Build();
    }
    // Makes the controls follow the values just stored; without it the select control could still
    // show from a round that delivered.
    chooser->ChangeVehiclePrice();
    menu->container_deliverytime->SetActive(true);
    menu->container_deliverytime_for_challenges->SetActive(true);
    menu->container_notenough_coins->SetActive(false);
    chooser->SkipDeliveryCoins();
    EXPECT_EQ(Level::GetMoney(), c.money_after);
    EXPECT_EQ(Level::GetPurchasedVehicleTime(2) == 0, c.delivered);
    EXPECT_EQ(On(chooser->btn_select), c.delivered);
    EXPECT_EQ(On(menu->container_notenough_coins), !c.delivered);
    // The delivery notice closes in either case, paid or refused.
    EXPECT_FALSE(On(menu->container_deliverytime));
    EXPECT_FALSE(On(menu->container_deliverytime_for_challenges));
  }
}

TEST_F(Showroom, TheVideoSkipDeliversAtOnce) {
  Level::SetVehicle(2);
  Level::SetPurchasedVehicle(2, 1);
  Level::SetPurchasedVehicleTime(2, now);
  Build();
  ASSERT_FALSE(On(chooser->btn_select));
  chooser->SkipDeliveryTime();
  EXPECT_TRUE(On(chooser->btn_select));
  EXPECT_FALSE(On(chooser->btn_deliverytime));
  EXPECT_EQ(Level::GetPurchasedVehicleTime(2), 0);
}

TEST_F(Showroom, VehiclesNotForXpCannotBeBoughtWithXp) {
  Level::SetVehicle(75);
  // Vehicle 75's XP price is -1, so a bare comparison with the balance would succeed. The large
  // total shows that the refusal comes from the price marker and not from a lack of XP.
  Level::SetTotalXP(1'000'000);
  Build();
  EXPECT_EQ(chooser->val_xptounlock->text, "---");
  EXPECT_EQ(chooser->val_xptounlock->color, engine::Color::Red());
  EXPECT_FALSE(On(chooser->btn_purchase_xp));
  EXPECT_FALSE(On(chooser->btn_purchase_xp_for_challenges));
  EXPECT_TRUE(On(chooser->btn_purchase));
  chooser->UnlockWithXP();  // as the menu would if the hidden control were reached
  EXPECT_EQ(Level::GetPurchasedVehicle(75), 0);
  EXPECT_EQ(Level::GetTotalXP(), 1'000'000);
}

struct PriceLabels {
  int vehicle;
  int xp;
  bool owned;
  const char* xp_text;
  engine::Color xp_color;
  const char* coin_text;
};

// An XP price out of reach is red with separators, one within reach green with plain digits, and
// 349999 is still out of reach for 350000. Coin prices are written plainly: 3500, not 3,500.
TEST_F(Showroom, PriceLabelsByOwnershipAndReach) {
  Build();
  const PriceLabels cases[] = {
      {52, 1000, false, "350,000", engine::Color::Red(), "600"},
      {52, 350000, false, "350000", engine::Color::Green(), "600"},
      {52, 349999, false, "350,000", engine::Color::Red(), "600"},
      {80, 0, false, "---", engine::Color::Red(), "3500"},
      // Owned: the coin label keeps what the vehicle before (81) showed.
      {82, 0, true, "Unlocked", engine::Color::Green(), "3500"},
  };
  for (const PriceLabels& c : cases) {
    SCOPED_TRACE(c.vehicle);
    Level::SetTotalXP(c.xp);
    // Ownership has to be stored before GoTo. Vehicle 82 is then reached as owned, so its own 250
    // coins are not written and the 3500 of vehicle 81 stays on the label.
    Level::SetPurchasedVehicle(c.vehicle, c.owned ? 1 : 0);
    GoTo(c.vehicle);
    // GoTo takes no step when the slot is already shown, as in the second and third cases, so the
    // labels are refreshed by hand for the new balance.
    chooser->ChangeVehiclePrice();
    for (auto* l : {&chooser->val_xptounlock, &chooser->val_xptounlock_for_challenges}) {
      EXPECT_EQ((*l)->text, c.xp_text);
      EXPECT_EQ((*l)->color, c.xp_color);
    }
    EXPECT_EQ(chooser->val_coinstounlock->text, c.coin_text);
    EXPECT_EQ(chooser->val_coinstounlock_for_challenges->text, c.coin_text);
    EXPECT_EQ(On(chooser->btn_select), c.owned);
    EXPECT_EQ(On(chooser->btn_purchase), !c.owned);
  }
  // The owned label follows the language.
  world.Texts().SetTable("German", {{"unlocked", "Freigeschaltet"}});
  world.Texts().SetLanguage("German");
  world.Tick(0.02f);
  EXPECT_EQ(chooser->val_xptounlock->text, "Freigeschaltet");
}

TEST_F(Showroom, TheCarouselWrapsAtBothEndsThroughThePromotionSlot) {
  Build();
  ASSERT_EQ(chooser->currVehicle(), 0);
  Level::SetPurchasedVehicle(1, 0);
  chooser->ChangeVehicle(false);
  EXPECT_EQ(chooser->currVehicle(), 106);
  EXPECT_EQ(chooser->VehicleModel(), nullptr);
  EXPECT_EQ(chooser->showroom_vehicle(), nullptr);
  // Checked without a frame in between: the old model has to leave the turntable during the step.
  EXPECT_EQ(spawn->transform().ChildCount(), 0);
  EXPECT_TRUE(On(chooser->container_ad));
  EXPECT_TRUE(On(chooser->container_ad_for_challenges));
  for (auto* o :
       {&chooser->container_bottom, &chooser->container_bottom_for_challenges,
        &chooser->container_camera, &chooser->container_classics, &chooser->btn_purchase,
        &chooser->btn_purchase_for_challenges, &chooser->btn_purchase_xp, &chooser->btn_select,
        &chooser->btn_select_vehicle_for_challenges, &chooser->btn_share_unlock,
        &chooser->btn_share_unlock_for_challenges, &chooser->new_icon, &chooser->cabrio_icon})
    EXPECT_FALSE(On(*o));
  // The figures keep the vehicle shown before.
  EXPECT_EQ(chooser->val_horsepower->text, "100 HP");
  // Nothing on the promotion slot can be bought or driven.
  Level::SetMoney(100000);
  // The price list does give slot 106 a price of 500 coins, and the balance covers it, so the
  // refusal has to come from the slot itself.
  chooser->UnlockWithCoins();
  chooser->SelectVehicle();
  EXPECT_EQ(Level::GetMoney(), 100000);
  EXPECT_EQ(Level::GetPurchasedVehicle(106), 0);
  EXPECT_EQ(Level::GetVehicle(), 0);

  // One step right from 106 wraps to 0. Vehicle 0 is owned through the rig's SetUp, which is why
  // the select control shows again at the end.
  chooser->ChangeVehicle(true);
  EXPECT_EQ(chooser->currVehicle(), 0);
  ASSERT_NE(chooser->VehicleModel(), nullptr);
  EXPECT_EQ(spawn->transform().ChildCount(), 1);
  EXPECT_FALSE(On(chooser->container_ad));
  EXPECT_TRUE(On(chooser->container_bottom));
  EXPECT_TRUE(On(chooser->container_camera));
  EXPECT_TRUE(On(chooser->btn_select));
}

// Vehicle 105 has list prices of 0, so any balance would cover it; both purchase calls have to
// refuse for another reason than price. Of the last three slots, container_classics shows on 105
// and is hidden on 104 and 106.
TEST_F(Showroom, VehicleComingSoonIsShownButNeitherSoldNorSelectable) {
  Level::SetVehicle(104);
  Level::SetMoney(100000);
  Level::SetTotalXP(1'000'000);
  Build();
  chooser->ChangeVehicle(true);
  ASSERT_EQ(chooser->currVehicle(), 105);
  EXPECT_NE(chooser->VehicleModel(), nullptr);
  for (auto* o : {&chooser->btn_purchase, &chooser->btn_purchase_xp, &chooser->btn_select,
                  &chooser->btn_select_vehicle_for_challenges, &chooser->btn_deliverytime,
                  &chooser->btn_purchase_for_challenges, &chooser->btn_purchase_xp_for_challenges,
                  &chooser->container_ad})
    EXPECT_FALSE(On(*o));
  for (auto* o : {&chooser->container_bottom, &chooser->container_camera,
                  &chooser->container_classics, &chooser->container_classics_for_challenges})
    EXPECT_TRUE(On(*o));
  chooser->UnlockWithCoins();
  chooser->UnlockWithXP();
  EXPECT_EQ(Level::GetPurchasedVehicle(105), 0);
  EXPECT_EQ(Level::GetMoney(), 100000);

  // Leaves by the promotion slot and comes back: 105, 106, 105, 104. The controls hidden for 105
  // have to return on an ordinary vehicle.
  chooser->ChangeVehicle(true);
  EXPECT_EQ(chooser->currVehicle(), 106);
  chooser->ChangeVehicle(false);
  chooser->ChangeVehicle(false);
  EXPECT_EQ(chooser->currVehicle(), 104);
  EXPECT_FALSE(On(chooser->container_classics));
  EXPECT_TRUE(On(chooser->btn_purchase));
}

TEST_F(Showroom, TheChallengeCarouselKeepsItsSelectControlsAndTheComingSoonBadge) {
  Level::SetVehicle(104);
  Level::SetPurchasedVehicle(104, 1);
  Build();
  // 104 is owned, so its select control belongs on screen; the step to 105 hides it and the step
  // back has to show it again.
  chooser->ChangeVehicleForChallenges(true);
  ASSERT_EQ(chooser->currVehicle(), 105);
  EXPECT_TRUE(On(chooser->new_icon_for_challenges));
  EXPECT_FALSE(On(chooser->btn_select_vehicle_for_challenges));  // the price rules hide it
  EXPECT_TRUE(On(chooser->container_classics_for_challenges));
  chooser->ChangeVehicleForChallenges(false);
  ASSERT_EQ(chooser->currVehicle(), 104);
  EXPECT_TRUE(On(chooser->btn_select_vehicle_for_challenges));
  // On the promotion slot the select controls stay as they were; selecting does nothing.
  Level::SetVehicle(104);
  chooser->ChangeVehicleForChallenges(true);
  chooser->ChangeVehicleForChallenges(true);
  ASSERT_EQ(chooser->currVehicle(), 106);
  EXPECT_TRUE(On(chooser->container_ad_for_challenges));
  EXPECT_FALSE(On(chooser->btn_purchase_for_challenges));
  chooser->SelectVehicle();
  EXPECT_EQ(Level::GetVehicle(), 104);
  chooser->ChangeVehicleForChallenges(true);
  EXPECT_EQ(chooser->currVehicle(), 0);
}

TEST_F(Showroom, MissingModelsAreSkippedInTheDirectionOfTravel) {
  Level::SetVehicle(4);
  Build({5, 6, 0});
  // 5 and 6 have no model, so one step right from 4 ends on 7, and one step left from 7 passes
  // both again to 4.
  chooser->ChangeVehicle(true);
  EXPECT_EQ(chooser->currVehicle(), 7);
  EXPECT_EQ(Model().veh_id, 7);
  chooser->ChangeVehicle(false);
  EXPECT_EQ(chooser->currVehicle(), 4);
  EXPECT_EQ(Model().veh_id, 4);
  // Past the promotion slot, the missing vehicle 0 gives way to vehicle 1.
  GoTo(106);
  chooser->ChangeVehicle(true);
  EXPECT_EQ(chooser->currVehicle(), 1);
  // Going left, the promotion slot has no model either: the skip goes on to 105.
  chooser->ChangeVehicleForChallenges(false);
  // From a vehicle 0 that exists, ChangeVehicle(false) does stop on 106. Here the step lands on
  // the missing 0 first, and the search that follows looks for a slot with a model, so it passes
  // 106.
  EXPECT_EQ(chooser->currVehicle(), 105);
}

TEST_F(Showroom, AMissingStoredVehicleStartsOnTheNextOne) {
  Level::SetVehicle(30);
  // 30 and 31 are missing; with no step to give a direction, the search goes right and ends on 32.
  Build({30, 31});
  EXPECT_EQ(chooser->currVehicle(), 32);
  EXPECT_EQ(Model().veh_id, 32);
}

TEST_F(Showroom, BadgesForNewAndConvertibleVehicles) {
  Level::SetVehicle(88);
  Build();
  // Each row is an id, whether the new badge shows and whether the convertible badge does. Ids 89
  // and 90 lie on either side of the point where the new badge starts. The ids rise, so GoTo moves
  // forward without wrapping.
  const std::tuple<int, bool, bool> cases[] = {{89, false, false}, {90, true, false},
                                               {91, true, true},   {92, true, true},
                                               {93, true, false},  {104, true, false}};
  for (const auto& [id, is_new, convertible] : cases) {
    GoTo(id);
    EXPECT_EQ(On(chooser->new_icon), is_new) << id;
    EXPECT_EQ(On(chooser->new_icon_for_challenges), is_new) << id;
    EXPECT_EQ(On(chooser->cabrio_icon), convertible) << id;
    EXPECT_EQ(On(chooser->cabrio_icon_for_challenges), convertible) << id;
    EXPECT_EQ(chooser->val_horsepower_for_challenges->text, std::to_string(100 + id) + " HP");
  }
}

TEST_F(Showroom, SharingUnlocksVehicleOneOnce) {
  Level::SetVehicle(1);
  Build();
  for (auto* o : {&chooser->btn_share_unlock, &chooser->btn_share_unlock_for_challenges,
                  &chooser->btn_purchase, &chooser->btn_purchase_xp_for_challenges})
    EXPECT_TRUE(On(*o));
  // Sharing stores a flag next to the ownership and leaves the purchase time at 0, so the vehicle
  // is selectable at once with no delivery wait.
  chooser->FbSharedToUnlock();
  EXPECT_EQ(Level::GetFbShareUnlockVehicle(), 1);
  EXPECT_EQ(Level::GetPurchasedVehicle(1), 1);
  EXPECT_EQ(Level::GetPurchasedVehicleTime(1), 0);
  EXPECT_TRUE(On(chooser->btn_select));
  EXPECT_FALSE(On(chooser->btn_share_unlock));
  EXPECT_FALSE(On(chooser->btn_purchase));
  // Elsewhere, and on vehicle 1 once shared, the share control stays hidden.
  chooser->ChangeVehicle(true);
  EXPECT_FALSE(On(chooser->btn_share_unlock));
  // Ownership is taken away again, so the control stays hidden because of the stored share flag
  // and not because the vehicle is owned.
  Level::SetPurchasedVehicle(1, 0);
  chooser->ChangeVehicle(false);
  EXPECT_FALSE(On(chooser->btn_share_unlock));
  EXPECT_FALSE(On(chooser->btn_share_unlock_for_challenges));
}

TEST_F(Showroom, SelectingStoresTheVehicleAndItsFactoryPaintWhenNoneIsStored) {
  Level::SetVehicle(0);
  Build();
  GoTo(12);
  // Reaching 12 already stored its factory paint, 12 % 29 + 1 = 13. Putting back -1, which stands
  // for no stored paint, leaves it to SelectVehicle to store 13 again.
  Level::SetVehiclePaint(12, -1);
  engine::ScopedLogCapture log;
  chooser->SelectVehicle();
  EXPECT_EQ(Level::GetVehicle(), 12);
  EXPECT_EQ(Level::GetVehiclePaint(12), 13);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Curr vehicle is 12"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "showroom vehicle is 12"), 1);
}

TEST_F(Showroom, TuningListsOpenOneAtATime) {
  Build();
  // The list number, then whether the colour, wheel and window lists are open; -1 closes all
  // three. Opening a list hides that list's own price controls and leaves the others as they were,
  // which is why each round shows them first.
  const std::tuple<int, bool, bool, bool> cases[] = {{0, true, false, false},
                                                     {1, false, true, false},
                                                     {2, false, false, true},
                                                     {-1, false, false, false}};
  for (const auto& [t, color, wheels, windows] : cases) {
    chooser->btn_color_price->SetActive(true);
    chooser->btn_wheel_price_xp->SetActive(true);
    chooser->btn_windows_price_xp->SetActive(true);
    chooser->ShowTuningList(t);
    EXPECT_EQ(On(chooser->container_color), color) << t;
    EXPECT_EQ(On(chooser->container_wheels), wheels) << t;
    EXPECT_EQ(On(chooser->container_windows), windows) << t;
    EXPECT_EQ(On(chooser->btn_color_price), t != 0) << t;
    EXPECT_EQ(On(chooser->btn_wheel_price_xp), t != 1) << t;
    EXPECT_EQ(On(chooser->btn_windows_price_xp), t != 2) << t;
  }
}

// The customisation panel: swatches and rim buttons as the layout makes them.
class Customisation : public ShowroomRig {
 protected:
  // Needs Build first, or menu is still null. The fields are filled inside the construction scope,
  // and the sprite has its colour once Swatch returns, with no frame run, so the component has to
  // start with its fields already set.
  UICarColor* Swatch(int color, int coins, int xp) {
    engine::GameObject& o = world.CreateObject("swatch" + std::to_string(color));
    engine::ConstructionScope scope(world);
    o.AddComponent<engine::Button>();
    auto* s = o.AddComponent<UICarColor>();
    s->main_menu = menu;
    s->color_id = color;
    s->price_coins = coins;
    s->price_xp = xp;
    s->sprite = world.CreateObject("sprite", &o.transform()).AddComponent<engine::Sprite>();
    return s;
  }
  UICarWheel* RimButton(int wheel, int coins, int xp) {
    engine::GameObject& o = world.CreateObject("rimbutton" + std::to_string(wheel));
    engine::ConstructionScope scope(world);
    o.AddComponent<engine::Button>();
    auto* r = o.AddComponent<UICarWheel>();
    r->main_menu = menu;
    r->wheel_id = wheel;
    r->price_coins = coins;
    r->price_xp = xp;
    return r;
  }
  engine::Color Paint() { return Model().PaintMaterial()->color; }
  void Customise() {
    menu->SetPanel(PanelName::Panel_GarageCustomization);
    chooser->ShowTuningList(0);
  }
};

TEST_F(Customisation, APaintIsPreviewedBoughtWithXpAndKeptPerVehicle) {
  Level::SetTotalXP(2500);
  Build();
  Customise();
  UICarColor* swatch = Swatch(5, 20, 2000);
  EXPECT_EQ(swatch->sprite->color, VehiclePaints::GetColorByID(5));
  ASSERT_EQ(Level::GetVehiclePaint(0), 1);  // the factory paint, stored at creation
  ASSERT_TRUE(world.Ui().Click("swatch5"));
  EXPECT_EQ(Paint(), VehiclePaints::GetColorByID(5));
  EXPECT_EQ(Level::GetVehiclePaint(0), 1);  // a preview stores nothing
  EXPECT_TRUE(On(chooser->btn_color_price));
  EXPECT_TRUE(On(chooser->btn_color_price_xp));
  EXPECT_EQ(chooser->val_color_price->text, "20");
  EXPECT_EQ(chooser->val_color_price_xp->text, "2000");

  // 2500 - 2000 = 500 XP. Paying stores the previewed paint, closes the list and leaves the
  // customisation panel.
  chooser->PurchaseColorXP();
  EXPECT_EQ(Level::GetTotalXP(), 500);
  EXPECT_EQ(Level::GetVehiclePaint(0), 5);
  EXPECT_NE(menu->CurrentPanel(), PanelName::Panel_GarageCustomization);  // Back()
  EXPECT_FALSE(On(chooser->container_color));
  // Leaving restores the stored paint, which is now the bought one.
  Model().ReturnToSavedColor();
  EXPECT_EQ(Paint(), VehiclePaints::GetColorByID(5));

  // Another vehicle keeps its own paint; coming back shows the bought one.
  chooser->ChangeVehicle(true);
  EXPECT_EQ(Paint(), VehiclePaints::GetColorByID(2));
  chooser->ChangeVehicle(false);
  EXPECT_EQ(Paint(), VehiclePaints::GetColorByID(5));
}

TEST_F(Customisation, LeavingWithoutPayingRestoresTheStoredPaint) {
  // Stored before Build, so the model starts with 9 in place of its factory paint 1, and a return
  // to the factory paint could not pass for a return to the stored one.
  Level::SetVehiclePaint(0, 9);
  Build();
  Customise();
  Swatch(14, 20, 2000);
  ASSERT_TRUE(world.Ui().Click("swatch14"));
  ASSERT_EQ(Paint(), VehiclePaints::GetColorByID(14));
  Model().ReturnToSavedColor();
  EXPECT_EQ(Paint(), VehiclePaints::GetColorByID(9));
  EXPECT_EQ(Model().GetSelectedColor(), 9);
  EXPECT_EQ(Level::GetVehiclePaint(0), 9);
}

TEST_F(Customisation, ThePaintTheVehicleWearsIsNotForSale) {
  Level::SetVehiclePaint(0, 9);
  Build();
  Customise();
  Swatch(9, 20, 2000);
  ASSERT_TRUE(world.Ui().Click("swatch9"));
  EXPECT_FALSE(On(chooser->btn_color_price));
  EXPECT_FALSE(On(chooser->btn_color_price_xp));
  // A coin-only paint offers no XP purchase.
  Swatch(3, 40, 0);
  ASSERT_TRUE(world.Ui().Click("swatch3"));
  EXPECT_TRUE(On(chooser->btn_color_price));
  // An XP price of 0 hides the XP control; it does not offer the paint for nothing.
  EXPECT_FALSE(On(chooser->btn_color_price_xp));
  EXPECT_EQ(chooser->val_color_price->text, "40");
}

// One coin and one XP short. Paint purchases open container_notenough_coins2, where vehicle
// purchases open container_notenough_coins; the challenge notice is common to both.
TEST_F(Customisation, APaintForCoinsAndTheNoticesWhenShort) {
  Level::SetMoney(19);
  Level::SetTotalXP(1999);
  Build();
  Customise();
  Swatch(5, 20, 2000);
  ASSERT_TRUE(world.Ui().Click("swatch5"));
  chooser->PurchaseColor();
  EXPECT_TRUE(On(menu->container_notenough_coins2));
  EXPECT_TRUE(On(menu->container_notenough_coins_for_challenges));
  menu->container_notenough_coins2->SetActive(false);
  chooser->PurchaseColorXP();
  EXPECT_TRUE(On(menu->container_notenough_coins2));
  EXPECT_EQ(Level::GetVehiclePaint(0), 1);
  EXPECT_EQ(Level::GetMoney(), 19);
  EXPECT_EQ(Level::GetTotalXP(), 1999);
  EXPECT_EQ(menu->CurrentPanel(), PanelName::Panel_GarageCustomization);

  // The refused attempts left the panel open and paint 5 on the model as a preview, so no second
  // click is needed; 20 coins are exactly enough.
  Level::SetMoney(20);
  engine::ScopedLogCapture log;
  chooser->PurchaseColor();
  EXPECT_EQ(Level::GetMoney(), 0);
  EXPECT_EQ(Level::GetVehiclePaint(0), 5);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "CURRENT VEHICLE  0"), 1);
}

TEST_F(Customisation, ARimIsPreviewedAndBought) {
  Level::SetMoney(30);
  Level::SetTotalXP(50);
  Build();
  menu->SetPanel(PanelName::Panel_GarageCustomization);
  chooser->ShowTuningList(1);
  RimButton(2, 25, 100);
  ASSERT_TRUE(world.Ui().Click("rimbutton2"));
  EXPECT_EQ(Model().GetSelectedWheel(), 2);
  EXPECT_EQ(Model().wheels_r[1]->GetChild(0)->GetChild(0)->game_object().Name(), "rim2");
  EXPECT_TRUE(On(chooser->btn_wheel_price));
  EXPECT_EQ(chooser->val_wheel_price->text, "25");
  EXPECT_EQ(chooser->val_wheel_price_xp->text, "100");
  chooser->PurchaseWheelXP();  // 50 XP of 100
  EXPECT_TRUE(On(menu->container_notenough_coins2));
  EXPECT_EQ(Level::GetVehicleWheels(0), 0);
  // The refused XP purchase leaves the preview in place, so the same rim can still be bought with
  // coins: 30 - 25 = 5.
  chooser->PurchaseWheel();
  EXPECT_EQ(Level::GetMoney(), 5);
  EXPECT_EQ(Level::GetVehicleWheels(0), 2);
  EXPECT_FALSE(On(chooser->container_wheels));
  // The fitted rim is the one the vehicle wears: not for sale again.
  chooser->WheelPriceRefresh(25, 100);
  EXPECT_FALSE(On(chooser->btn_wheel_price));
}

TEST_F(Customisation, TintTogglesBetweenClearForNothingAndTintedFor750Xp) {
  Level::SetTotalXP(1000);
  Build();
  chooser->ShowTuningList(2);
  ASSERT_FALSE(chooser->TintedWindowsPreview());
  ASSERT_TRUE(On(chooser->btn_toggle_off));
  struct Step {
    bool tinted;
    const char* price;
    float alpha;
  };
  for (const Step& s : {Step{true, "750", 0.8f}, Step{false, "0", 0.5f}, Step{true, "750", 0.8f}}) {
    // Each call flips the preview and reprices it: the argument applies to tinted glass, while
    // clear glass costs 0.
    chooser->WindowPriceRefresh(750);
    EXPECT_EQ(chooser->TintedWindowsPreview(), s.tinted);
    EXPECT_EQ(Model().GetSelectedWindows(), s.tinted ? 1 : 0);
    EXPECT_EQ(chooser->val_windows_price_xp->text, s.price);
    EXPECT_FLOAT_EQ(glass->color.a, s.alpha);
    EXPECT_EQ(glass->color.r, 0);
    EXPECT_EQ(On(chooser->btn_toggle_on), s.tinted);
    EXPECT_EQ(On(chooser->btn_toggle_off), !s.tinted);
    // The buy control shows for clear glass too, since going back to clear is also stored through
    // a purchase, for 0 XP.
    EXPECT_TRUE(On(chooser->btn_windows_price_xp));
  }
  // The loop ends on tinted, so this buys the tint: 1000 - 750 = 250 XP.
  chooser->PurchaseWindowsXP();
  EXPECT_EQ(Level::GetTotalXP(), 250);
  EXPECT_EQ(Level::GetVehicleWindows(0), 1);
  // Tinted again costs more than is left.
  chooser->WindowPriceRefresh(750);
  // The first call went to clear, this one returns to tinted, and 250 XP do not cover 750.
  chooser->WindowPriceRefresh(750);
  chooser->PurchaseWindowsXP();
  EXPECT_TRUE(On(menu->container_notenough_coins2));
  EXPECT_EQ(Level::GetTotalXP(), 250);
  // Clear glass is free.
  chooser->WindowPriceRefresh(750);
  // One more flip has put the preview on clear, so the price is 0 and the purchase goes through
  // with the 250 XP untouched.
  chooser->PurchaseWindowsXP();
  EXPECT_EQ(Level::GetVehicleWindows(0), 0);
  EXPECT_EQ(Level::GetTotalXP(), 250);
}

TEST_F(Customisation, AStoredTintShowsWhenTheVehicleComesOnTheTurntable) {
  Level::SetVehicleWindows(1, 1);
  Build();
  EXPECT_FLOAT_EQ(glass->color.a, 0.5f);
  // The rig's models share one glass material, so its alpha goes from 0.5 to 0.8 when vehicle 1
  // arrives with its stored tint. The preview state and the toggles have to follow on the same
  // step.
  chooser->ChangeVehicle(true);
  EXPECT_TRUE(chooser->TintedWindowsPreview());
  EXPECT_TRUE(On(chooser->btn_toggle_on));
  EXPECT_FALSE(On(chooser->btn_toggle_off));
  EXPECT_FLOAT_EQ(glass->color.a, 0.8f);
}

}  // namespace
