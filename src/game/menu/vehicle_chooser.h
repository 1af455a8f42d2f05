// The showroom of the main menu: steps through the vehicle catalogue one slot at a time,
// shows the vehicle on the turntable with its figures and price, sells it for coins or
// XP (delivered after a wait), stores the choice for the next drive, and previews and
// sells paint, rims and window tint.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class MainMenu;
class ShowroomVehicle;

class VehicleChooser : public engine::Component {
 public:
  engine::Ref<MainMenu> mainMenu;

  int currVehicle() const { return currVehicle_; }
  ShowroomVehicle* showroom_vehicle() const;

  void ChangeVehicle(bool direction_right);
  void ChangeVehicleForChallenges(bool direction_right);
  void SelectVehicle();
  void UnlockWithCoins();
  void UnlockWithXP();
  void SkipDeliveryTime();
  void SkipDeliveryCoins();
  void FbSharedToUnlock();
  void ChangeVehiclePrice();
  void UpdateGUIPurchasedVehicle();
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

 private:
  int currVehicle_ = 0;
};
