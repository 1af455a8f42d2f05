// The game's one entry to social networks: log-in and link sharing on the network, and
// the system's share sheet for a picture (the story image or a screenshot) towards
// Instagram or Facebook. Every provider error is caught here and logged; where the
// player must know, a message dialog says what happened. Nothing is retried.
#pragma once

#include <functional>
#include <string>

#include "game/services/singletons.h"
#include "platform/social.h"

namespace Tandrel {

// The addresses the shares point to.
inline constexpr const char* k_store_page = "https://quillrun.vestraly.com/store";
inline constexpr const char* k_makers_site = "https://www.vestraly.com";

// The story picture shared to Instagram ("inst_story").
engine::Photo InstStoryImage();

class SocialWrapper : public SimpleSingletonBase<SocialWrapper> {
 public:
  using Done = std::function<void()>;
  using Failed = std::function<void(const std::string&)>;
  using LoggedIn = std::function<void(const std::string& access_token)>;
  using ShareDone = std::function<void(const engine::SocialShareResult&)>;

  // A wrapper over `sdk`; the game's own is Instance(), over the process's provider.
  explicit SocialWrapper(engine::SocialSdk& sdk) : sdk_(sdk) {}
  SocialWrapper(const SocialWrapper&) = delete;
  SocialWrapper& operator=(const SocialWrapper&) = delete;

  // Adds the start-up hook that creates Instance() and initialises it with no callbacks.
  static void RegisterStartup();

  void Initialize(Done onComplete = {}, Failed onFail = {});
  void Login(LoggedIn onComplete = {}, Failed onFail = {});
  // Shares the game's store page; `onSuccess` only after a completed share.
  void ShareFB(Done onSuccess = {});
  void ShareLinkOnFacebook(const std::string& contentURL, const std::string& contentTitle,
                           const std::string& contentDescription, const std::string& photoURL,
                           ShareDone callback);
  void ShareInstagram(Done onSuccess = {});
  void ShareScreenshotOnInstagram(const engine::Photo& photo);
  void ShareScreenshotOnFacebook(const engine::Photo& photo);

 private:
  friend class SimpleSingletonBase<SocialWrapper>;
  SocialWrapper() : sdk_(engine::Social()) {}

  // One native share, under the input lock; `completed_log` is the line of a success.
  void NativeShare(engine::NativeShare share, const char* error_prefix, const char* completed_log,
                   Done onSuccess);

  engine::SocialSdk& sdk_;
};

}  // namespace Tandrel
