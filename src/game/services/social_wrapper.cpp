/*
 * Fronts the social SDK and catches the standard exceptions its calls throw. Link shares form a
 * chain: the share asks for a log-in, the log-in asks for initialisation, and each step goes on
 * only from the success callback of the one before, so the order holds whichever steps are already
 * done. Picture shares skip that chain and go straight to the SDK's share call, with input locked
 * meanwhile. Callbacks are optional and are tested before use.
 */
#include "game/services/social_wrapper.h"

#include <exception>
#include <optional>
#include <utility>

#include "game/services/startup_hooks.h"
#include "platform/log.h"

namespace Tandrel {

namespace {
constexpr float k_share_lock_seconds = 3;
constexpr const char* k_share_text = "Vestraly";
}  // namespace

engine::Photo InstStoryImage() {
  // A story-shaped card: the road's grey under an evening sky, a white lane line.
  engine::Photo photo;
  photo.width = 108;
  photo.height = 192;
  photo.rgba.resize(static_cast<std::size_t>(photo.width) * photo.height * 4);
  for (int y = 0; y < photo.height; ++y) {
    for (int x = 0; x < photo.width; ++x) {
      std::uint8_t* p = &photo.rgba[(static_cast<std::size_t>(y) * photo.width + x) * 4];
      // Integer halves put the last sky row at y = 96 and the first road row at 97.
      const bool road = y > photo.height / 2;
      // Five pixels wide, x 52 to 56, and dashed in runs of 12 rows: y = 97 to 107 gives 8, even,
      // so no line; 108 to 119 gives 9, odd, so white.
      const bool line = road && x >= photo.width / 2 - 2 && x <= photo.width / 2 + 2 && (y / 12) % 2;
      // Sky rows reach t = 127 at most, so the casts below can't wrap: at y = 96 the colour is
      // 198, 151, 153, against 240, 120, 90 at the top.
      const auto t = static_cast<std::uint8_t>(255 * y / photo.height);
      p[0] = line ? 255 : road ? 70 : static_cast<std::uint8_t>(240 - t / 3);
      p[1] = line ? 255 : road ? 70 : static_cast<std::uint8_t>(120 + t / 4);
      p[2] = line ? 255 : road ? 76 : static_cast<std::uint8_t>(90 + t / 2);
      p[3] = 255;
    }
  }
  return photo;
}

void SocialWrapper::RegisterStartup() {
  StartupHooks::Register("social", [] { Instance().Initialize(); });
}

void SocialWrapper::Initialize(Done onComplete, Failed onFail) {
  engine::log::Info("Facebook: Start initializing.");
  try {
    if (sdk_.IsInitialized()) {
      engine::log::Info("Facebook is already initialized.");
      if (onComplete) onComplete();
      return;
    }
    sdk_.Init([onComplete] {
      engine::log::Info("Facebook initialized successfully.");
      if (onComplete) onComplete();
    });
  } catch (const std::exception& e) {
    engine::log::Error(std::string("Facebook failed to initialize ") + e.what());
    if (onFail) onFail(e.what());
  }
}

void SocialWrapper::Login(LoggedIn onComplete, Failed onFail) {
  engine::log::Info("Facebook: Start login.");
  // Everything below is the success callback of Initialize, while onFail serves both stages, so
  // the caller hears of a failure in either through one function.
  Initialize(
      [this, onComplete, onFail] {
        // Borrowing onFail is enough here because fail is called only before this lambda returns;
        // the SDK callback below holds its own copies.
        const auto fail = [&onFail](const std::string& text) {
          if (onFail) onFail(text);
        };
        try {
          if (sdk_.IsLoggedIn()) {
            engine::log::Info("Facebook is already logged in. ");
            if (onComplete) onComplete(sdk_.AccessToken());
            return;
          }
          // The answer is tested in a fixed order: null first, since the later tests read through
          // it, then error, so an answer with both an error and the cancelled flag counts as an
          // error.
          sdk_.LogInWithReadPermissions(
              {"public_profile", "email"},
              [this, onComplete, onFail](const std::optional<engine::SocialLoginResult>& result) {
                const auto failed = [&onFail](const std::string& text) {
                  if (onFail) onFail(text);
                };
                // Neither the token nor the raw answer goes into the log.
                if (!result) {
                  engine::log::Info("Facebook login: Null Response");
                  failed("Facebook login: Null response");
                } else if (!result->error.empty()) {
                  engine::log::Info("Facebook login: Error Response:\n" + result->error);
                  failed("Facebook login: " + result->error);
                } else if (result->cancelled) {
                  engine::log::Info("Facebook login: Cancelled Response:\n");
                  failed("Facebook login: User cancelled");
                } else if (result->raw_result.empty()) {
                  engine::log::Info("Facebook login: Empty Response\n");
                  failed("Facebook login: Empty response");
                } else {
                  // A throw while reading the token leaves it empty, so it ends in the same
                  // failure as an empty token.
                  std::string token;
                  try {
                    token = sdk_.AccessToken();
                  } catch (const std::exception&) {
                  }
                  if (!token.empty()) {
                    engine::log::Info("Facebook login: Success Response:\n");
                    if (onComplete) onComplete(token);
                  } else {
                    engine::log::Info("Facebook login: Empty token\n");
                    failed("Facebook login: Empty token");
                  }
                }
              });
        } catch (const std::exception& e) {
          engine::log::Error(std::string("Facebook login failed: ") + e.what());
          fail(std::string("Facebook login: ") + e.what());
        }
      },
      onFail);
}

// Cancelled is tested before error, so a result with both shows the cancel dialog.
void SocialWrapper::ShareFB(Done onSuccess) {
  ShareLinkOnFacebook(k_store_page, "Quillrun", "Quillrun", k_store_page,
                      [this, onSuccess](const engine::SocialShareResult& result) {
                        try {
                          if (result.cancelled) {
                            sdk_.ShowMessageDialog("Facebook Share", "User canceled share");
                          } else if (!result.error.empty()) {
                            sdk_.ShowMessageDialog("Facebook Share",
                                                   "Error sharing on Facebook: " + result.error);
                          } else {
                            sdk_.ShowMessageDialog("Facebook Share", "Shared on Facebook complete!");
                            if (onSuccess) onSuccess();
                          }
                        } catch (const std::exception& e) {
                          engine::log::Error(std::string("Facebook Share: no dialog: ") + e.what());
                          // All three branches can land here, so the outcome is tested again: a
                          // completed share still counts when its dialog can't be shown.
                          if (!result.cancelled && result.error.empty() && onSuccess) onSuccess();
                        }
                      });
}

// Login gets no failure callback, so `callback` is not called when the log-in fails.
void SocialWrapper::ShareLinkOnFacebook(const std::string& contentURL,
                                        const std::string& contentTitle,
                                        const std::string& contentDescription,
                                        const std::string& photoURL, ShareDone callback) {
  engine::log::Info("Facebook: Sharing link.");
  // A failed log-in shares nothing and shows nothing.
  Login([=, this](const std::string& /*token*/) {
    const auto finish = [&callback](const engine::SocialShareResult& result) {
      engine::log::Info("Facebook: Sharing link result: " + result.raw_result);
      if (callback) callback(result);
    };
    try {
      sdk_.ShareLink(contentURL, contentTitle, contentDescription, photoURL, finish);
    } catch (const std::exception& e) {
      // A throw becomes an ordinary result, so the callback learns of it as of any other error;
      // raw_result is filled too because finish logs that field.
      engine::SocialShareResult failed;
      failed.error = e.what();
      failed.raw_result = std::string("error: ") + e.what();
      finish(failed);
    }
  });
}

// `completed_log` is kept as a pointer until the SDK answers, so it must outlive the call; the
// callers pass string literals.
void SocialWrapper::NativeShare(engine::NativeShare share, const char* error_prefix,
                                const char* completed_log, Done onSuccess) {
  try {
    // Locked before the share starts, so that its callback or the catch below has a lock to
    // release; without a lock the share still goes ahead.
    sdk_.LockInput(k_share_lock_seconds);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("Sharing: no input lock: ") + e.what());
  }
  const auto unlock = [this] {
    try {
      sdk_.UnlockInput();
    } catch (const std::exception&) {
      // The lock runs out by itself.
    }
  };
  try {
    sdk_.Share(share, [this, unlock, completed_log, onSuccess](const engine::NativeShareResult& r) {
      // Unlocked first, so a dialog that throws can't leave input blocked until the time runs out.
      unlock();
      try {
        if (r.success) {
          sdk_.ShowMessageDialog("Result", "Sharing Completed.");
          engine::log::Info(completed_log);
          if (onSuccess) onSuccess();
        } else {
          sdk_.ShowMessageDialog("Result", "Failed to share: " + r.error);
          engine::log::Info("Failed to share: " + r.error);
        }
      } catch (const std::exception& e) {
        engine::log::Error(std::string("Sharing: no dialog: ") + e.what());
      }
    });
  } catch (const std::exception& e) {
    engine::log::Error(std::string(error_prefix) + e.what());
    unlock();
  }
}

void SocialWrapper::ShareInstagram(Done onSuccess) {
  NativeShare({engine::ShareTarget::Instagram, k_share_text, k_makers_site, InstStoryImage()},
              "Error sharing on instagram: ", "Sharing Completed.", std::move(onSuccess));
}

// The empty Done means a success shows only in the dialog and the log.
void SocialWrapper::ShareScreenshotOnInstagram(const engine::Photo& photo) {
  NativeShare({engine::ShareTarget::Instagram, k_share_text, k_makers_site, photo},
              "Error sharing screenshot on instagram: ", "Sharing Completed.", {});
}

void SocialWrapper::ShareScreenshotOnFacebook(const engine::Photo& photo) {
  NativeShare({engine::ShareTarget::Facebook, "", "", photo},
              "Error sharing screenshot on facebook: ", "Sharing started ", {});
}

}  // namespace Tandrel
