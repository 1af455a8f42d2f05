// The social service the game reaches through: a social network's log-in and link
// sharing, the system's share sheet towards a network (a picture, with or without text),
// a message dialog and an input lock with a busy indicator for while a share is under
// way. One provider serves the whole process (Social()); the engine's is local: the
// player is logged in as the local player and a share is written to the shares folder
// beside the profile.
//
// Opening a page in the browser goes through the URL opener the program sets at start
// (the desktop's runs the system's opener); until then, and headless, a recorder keeps
// the addresses.
//
// Calls may throw SocialError; results come to the callbacks on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class SocialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture to share: rows from the top, four bytes (red, green, blue, alpha) a pixel.
struct Photo {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool Valid() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

struct SocialLoginResult {
  std::string error;       // empty when there was none
  bool cancelled = false;
  std::string raw_result;  // what the network answered; empty is an empty answer
};

struct SocialShareResult {
  bool cancelled = false;
  std::string error;       // empty when there was none
  std::string raw_result;  // a readable summary of the answer, for the log
};

enum class ShareTarget { Instagram, Facebook };

struct NativeShare {
  ShareTarget target = ShareTarget::Facebook;
  std::string text;  // may be empty
  std::string url;   // may be empty
  Photo image;
};

struct NativeShareResult {
  bool success = false;
  std::string error;  // why not, when not
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;

  virtual bool IsInitialized() = 0;
  virtual void Init(std::function<void()> on_initialized) = 0;
  virtual bool IsLoggedIn() = 0;
  virtual std::string AccessToken() = 0;
  // `result` is empty when the network gave no answer at all.
  virtual void LogInWithReadPermissions(
      const std::vector<std::string>& permissions,
      std::function<void(const std::optional<SocialLoginResult>& result)> done) = 0;
  virtual void ShareLink(const std::string& content_url, const std::string& title,
                         const std::string& description, const std::string& photo_url,
                         std::function<void(const SocialShareResult& result)> done) = 0;
  virtual void Share(const NativeShare& share,
                     std::function<void(const NativeShareResult& result)> done) = 0;

  virtual void ShowMessageDialog(const std::string& title, const std::string& text) = 0;
  // Locks the input and shows the busy indicator, at most `max_real_seconds` long.
  virtual void LockInput(float max_real_seconds) = 0;
  virtual void UnlockInput() = 0;
};

// The process's social provider, made on first use.
SocialSdk& Social();

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address to the browser; false when that could not be started.
  virtual bool Open(const std::string& url) = 0;
};

// The opener OpenURL uses from now on; null goes back to the recorder.
void SetUrlOpener(UrlOpener* opener);
// Opens a web page: an http or https address without spaces or control characters. Any
// other text is refused with an error naming it; false then, or when the opener fails.
bool OpenURL(const std::string& url);

}  // namespace engine
