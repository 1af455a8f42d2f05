/*
 * Passes a click on a rim button through the menu and its chooser to the model on the turntable,
 * stopping when one of them is missing. The rim is changed before the prices because
 * WheelPriceRefresh reads the model's selected wheel.
 */
#include "game/menu/ui_car_wheel.h"

#include "game/menu/main_menu.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/vehicle_chooser.h"

void UICarWheel::OnCreate() {
  if (engine::Button* b = GetComponent<engine::Button>())
    b->on_click.push_back([self = engine::Ref<UICarWheel>(this)](const engine::PointerEvent&) {
      if (UICarWheel* w = self.get()) w->Click();
    });
}

void UICarWheel::Click() {
  MainMenu* menu = main_menu.get();
  VehicleChooser* chooser = menu ? menu->vehChooser.get() : nullptr;
  ShowroomVehicle* model = chooser ? chooser->showroom_vehicle() : nullptr;
  if (!model) return;  // nothing on the turntable to fit
  model->ChangeWheelTemp(wheel_id);
  chooser->WheelPriceRefresh(price_coins, price_xp);
}
