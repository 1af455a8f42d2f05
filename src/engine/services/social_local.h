// The local social provider. The player is logged in as the local player; sharing a link
// or a picture writes the share's text (and its picture as a PNG) into the "shares"
// folder of the data folder and reports success, or the reason it could not be written.
// Outcomes a network can give (a cancelled log-in, a cancelled share, errors) are
// settable, so every answer the game's wrapper handles can be produced.
//
// Dialogs and the input lock are kept here for the HUD and the tests to read: the last
// dialog stays until the player dismisses it, the lock runs out by itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/social.h"

namespace engine {

class LocalSocial final : public SocialSdk {
 public:
  enum class LoginOutcome { Success, Cancelled, Error, NoAnswer, EmptyAnswer, EmptyToken };
  enum class ShareOutcome { Written, Cancelled, Error };

  struct Options {
    bool init_throws = false;
    LoginOutcome login = LoginOutcome::Success;
    ShareOutcome share = ShareOutcome::Written;
    std::string error_text = "the network refused";  // for the Error outcomes
    std::string player_name = "Local player";
  };
  Options options;

  struct Dialog {
    std::string title;
    std::string text;
  };

  // Shares go to `data_folder`/shares.
  explicit LocalSocial(std::string data_folder);
  // The provider Social() hands out; its data folder is the default profile's folder
  // until the program sets the one it opened.
  static LocalSocial& Process();

  void SetDataFolder(std::string data_folder) { data_folder_ = std::move(data_folder); }
  std::string SharesFolder() const;
  // Where a share's picture comes from when the share names none (a link share): the
  // screen as last drawn. None set, or none given: the share has text only.
  void SetScreenshotSource(std::function<std::optional<Photo>()> source) {
    screenshot_ = std::move(source);
  }
  // Logged out, not initialised, no dialogs, default options.
  void Reset();

  // --- SocialSdk ---
  bool IsInitialized() override { return initialized_; }
  void Init(std::function<void()> on_initialized) override;
  bool IsLoggedIn() override { return !token_.empty(); }
  std::string AccessToken() override { return token_; }
  void LogInWithReadPermissions(
      const std::vector<std::string>& permissions,
      std::function<void(const std::optional<SocialLoginResult>& result)> done) override;
  void ShareLink(const std::string& content_url, const std::string& title,
                 const std::string& description, const std::string& photo_url,
                 std::function<void(const SocialShareResult& result)> done) override;
  void Share(const NativeShare& share,
             std::function<void(const NativeShareResult& result)> done) override;
  void ShowMessageDialog(const std::string& title, const std::string& text) override;
  void LockInput(float max_real_seconds) override;
  void UnlockInput() override { lock_until_.reset(); }

  // --- what the player sees ---
  const std::vector<Dialog>& Dialogs() const { return dialogs_; }
  void DismissDialogs() { dialogs_.clear(); }
  bool InputLocked() const;
  int InitCount() const { return init_count_; }
  int LoginCount() const { return login_count_; }
  const std::vector<std::string>& LastPermissions() const { return permissions_; }
  // The files the shares wrote, oldest first.
  const std::vector<std::string>& WrittenFiles() const { return written_; }

 private:
  // Writes one share (text, and the picture when valid) as the next free number in the
  // shares folder; the error text when it could not.
  std::string WriteShare(const std::string& text, const Photo* picture);

  std::string data_folder_;
  std::function<std::optional<Photo>()> screenshot_;
  bool initialized_ = false;
  std::string token_;
  int init_count_ = 0;
  int login_count_ = 0;
  std::vector<std::string> permissions_;
  std::vector<Dialog> dialogs_;
  std::optional<double> lock_until_;  // real seconds
  std::vector<std::string> written_;
};

// The URL opener until the program sets its own, and the one tests read: it keeps every
// address it is handed.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return succeed;
  }
  std::vector<std::string> opened;
  bool succeed = true;
};

// The recorder OpenURL falls back to.
RecordingUrlOpener& DefaultUrlRecorder();

}  // namespace engine
