/*
 * Paints its swatch from the paint table and handles the click. The click goes from the menu to
 * its chooser and on to the model on the turntable; a gap anywhere in that chain ends it without
 * effect.
 */
#include "game/menu/ui_car_color.h"

#include "game/menu/main_menu.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/vehicle_chooser.h"
#include "game/vehicle/vehicle_paints.h"

void UICarColor::OnCreate() {
  if (engine::Sprite* s = sprite.get()) s->color = VehiclePaints::GetColorByID(color_id);
  if (engine::Button* b = GetComponent<engine::Button>())
    b->on_click.push_back([self = engine::Ref<UICarColor>(this)](const engine::PointerEvent&) {
      if (UICarColor* c = self.get()) c->Click();
    });
}

void UICarColor::Click() {
  MainMenu* menu = main_menu.get();
  VehicleChooser* chooser = menu ? menu->vehChooser.get() : nullptr;
  ShowroomVehicle* model = chooser ? chooser->showroom_vehicle() : nullptr;
  if (!model) return;  // nothing on the turntable to paint
  // The preview comes first because ColorPriceRefresh compares the model's selected colour with
  // the stored one.
  model->ChangeColorTemp(color_id);
  chooser->ColorPriceRefresh(price_coins, price_xp);
}
