// The main menu's small rewards and the pages it opens: rating, following the makers'
// pages, the hourly gift of a rewarded video, the promoted game, the promotion, the
// language and sharing.
#include "game/menu/cross_promo_button.h"
#include "game/menu/future_ad.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_links.h"
#include "game/menu/unix_clock.h"
#include "game/profile/level.h"
#include "game/services/ads_wrapper.h"
#include "game/services/social_wrapper.h"
#include "platform/log.h"
#include "platform/social.h"
#include "platform/world.h"

void MainMenu::Rate() {
  engine::OpenURL(Tandrel::k_store_page);
  if (Level::GetGameRated() == 0) {
    Level::SetGameRated(1);
    Level::SetMoney(Level::GetMoney() + 10);
  }
  RefreshStats();
  Back();
}

void MainMenu::FollowReward(const std::string& url, int (*guard)(), void (*set_guard)(int),
                            int money) {
  // The page opens and the menu goes home also when the reward was taken before.
  engine::OpenURL(url);
  SetPanel(PanelName::Panel_Main);
  if (guard() == 0) {
    set_guard(1);
    Level::SetMoney(Level::GetMoney() + money);
  }
  RefreshStats();
}

void MainMenu::WatchRewarded() {
  if (gift_reward_pending_) {
    // The reward of the earlier press still waits for a completed video.
    Tandrel::GlobalAdsWrapper::Instance().ShowRewardedVideo({});
    return;
  }
  gift_reward_pending_ = true;
  Tandrel::GlobalAdsWrapper::Instance().ShowRewardedVideo([] {
    gift_reward_pending_ = false;
    if (MainMenu::HasInstance()) {
      MainMenu::Instance()->GiftBoxReward();
      return;
    }
    // The menu is gone (the video ended elsewhere): the gift is still paid.
    engine::log::Info("Video completed - Offer a reward to the player");
    Level::SetLastTimeRewardedVideo(UnixClock::Now());
    Level::SetMoney(Level::GetMoney() + 10);
  });
}

void MainMenu::GiftBoxReward() {
  engine::log::Info("Video completed - Offer a reward to the player");
  Level::SetLastTimeRewardedVideo(UnixClock::Now());
  if (gift_rewarded) gift_rewarded->SetActive(false);
  Level::SetMoney(Level::GetMoney() + 10);
  RefreshStats();
}

void MainMenu::HaulmarkInstall(bool from_panel) {
  InstallPromotedGame(world());
  if (!from_panel) return;
  RefreshStats();
  SetPanel(PanelName::Panel_Main);
}

void MainMenu::SetLanguage(const std::string& language) {
  world().Texts().SetLanguage(language);
  Level::SetLanguage(language);
}

void MainMenu::OpenFutureAd() {
  if (futureAd) {
    if (!futureAd->link.empty()) engine::OpenURL(futureAd->link);
    futureAd->SetCounter(100);  // never again
  }
  SetPanel(PanelName::Panel_Main);
}

void MainMenu::MoreGames() {
  if (menu_links::IsApplePlatform(world().Device().platform)) {
    if (!engine::OpenURL(menu_links::k_app_store_developer)) {
      engine::log::Error(std::string("Error opening appstore url ") +
                         menu_links::k_app_store_developer + " could not be opened");
      engine::OpenURL(menu_links::k_makers_games);
    }
    return;
  }
  engine::OpenURL(menu_links::k_google_play_developer);
}

void MainMenu::ShareFb() {
  Tandrel::SocialWrapper::Instance().ShareFB([] {
    if (Level::GetFbShared() == 0 && MainMenu::HasInstance()) MainMenu::Instance()->RefreshStats();
    Level::SetFbShared(1);
  });
}
