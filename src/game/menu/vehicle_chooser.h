// The showroom of the main menu: steps through the vehicle catalogue one slot at a time,
// shows the vehicle on the turntable with its figures and price, sells it for coins or
// XP (delivered after a wait), stores the choice for the next drive, and previews and
// sells paint, rims and window tint.
//
// The career showroom and the challenge showroom show the same vehicle with two sets of
// controls; every operation updates both. Slots 0..105 are vehicle ids; slot 106 holds
// no vehicle and shows the promotion instead, and vehicle 105 is on show only.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/ui.h"

class MainMenu;
class ShowroomVehicle;

class VehicleChooser : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::GameObject>;
  using LabelRef = engine::Ref<engine::Label>;

  engine::Ref<MainMenu> mainMenu;

  // Slot 106: the promotion; vehicle 105: coming soon.
  static constexpr int kPromotionSlot = 106, kComingSoonVehicle = 105;
  // A vehicle bought with XP is delivered this many seconds after the purchase.
  static constexpr int kDeliverySeconds = 1800;
  static constexpr int kSkipDeliveryCoins = 10;

  int currVehicle() const { return currVehicle_; }
  ShowroomVehicle* showroom_vehicle() const;
  // The model on the turntable (none on the promotion slot).
  engine::GameObject* VehicleModel() const { return vehicle_.get(); }
  int TotalSlots() const { return totVehicles_; }

  // --- scene references, filled by the layout ---
  // The turntable spot: models are placed there and parented to it.
  engine::Transform* vehicle_spawn_pos = nullptr;
  ObjectRef btn_select, btn_purchase, btn_purchase_xp, btn_share_unlock, btn_deliverytime;
  ObjectRef btn_select_vehicle_for_challenges, btn_purchase_for_challenges,
      btn_purchase_xp_for_challenges, btn_share_unlock_for_challenges,
      btn_deliverytime_for_challenges;
  engine::Ref<engine::Button> btn_watchadskiptime, btn_watchadskiptime_for_challenges;
  ObjectRef txt_comingsoon, new_icon, cabrio_icon;
  ObjectRef txt_comingsoon_for_challenges, new_icon_for_challenges, cabrio_icon_for_challenges;
  ObjectRef container_camera, container_classics, container_bottom, container_ad;
  ObjectRef container_classics_for_challenges, container_bottom_for_challenges,
      container_ad_for_challenges;
  LabelRef val_xptounlock, val_coinstounlock;
  LabelRef val_xptounlock_for_challenges, val_coinstounlock_for_challenges;
  LabelRef val_traction, val_horsepower, val_torque, val_weight;
  LabelRef val_traction_for_challenges, val_horsepower_for_challenges, val_torque_for_challenges,
      val_weight_for_challenges;
  LabelRef val_delivery_time0, val_delivery_time1;
  LabelRef val_delivery_time0_for_challenges, val_delivery_time1_for_challenges;
  ObjectRef container_color, container_wheels, container_windows;
  ObjectRef btn_color_price, btn_color_price_xp;
  LabelRef val_color_price, val_color_price_xp;
  ObjectRef btn_wheel_price, btn_wheel_price_xp;
  LabelRef val_wheel_price, val_wheel_price_xp;
  // The window glass every showroom model shares; taken from the first model when unset.
  engine::MaterialRef glass_mat;
  ObjectRef btn_toggle_on, btn_toggle_off;
  ObjectRef btn_windows_price_xp;
  LabelRef val_windows_price_xp;

  // Fits a freshly built model with its ShowroomVehicle before the model's components are
  // created (the content layer knows what the model templates carry). Models whose
  // template already has one are left as they are.
  std::function<void(engine::GameObject& model)> fit_model;

  // Prices of vehicle `id`: 0 when it is owned, else the price list (-1 XP: not for XP).
  static int XpToUnlock(int id);
  static int CoinsToUnlock(int id);
  // The price list alone, whoever owns what.
  static int ListXpPrice(int id);
  static int ListCoinPrice(int id);
  // "350,000" for 350000.
  static std::string WithThousands(int value);
  // Remaining delivery time "m:ss" of a purchase made at `purchase_time`, at `now`.
  static std::string DeliveryText(int purchase_time, int now);

  void OnStart() override;
  // The delivery countdown, once the frame's objects have moved.
  void OnLateUpdate() override;

  void InstantiateVehicle(bool direction_right);
  void ChangeVehicle(bool direction_right);
  void ChangeVehicleForChallenges(bool direction_right);
  void SelectVehicle();
  void UnlockWithCoins();
  void UnlockWithXP();
  void SkipDeliveryTime();
  void SkipDeliveryCoins();
  void FBCheck();
  void FbSharedToUnlock();
  void ChangeVehiclePrice();
  void UpdateGUIPurchasedVehicle();
  void UpdateInfoPanel();
  void UpdateLicensePlate();
  void ShowTuningList(int t);
  void ColorPriceRefresh(int m_price, int m_price_xp);
  void WheelPriceRefresh(int m_price, int m_price_xp);
  void WindowPriceRefresh(int m_price_xp);
  void PurchaseColor();
  void PurchaseColorXP();
  void PurchaseWheel();
  void PurchaseWheelXP();
  void PurchaseWindowsXP();

  bool TintedWindowsPreview() const { return tinted_windows; }

 private:
  bool Owned() const;
  bool IsVehicleSlot() const { return currVehicle_ >= 0 && currVehicle_ < kPromotionSlot; }
  void ShowNotEnoughCoins();
  void AfterCustomPurchase();
  enum class Currency { Coins, XP };
  // Pays `price` and applies the previewed item to the model; too little money or XP
  // raises the customisation's notice (and the challenge showroom's, when asked) and
  // changes nothing. True when bought.
  bool BuyPreviewed(Currency currency, int price, void (ShowroomVehicle::*apply)(),
                    bool challenge_notice_too = false);
  void ItemPriceRefresh(int m_price, int m_price_xp, int stored, int previewed,
                        const ObjectRef& btn, const ObjectRef& btn_xp, const LabelRef& val,
                        const LabelRef& val_xp, int& price, int& price_xp);
  void DestroyModel();

  int currVehicle_ = 0;
  int totVehicles_ = 106;
  ObjectRef vehicle_;
  engine::Ref<ShowroomVehicle> showroom_vehicle_;
  double last_update_dt = 0;
  int curr_color_price = 0, curr_color_price_xp = 0;
  int curr_wheel_price = 0, curr_wheel_price_xp = 0;
  bool tinted_windows = false;
  int curr_windows_price_xp = 0;
};
