/*
 * Opens the promoted game's store page and pays the coins once, guarded by a flag in the profile;
 * the button only forwards its click.
 */
#include "game/menu/cross_promo_button.h"

#include "game/menu/menu_links.h"
#include "game/profile/level.h"
#include "platform/social.h"
#include "platform/ui.h"

void InstallPromotedGame(engine::World& world) {
  engine::OpenURL(menu_links::StorePage(menu_links::k_promoted_game_package,
                                        world.Device().platform));
  // Setting the flag to 1 along with the payment makes later calls open the page only.
  if (Level::GetHaulmarkInstall() == 0) {
    Level::SetMoney(Level::GetMoney() + 20);
    Level::SetHaulmarkInstall(1);
  }
}

void CrossPromoButton::OnCreate() {
  if (auto* button = GetComponent<engine::Button>()) {
    const engine::Ref<CrossPromoButton> self(this);
    button->on_click.push_back([self](const engine::PointerEvent&) {
      if (self) self->Click();
    });
  }
}
