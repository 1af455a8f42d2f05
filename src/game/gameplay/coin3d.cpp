/*
 * Pays a coin out once: the profile's mark removes it again when a scene recreates it.
 */
#include "game/gameplay/coin3d.h"

#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/world.h"

void Coin3D::OnCreate() {
  if (Level::GetCollectedCoin(coin_id) == 1) world().Destroy(game_object());
}

void Coin3D::SetCollected() {
  if (collected) return;
  // Set before paying, so a repeated report returns above.
  collected = true;
  Level::SetMoney(Level::GetMoney() + 50);
  Level::SetCollectedCoin(coin_id, 1);
  if (MainGameplay* m = MainGameplay::Instance())
    if (m->sound_coin) m->sound_coin->Play();
  world().Destroy(game_object());
}
