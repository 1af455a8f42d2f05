/*
 * Runs the showroom: it steps through vehicle slots, puts the model of the current one on the
 * turntable, and sells vehicles, paints, rims and window tint. currVehicle_ is the shared state
 * that nearly everything reads, and ownership, purchase times and balances live in Level. After a
 * change there, ChangeVehiclePrice must run again to bring labels and buttons in line. Tuning goes
 * in two steps: a price refresh records the price of the previewed item, and a later purchase call
 * charges that recorded price. Many widgets have a twin for the challenges screen that is updated
 * with them.
 */
#include "game/menu/vehicle_chooser.h"

#include <array>

#include "game/menu/main_menu.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/unix_clock.h"
#include "game/profile/level.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Sizes both price tables, covering ids 0 to 105. When it grows, add an entry to each table:
// std::array fills missing ones with 0, which would make the vehicle free.
constexpr int kListedVehicles = 106;
// Past the list, a vehicle costs this much.
constexpr int kUnlistedXp = 350000, kUnlistedCoins = 500;

// XP prices by vehicle id; -1: not for XP. The column is not monotonic on purpose.
// clang-format off
constexpr std::array<int, kListedVehicles> kXpPrices = {
    0, 5000, 7500, 8500, 10000, 12500, 15000, 17500, 20000, 25000,  // 0..
    30000, 35000, 40000, 45000, 50000, 55000, 60000, 65000, 70000, 75000,  // 10..
    85000, 80000, 85000, 90000, 75000, 90000, 95000, 100000, 110000, 120000,  // 20..
    130000, 140000, 150000, 160000, 170000, 180000, 190000, 200000, 210000, 220000,  // 30..
    230000, 240000, 250000, 260000, 270000, 280000, 290000, 300000, 310000, 320000,  // 40..
    330000, 340000, 350000, 360000, 370000, 380000, 390000, 400000, 410000, 420000,  // 50..
    430000, 440000, 450000, 460000, 470000, 480000, 490000, 500000, 510000, 520000,  // 60..
    530000, 540000, 550000, -1, -1, -1, -1, -1, -1, -1,  // 70..
    -1, -1, 90000, 95000, 105000, 102000, 107000, 103000, 800000, 65000,  // 80..
    225000, 205000, 210000, 140000, 150000, 180000, 160000, 170000, 250000, 320000,  // 90..
    185000, 205000, 215000, 230000, 225000, 0,  // 100..
};

// Unlike the XP column this one has no -1, so a vehicle that is not for XP still has a coin price:
// id 73 has -1 there and 2500 here.
constexpr std::array<int, kListedVehicles> kCoinPrices = {
    0, 35, 50, 100, 125, 150, 180, 195, 200, 240,  // 0..
    280, 300, 315, 350, 380, 400, 400, 400, 400, 400,  // 10..
    500, 500, 500, 400, 400, 400, 400, 400, 400, 400,  // 20..
    400, 400, 400, 400, 400, 400, 400, 400, 400, 400,  // 30..
    400, 500, 500, 500, 500, 500, 500, 500, 500, 500,  // 40..
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600,  // 50..
    600, 750, 750, 750, 750, 750, 750, 750, 750, 850,  // 60..
    850, 1000, 1000, 2500, 2500, 2500, 2500, 3000, 3000, 3000,  // 70..
    3500, 3500, 250, 250, 450, 450, 450, 450, 2500, 450,  // 80..
    850, 450, 450, 450, 550, 550, 450, 450, 750, 950,  // 90..
    450, 650, 700, 720, 450, 0,  // 100..
};
// clang-format on

const engine::Color kAffordable = engine::Color::Green();
const engine::Color kOutOfReach = engine::Color::Red();

// An unset reference is skipped, so a scene may leave out widgets it does not use.
void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}

// A plain text (any localisation key it had is dropped, or the key would write it back).
void SetText(const engine::Ref<engine::Label>& l, const std::string& text) {
  if (engine::Label* label = l.get()) {
    label->key.clear();
    label->text = text;
  }
}

void SetText(const engine::Ref<engine::Label>& l, const std::string& text,
             const engine::Color& color) {
  SetText(l, text);
  if (engine::Label* label = l.get()) label->color = color;
}

}  // namespace

int VehicleChooser::ListXpPrice(int id) {
  return id >= 0 && id < kListedVehicles ? kXpPrices[static_cast<std::size_t>(id)] : kUnlistedXp;
}

int VehicleChooser::ListCoinPrice(int id) {
  return id >= 0 && id < kListedVehicles ? kCoinPrices[static_cast<std::size_t>(id)]
                                         : kUnlistedCoins;
}

// Gives 0 once the vehicle is owned and may give -1 for one not sold for XP, so callers have to
// rule out both before charging.
int VehicleChooser::XpToUnlock(int id) {
  return Level::GetPurchasedVehicle(id) == 1 ? 0 : ListXpPrice(id);
}

int VehicleChooser::CoinsToUnlock(int id) {
  return Level::GetPurchasedVehicle(id) == 1 ? 0 : ListCoinPrice(id);
}

std::string VehicleChooser::WithThousands(int value) {
  // Widened before the sign is flipped, because the smallest int has no positive counterpart in an
  // int.
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
    // with six left and one with three left, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string VehicleChooser::DeliveryText(int purchase_time, int now) {
  // Only the part of the remaining time below one hour is shown. The second modulo lifts negative
  // remainders into 0 to 3599, so 3725 seconds left gives 125 and "2:05", while -1 gives 3599 and
  // "59:59".
  const long long r =
      ((static_cast<long long>(purchase_time) - now + kDeliverySeconds) % 3600 + 3600) % 3600;
  const long long seconds = r % 60;
  return std::to_string(r / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

ShowroomVehicle* VehicleChooser::showroom_vehicle() const { return showroom_vehicle_.get(); }

bool VehicleChooser::Owned() const { return Level::GetPurchasedVehicle(currVehicle_) == 1; }

void VehicleChooser::OnStart() {
  // Adds one slot before anything uses the count; from here on valid slots run from 0 to
  // totVehicles_ - 1, and the wrap-around when browsing relies on it.
  totVehicles_ += 1;
  currVehicle_ = Level::GetVehicle();
  if (currVehicle_ < 0 || currVehicle_ >= totVehicles_) {
    engine::log::Warning("Showroom: the stored vehicle " + std::to_string(currVehicle_) +
                         " is not in the showroom; showing vehicle 0");
    currVehicle_ = 0;
  }
  // The model has to exist before UpdateInfoPanel, which takes its figures from it. This call may
  // also move currVehicle_ on to another slot, so the prices are filled in afterwards.
  InstantiateVehicle(true);
  ChangeVehiclePrice();
  // Skipping the wait by a video is not offered in the showroom.
  if (engine::Button* b = btn_watchadskiptime.get()) b->is_enabled = false;
  if (engine::Button* b = btn_watchadskiptime_for_challenges.get()) b->is_enabled = false;
  UpdateInfoPanel();
  FBCheck();
}

// The model goes at once, not at the end of the frame, so the old and new ones do not share the
// turntable. Clearing both references lets a second call pass without effect.
void VehicleChooser::DestroyModel() {
  if (engine::GameObject* model = vehicle_.get()) world().DestroyImmediate(*model);
  vehicle_.reset();
  showroom_vehicle_.reset();
}

void VehicleChooser::InstantiateVehicle(bool direction_right) {
  engine::World& w = world();
  std::string name;
  // A missing model is skipped in the direction of travel; a full round without any
  // model leaves the turntable empty.
  int tries = 0;
  for (;; ++tries) {
    name = "Vehicles_Garage/car" + std::to_string(currVehicle_);
    if (w.HasTemplate(name)) break;
    if (tries >= totVehicles_) {
      engine::log::Error("Showroom: no vehicle model to show");
      return;
    }
    // C++ keeps the sign of the dividend in %, so the count is added before the second modulo.
    // With 5 slots, going left from 0 gives -1, then 4; going right from 4 gives 0.
    currVehicle_ =
        ((currVehicle_ + (direction_right ? 1 : -1)) % totVehicles_ + totVehicles_) % totVehicles_;
  }

  DestroyModel();
  engine::GameObject* model = nullptr;
  {
    // The model's components are created once it is fitted and placed.
    engine::ConstructionScope scope(w);
    const engine::Vec3 at = vehicle_spawn_pos ? vehicle_spawn_pos->Position() : engine::Vec3{};
    const engine::Quat turned =
        vehicle_spawn_pos ? vehicle_spawn_pos->Rotation() : engine::Quat::Identity();
    model = w.Instantiate(name, at, turned, vehicle_spawn_pos);
    // The hook is called only for a template that has no ShowroomVehicle yet, and inside the
    // scope, so a component it adds is in place before creation runs.
    if (model && fit_model && !model->GetComponent<ShowroomVehicle>()) fit_model(*model);
  }
  if (!model) return;
  vehicle_ = model;
  showroom_vehicle_ = model->GetComponent<ShowroomVehicle>();
  // Taken from the first model that has it and kept, since the showroom models share one glass
  // material.
  if (!glass_mat && showroom_vehicle_) glass_mat = showroom_vehicle_->glass_mat;

  // Resets the toggle to the stored state for each new model, because WindowPriceRefresh flips
  // this flag instead of being told which state is wanted.
  tinted_windows = Level::GetVehicleWindows(currVehicle_) != 0;
  SetActive(btn_toggle_on, tinted_windows);
  SetActive(btn_toggle_off, !tinted_windows);
  UpdateLicensePlate();
  if (engine::GameObject* shadow = w.Find("shadow_plane")) {
    engine::Vec3 p = shadow->transform().Position();
    p.y = -0.25f;
    shadow->transform().SetPosition(p);
  }
}

// An ordinary vehicle gets its model, panels and prices and returns early. The promotion slot,
// which gets no model, and kComingSoonVehicle, which does, both go on to the shared part below
// that hides the buying and selecting buttons.
void VehicleChooser::ChangeVehicle(bool direction_right) {
  DestroyModel();
  currVehicle_ =
      ((currVehicle_ + (direction_right ? 1 : -1)) % totVehicles_ + totVehicles_) % totVehicles_;
  if (currVehicle_ != kPromotionSlot) {
    InstantiateVehicle(direction_right);
    SetActive(container_camera, true);
    SetActive(container_classics, false);
    SetActive(container_classics_for_challenges, false);
    SetActive(container_bottom, true);
    SetActive(container_bottom_for_challenges, true);
    SetActive(container_ad, false);
    SetActive(container_ad_for_challenges, false);
    ChangeVehiclePrice();
    FBCheck();
    // Tested after InstantiateVehicle, which may have skipped past slots without a model and
    // changed currVehicle_.
    if (currVehicle_ != kComingSoonVehicle) {
      UpdateInfoPanel();
      return;
    }
  }
  // Nothing to buy or select on the promotion and on the vehicle still to come.
  for (const ObjectRef* o :
       {&btn_purchase, &btn_purchase_for_challenges, &btn_purchase_xp,
        &btn_purchase_xp_for_challenges, &btn_select, &btn_select_vehicle_for_challenges,
        &btn_share_unlock, &btn_share_unlock_for_challenges})
    SetActive(*o, false);
  // Separates the two cases that get this far: the promotion shows the ad containers alone, the
  // coming vehicle shows the camera, bottom and classics containers.
  const bool promotion = currVehicle_ == kPromotionSlot;
  SetActive(container_bottom, !promotion);
  SetActive(container_bottom_for_challenges, !promotion);
  SetActive(container_ad, promotion);
  SetActive(container_ad_for_challenges, promotion);
  SetActive(container_camera, !promotion);
  SetActive(container_classics, !promotion);
  SetActive(container_classics_for_challenges, !promotion);
  UpdateInfoPanel();
}

void VehicleChooser::ChangeVehicleForChallenges(bool direction_right) {
  DestroyModel();
  currVehicle_ =
      ((currVehicle_ + (direction_right ? 1 : -1)) % totVehicles_ + totVehicles_) % totVehicles_;
  if (currVehicle_ != kPromotionSlot) {
    InstantiateVehicle(direction_right);
    SetActive(container_camera, true);
    SetActive(container_classics, false);
    SetActive(container_classics_for_challenges, false);
    SetActive(container_bottom, true);
    SetActive(container_bottom_for_challenges, true);
    SetActive(container_ad, false);
    SetActive(container_ad_for_challenges, false);
    // Both this call and ChangeVehiclePrice write new_icon, and the later one wins. In this order
    // the icon stays on for kComingSoonVehicle, even if its id is outside the range
    // UpdateInfoPanel tests.
    UpdateInfoPanel();
    ChangeVehiclePrice();
    FBCheck();
    if (currVehicle_ != kComingSoonVehicle) return;
  }
  for (const ObjectRef* o :
       {&btn_purchase, &btn_purchase_for_challenges, &btn_purchase_xp,
        &btn_purchase_xp_for_challenges, &btn_share_unlock, &btn_share_unlock_for_challenges})
    SetActive(*o, false);
  const bool promotion = currVehicle_ == kPromotionSlot;
  SetActive(container_bottom, !promotion);
  SetActive(container_bottom_for_challenges, !promotion);
  SetActive(container_ad, promotion);
  SetActive(container_ad_for_challenges, promotion);
  SetActive(container_camera, !promotion);
  SetActive(container_classics, !promotion);
  SetActive(container_classics_for_challenges, !promotion);
}

// Sorts the current vehicle into one of three states and shows the matching buttons: not owned
// gives purchase, owned but still on its way gives the delivery time, owned and delivered gives
// select. It only reads Level, so it can be called as often as needed.
void VehicleChooser::ChangeVehiclePrice() {
  const int id = currVehicle_;
  const bool owned = Owned();
  const int xp_price = ListXpPrice(id);
  const std::string coins = std::to_string(CoinsToUnlock(id));
  for (const LabelRef* xp_label : {&val_xptounlock, &val_xptounlock_for_challenges}) {
    engine::Label* l = xp_label->get();
    if (!l) continue;
    if (owned) {
      // The key is set along with the text so that the label stays localised. SetText clears it
      // again when a price takes its place.
      l->key = "unlocked";
      l->text = world().Texts().Get("unlocked");
      l->color = kAffordable;
    } else if (xp_price == -1) {
      SetText(*xp_label, "---", kOutOfReach);
    } else if (Level::GetTotalXP() < xp_price) {
      SetText(*xp_label, WithThousands(xp_price), kOutOfReach);
    } else {
      SetText(*xp_label, std::to_string(xp_price), kAffordable);
    }
  }
  if (!owned) {
    SetText(val_coinstounlock, coins);
    SetText(val_coinstounlock_for_challenges, coins);
  }

  // Widened to avoid overflow in the subtraction. The comparison is strict, as in OnLateUpdate, so
  // both agree on the second in which the wait ends.
  const bool delivered =
      owned && static_cast<long long>(UnixClock::Now()) - Level::GetPurchasedVehicleTime(id) >
                   kDeliverySeconds;
  const bool pending = owned && !delivered;
  for (const ObjectRef* o : {&btn_select, &btn_select_vehicle_for_challenges})
    SetActive(*o, delivered);
  for (const ObjectRef* o : {&btn_purchase, &btn_purchase_for_challenges}) SetActive(*o, !owned);
  for (const ObjectRef* o : {&btn_purchase_xp, &btn_purchase_xp_for_challenges})
    SetActive(*o, !owned && xp_price != -1);
  for (const ObjectRef* o : {&btn_deliverytime, &btn_deliverytime_for_challenges})
    SetActive(*o, pending);
  SetActive(txt_comingsoon, false);
  SetActive(txt_comingsoon_for_challenges, false);

  // Comes last because it overrides the button states set above, whatever the ownership says.
  if (id == kComingSoonVehicle) {
    for (const ObjectRef* o :
         {&btn_select, &btn_select_vehicle_for_challenges, &btn_purchase,
          &btn_purchase_for_challenges, &btn_purchase_xp, &btn_purchase_xp_for_challenges,
          &btn_deliverytime, &btn_deliverytime_for_challenges})
      SetActive(*o, false);
    SetActive(new_icon, true);
    SetActive(new_icon_for_challenges, true);
  }
}

void VehicleChooser::ShowNotEnoughCoins() {
  if (MainMenu* m = mainMenu.get()) {
    SetActive(m->container_notenough_coins, true);
    SetActive(m->container_notenough_coins_for_challenges, true);
  }
}

void VehicleChooser::UnlockWithCoins() {
  // Only a vehicle on sale can be bought: not the promotion, not the one still to come.
  if (Owned() || !IsVehicleSlot() || currVehicle_ == kComingSoonVehicle) return;
  const int id = currVehicle_;
  // Read before the purchase is recorded, since CoinsToUnlock gives 0 for an owned vehicle.
  const int price = CoinsToUnlock(id);
  if (Level::GetMoney() < price) {
    ShowNotEnoughCoins();
    return;
  }
  Level::SetMoney(Level::GetMoney() - price);
  ChangeVehiclePrice();
  if (MainMenu* m = mainMenu.get()) m->RefreshStats();
  Level::SetPurchasedVehicle(id, 1);
  // A purchase time of 0 lies so far back that the vehicle counts as delivered at once. This is
  // how coins avoid the wait that an XP purchase starts.
  Level::SetPurchasedVehicleTime(id, 0);
  engine::log::Info("Analytics event vehicle: vehid=" + std::to_string(id) + " xppurchase=0");
  // The refresh above ran while the vehicle still counted as not owned; without this one the
  // purchase buttons would stay up.
  ChangeVehiclePrice();
}

void VehicleChooser::UnlockWithXP() {
  const int id = currVehicle_;
  const int price = XpToUnlock(id);
  // A vehicle not for XP (price -1) would otherwise be paid for with -1 XP.
  if (Owned() || !IsVehicleSlot() || id == kComingSoonVehicle || price < 0) return;
  if (Level::GetTotalXP() < price) {
    ShowNotEnoughCoins();
    return;
  }
  Level::SetTotalXP(Level::GetTotalXP() - price);
  ChangeVehiclePrice();
  if (MainMenu* m = mainMenu.get()) m->RefreshStats();
  Level::SetPurchasedVehicle(id, 1);
  // Storing the present time starts the delivery wait. The refresh below then shows the delivery
  // buttons in place of select.
  Level::SetPurchasedVehicleTime(id, UnixClock::Now());
  if (MainMenu* m = mainMenu.get()) {
    SetActive(m->container_deliverytime, true);
    SetActive(m->container_deliverytime_for_challenges, true);
  }
  ChangeVehiclePrice();
  engine::log::Info("Analytics event vehicle: vehid=" + std::to_string(id) + " xppurchase=1");
}

void VehicleChooser::OnLateUpdate() {
  const double now = world().clock().Time();
  // Lets the work through about once a second, and only for an owned vehicle.
  if (!Owned() || now - last_update_dt <= 1.0) return;
  const int bought = Level::GetPurchasedVehicleTime(currVehicle_);
  const int unix_now = UnixClock::Now();
  // When the wait is over, the full refresh swaps the delivery buttons for select, so a player who
  // stays on this vehicle need not browse away and back.
  if (static_cast<long long>(unix_now) - bought > kDeliverySeconds) {
    ChangeVehiclePrice();
  } else {
    const std::string left = DeliveryText(bought, unix_now);
    for (const LabelRef* l :
         {&val_delivery_time0, &val_delivery_time1, &val_delivery_time0_for_challenges,
          &val_delivery_time1_for_challenges})
      SetText(*l, left);
  }
  last_update_dt = now;
}

// Setting the purchase time to 0 ends the wait, as with a coin purchase. The refresh must follow
// the write, because it decides from the stored time whether select is shown.
void VehicleChooser::SkipDeliveryTime() {
  Level::SetPurchasedVehicleTime(currVehicle_, 0);
  ChangeVehiclePrice();
  if (MainMenu* m = mainMenu.get()) {
    SetActive(m->container_deliverytime, false);
    SetActive(m->container_deliverytime_for_challenges, false);
  }
}

void VehicleChooser::SkipDeliveryCoins() {
  if (Level::GetMoney() >= kSkipDeliveryCoins) {
    SkipDeliveryTime();
    Level::SetMoney(Level::GetMoney() - kSkipDeliveryCoins);
    // Comes after the balance is written, so that the menu shows what is left.
    if (MainMenu* m = mainMenu.get()) m->RefreshStats();
  } else {
    // The delivery notice is closed as the shortage notice opens, so the two do not stand on top
    // of each other.
    ShowNotEnoughCoins();
    if (MainMenu* m = mainMenu.get()) {
      SetActive(m->container_deliverytime, false);
      SetActive(m->container_deliverytime_for_challenges, false);
    }
  }
}

// Offers the share unlock for vehicle 1 alone, and only until it is shared or owned. Callers run
// it after ChangeVehiclePrice, as it sets some of the same purchase buttons.
void VehicleChooser::FBCheck() {
  if (Level::GetFbShareUnlockVehicle() == 1 || currVehicle_ != 1 ||
      Level::GetPurchasedVehicle(1) == 1) {
    SetActive(btn_share_unlock, false);
    SetActive(btn_share_unlock_for_challenges, false);
    return;
  }
  // Vehicle 1, not yet owned nor shared: sharing is offered beside both purchases.
  for (const ObjectRef* o :
       {&btn_purchase, &btn_purchase_for_challenges, &btn_purchase_xp,
        &btn_purchase_xp_for_challenges, &btn_share_unlock, &btn_share_unlock_for_challenges})
    SetActive(*o, true);
}

void VehicleChooser::FbSharedToUnlock() {
  SetActive(btn_share_unlock, false);
  SetActive(btn_share_unlock_for_challenges, false);
  // Either this flag or the ownership is enough for FBCheck to withdraw the offer. The purchase
  // time of 0 spares the shared vehicle its delivery wait.
  Level::SetFbShareUnlockVehicle(1);
  Level::SetPurchasedVehicle(1, 1);
  Level::SetPurchasedVehicleTime(1, 0);
  ChangeVehiclePrice();
  SetActive(btn_select, true);
}

void VehicleChooser::UpdateGUIPurchasedVehicle() {
  ChangeVehiclePrice();
  // These states are set after ChangeVehiclePrice, which writes the same buttons and would
  // otherwise undo them.
  SetActive(btn_select, true);
  SetActive(btn_select_vehicle_for_challenges, true);
  SetActive(btn_purchase, false);
  SetActive(btn_purchase_for_challenges, false);
  UpdateInfoPanel();
}

void VehicleChooser::UpdateInfoPanel() {
  // Without a model the labels keep their last figures; the icons below depend on the slot number
  // alone and are updated either way.
  if (const ShowroomVehicle* sv = showroom_vehicle_.get()) {
    const std::string hp = std::to_string(sv->hp) + " HP";
    const std::string torque = std::to_string(sv->torque) + " NM";
    const std::string weight = std::to_string(sv->weight) + "KG";
    SetText(val_horsepower, hp);
    SetText(val_horsepower_for_challenges, hp);
    SetText(val_torque, torque);
    SetText(val_torque_for_challenges, torque);
    SetText(val_weight, weight);
    SetText(val_weight_for_challenges, weight);
    SetText(val_traction, sv->traction);
    SetText(val_traction_for_challenges, sv->traction);
  }
  // Both ends count, so 90 and 104 carry the icon while 89 and 105 do not.
  const bool is_new = currVehicle_ >= 90 && currVehicle_ <= 104;
  const bool convertible = currVehicle_ == 91 || currVehicle_ == 92;
  SetActive(new_icon, is_new);
  SetActive(new_icon_for_challenges, is_new);
  SetActive(cabrio_icon, convertible);
  SetActive(cabrio_icon_for_challenges, convertible);
}

void VehicleChooser::SelectVehicle() {
  ShowroomVehicle* sv = showroom_vehicle_.get();
  // The promotion slot has no vehicle to drive.
  if (!sv || !IsVehicleSlot()) {
    engine::log::Warning("Showroom: slot " + std::to_string(currVehicle_) +
                         " holds no vehicle to select");
    return;
  }
  engine::log::Info("Curr vehicle is " + std::to_string(currVehicle_));
  engine::log::Info("showroom vehicle is " + std::to_string(sv->veh_id));
  Level::SetVehicle(currVehicle_);
  // A stored paint of -1 is replaced by the model's initial colour. Other values are left alone,
  // so selecting a vehicle again keeps a bought paint.
  if (Level::GetVehiclePaint(sv->veh_id) == -1)
    Level::SetVehiclePaint(sv->veh_id, sv->initial_color);
}

void VehicleChooser::UpdateLicensePlate() {
  if (ShowroomVehicle* sv = showroom_vehicle_.get())
    sv->ChangeNumberPlateText(Level::GetLicensePlateText());
}

// 0, 1 and 2 open the paint, rim and window lists, and another value such as -1 closes all three.
// The opened list starts with its price buttons hidden; they appear once an item is previewed.
void VehicleChooser::ShowTuningList(int t) {
  SetActive(container_color, t == 0);
  SetActive(container_wheels, t == 1);
  SetActive(container_windows, t == 2);
  if (t == 0) {
    SetActive(btn_color_price, false);
    SetActive(btn_color_price_xp, false);
  } else if (t == 1) {
    SetActive(btn_wheel_price, false);
    SetActive(btn_wheel_price_xp, false);
  } else if (t == 2) {
    SetActive(btn_windows_price_xp, false);
  }
}

// Shows the prices of a previewed item and records them through price and price_xp, which the
// purchase methods charge later. With item 3 stored, previewing 5 shows the coin button and
// previewing 3 again hides it.
void VehicleChooser::ItemPriceRefresh(int m_price, int m_price_xp, int stored, int previewed,
                                      const ObjectRef& btn, const ObjectRef& btn_xp,
                                      const LabelRef& val, const LabelRef& val_xp, int& price,
                                      int& price_xp) {
  // Nothing to pay for what the vehicle already wears.
  const bool on_sale = stored != previewed;
  SetText(val, std::to_string(m_price));
  price = m_price;
  if (m_price_xp > 0) {
    SetActive(btn, on_sale);
    SetActive(btn_xp, on_sale);
    SetText(val_xp, std::to_string(m_price_xp));
    price_xp = m_price_xp;
  } else {
    // Sold for coins only.
    SetActive(btn, on_sale);
    SetActive(btn_xp, false);
  }
}

void VehicleChooser::ColorPriceRefresh(int m_price, int m_price_xp) {
  const ShowroomVehicle* sv = showroom_vehicle_.get();
  // Without a model the stored paint stands in for the preview; the two are then equal and nothing
  // is put on sale.
  const int previewed = sv ? sv->GetSelectedColor() : Level::GetVehiclePaint(currVehicle_);
  ItemPriceRefresh(m_price, m_price_xp, Level::GetVehiclePaint(currVehicle_), previewed,
                   btn_color_price, btn_color_price_xp, val_color_price, val_color_price_xp,
                   curr_color_price, curr_color_price_xp);
}

void VehicleChooser::WheelPriceRefresh(int m_price, int m_price_xp) {
  const ShowroomVehicle* sv = showroom_vehicle_.get();
  const int previewed = sv ? sv->GetSelectedWheel() : Level::GetVehicleWheels(currVehicle_);
  ItemPriceRefresh(m_price, m_price_xp, Level::GetVehicleWheels(currVehicle_), previewed,
                   btn_wheel_price, btn_wheel_price_xp, val_wheel_price, val_wheel_price_xp,
                   curr_wheel_price, curr_wheel_price_xp);
}

void VehicleChooser::WindowPriceRefresh(int m_price_xp) {
  ShowroomVehicle* sv = showroom_vehicle_.get();
  // Each call flips between tinted and clear. Only tinting costs XP: with a price of 200, the
  // first call from clear glass records 200 and the next records 0.
  tinted_windows = !tinted_windows;
  curr_windows_price_xp = tinted_windows ? m_price_xp : 0;
  if (sv) sv->ChangeWindowsTemp(tinted_windows ? 1 : 0);
  SetText(val_windows_price_xp, std::to_string(curr_windows_price_xp));
  SetActive(btn_toggle_on, tinted_windows);
  SetActive(btn_toggle_off, !tinted_windows);
  SetActive(btn_windows_price_xp, true);
  if (glass_mat) TintGlass(*glass_mat, tinted_windows ? 1 : 0);
}

// Runs after payment, so that RefreshStats shows the reduced balance. The -1 closes whichever
// tuning list was open.
void VehicleChooser::AfterCustomPurchase() {
  if (MainMenu* m = mainMenu.get()) m->Back();
  ShowTuningList(-1);
  if (MainMenu* m = mainMenu.get()) m->RefreshStats();
}

// The shared path of the tuning purchases: it checks the chosen currency, takes the price, then
// calls apply on the model to store the preview in the profile. On false nothing was charged or
// stored, because there was no model or too little money.
bool VehicleChooser::BuyPreviewed(Currency currency, int price, void (ShowroomVehicle::*apply)(),
                                  bool challenge_notice_too) {
  ShowroomVehicle* sv = showroom_vehicle_.get();
  if (!sv) return false;
  const bool xp = currency == Currency::XP;
  const int have = xp ? Level::GetTotalXP() : Level::GetMoney();
  if (have < price) {
    if (MainMenu* m = mainMenu.get()) {
      SetActive(m->container_notenough_coins2, true);
      if (challenge_notice_too) SetActive(m->container_notenough_coins_for_challenges, true);
    }
    return false;
  }
  if (xp) {
    Level::SetTotalXP(have - price);
  } else {
    Level::SetMoney(have - price);
  }
  (sv->*apply)();
  AfterCustomPurchase();
  return true;
}

// Charges the price recorded by the last ColorPriceRefresh. The last argument makes a shortage
// show the notice on the challenges screen as well.
void VehicleChooser::PurchaseColor() {
  if (BuyPreviewed(Currency::Coins, curr_color_price, &ShowroomVehicle::ApplySelectedColor, true))
    engine::log::Info("CURRENT VEHICLE  " + std::to_string(currVehicle_));
}

void VehicleChooser::PurchaseColorXP() {
  BuyPreviewed(Currency::XP, curr_color_price_xp, &ShowroomVehicle::ApplySelectedColor);
}

void VehicleChooser::PurchaseWheel() {
  BuyPreviewed(Currency::Coins, curr_wheel_price, &ShowroomVehicle::ApplySelectedWheel);
}

void VehicleChooser::PurchaseWheelXP() {
  BuyPreviewed(Currency::XP, curr_wheel_price_xp, &ShowroomVehicle::ApplySelectedWheel);
}

// Clear glass is recorded at price 0, so going back to it passes the balance check and is stored
// through the same path at no cost.
void VehicleChooser::PurchaseWindowsXP() {
  BuyPreviewed(Currency::XP, curr_windows_price_xp, &ShowroomVehicle::ApplySelectedWindow);
}
