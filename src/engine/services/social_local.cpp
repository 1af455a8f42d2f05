/*
 * Answers the game's social calls on the local machine, with results picked by `options` instead
 * of a network. Log-ins and shares call their callback before returning, so callers must be ready
 * for the answer inside the call itself. Both kinds of share end in WriteShare, whose returned
 * text is empty on success and otherwise becomes the result's error. OpenURL at the end is
 * separate: it checks an address and passes it to the opener in g_opener, or to the recorder when
 * none is set.
 */
#include "engine/services/social_local.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/services/social_png.h"
#include "engine/store/profile_store.h"
#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Uses the steady clock so that changing the system time neither shortens nor extends an input
// lock. The starting point is arbitrary, so values only mean something compared with each other.
double RealNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Writes the whole file beside its place and renames it there, so a failed write never
// leaves half a share behind.
std::string WriteFile(const fs::path& path, const char* data, std::size_t size) {
  const fs::path temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temp.string();
    out.write(data, static_cast<std::streamsize>(size));
    out.flush();
    if (!out) {
      // Closed before the removal, since some platforms do not delete an open file.
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return "cannot write " + temp.string();
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    // A separate code, so that the clean-up does not overwrite the rename's reason in `ec`.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot write " + path.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace

LocalSocial::LocalSocial(std::string data_folder) : data_folder_(std::move(data_folder)) {}

// Built on the first call and shared from then on, so state set through it is seen by everyone
// using Social().
LocalSocial& LocalSocial::Process() {
  static LocalSocial social(fs::path(DefaultProfilePath()).parent_path().string());
  return social;
}

SocialSdk& Social() { return LocalSocial::Process(); }

// Keeps the data folder and the screenshot source. Files already shared stay on disk and only
// their list is cleared, so numbering goes on after them.
void LocalSocial::Reset() {
  options = Options{};
  initialized_ = false;
  token_.clear();
  init_count_ = 0;
  login_count_ = 0;
  permissions_.clear();
  dialogs_.clear();
  lock_until_.reset();
  written_.clear();
}

std::string LocalSocial::SharesFolder() const { return (fs::path(data_folder_) / "shares").string(); }

void LocalSocial::Init(std::function<void()> on_initialized) {
  // Thrown before anything changes: the count stays as it was and the callback is not run.
  if (options.init_throws) throw SocialError(options.error_text);
  ++init_count_;
  initialized_ = true;
  if (on_initialized) on_initialized();
}

// Counts the attempt and keeps the permissions whatever the outcome. Only Success touches the
// token, so a cancelled log-in after a successful one leaves the player logged in.
void LocalSocial::LogInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(const std::optional<SocialLoginResult>& result)> done) {
  ++login_count_;
  permissions_ = permissions;
  std::optional<SocialLoginResult> result = SocialLoginResult{};
  switch (options.login) {
    case LoginOutcome::Success:
      result->raw_result = "{\"user\":\"" + options.player_name + "\"}";
      token_ = "local:" + options.player_name;
      break;
    case LoginOutcome::Cancelled:
      result->cancelled = true;
      result->raw_result = "{\"cancelled\":true}";
      break;
    case LoginOutcome::Error:
      result->error = options.error_text;
      result->raw_result = "{\"error\":true}";
      break;
    case LoginOutcome::NoAnswer:
      // The callback still runs, but with no result at all, unlike EmptyAnswer, which passes a
      // result with nothing filled in.
      result.reset();
      break;
    case LoginOutcome::EmptyAnswer:
      break;
    case LoginOutcome::EmptyToken:
      // Answers just as Success does but sets no token, so IsLoggedIn stays false unless an
      // earlier log-in set one.
      result->raw_result = "{\"user\":\"" + options.player_name + "\"}";
      break;
  }
  if (done) done(result);
}

// Returns an empty text on success. A missing or invalid picture is left out and the text is
// written alone.
std::string LocalSocial::WriteShare(const std::string& text, const Photo* picture) {
  const fs::path folder = SharesFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return "cannot make the shares folder " + folder.string();
  // The next number no earlier share has used, as text or picture.
  for (int n = 1; n < 1000000; ++n) {
    char stem[32];
    // Pads to four digits and grows beyond that: 12 gives share-0012 and 12345 gives share-12345.
    std::snprintf(stem, sizeof stem, "share-%04d", n);
    const fs::path txt = folder / (std::string(stem) + ".txt");
    const fs::path png = folder / (std::string(stem) + ".png");
    // Either file takes the number, so a text and its picture always belong together. With
    // share-0001.txt and share-0002.png present, the next share is 3.
    if (fs::exists(txt, ec) || fs::exists(png, ec)) continue;
    if (picture && picture->Valid()) {
      const std::vector<std::uint8_t> bytes = EncodeSharePng(*picture);
      if (std::string error = WriteFile(png, reinterpret_cast<const char*>(bytes.data()), bytes.size());
          !error.empty())
        return error;
      // Listed before the text is written, so if the text then fails the picture still appears in
      // WrittenFiles and keeps its number taken.
      written_.push_back(png.string());
    }
    if (std::string error = WriteFile(txt, text.data(), text.size()); !error.empty()) return error;
    written_.push_back(txt.string());
    return {};
  }
  return "the shares folder " + folder.string() + " is full";
}

// The photo address is only noted in the text, not fetched; the picture comes from the screenshot
// source.
void LocalSocial::ShareLink(const std::string& content_url, const std::string& title,
                            const std::string& description, const std::string& photo_url,
                            std::function<void(const SocialShareResult& result)> done) {
  SocialShareResult result;
  if (options.share == ShareOutcome::Cancelled) {
    result.cancelled = true;
    result.raw_result = "cancelled";
  } else if (options.share == ShareOutcome::Error) {
    result.error = options.error_text;
    result.raw_result = "error: " + options.error_text;
  } else {
    const std::string text = "link: " + content_url + "\ntitle: " + title +
                             "\ndescription: " + description + "\npicture: " + photo_url +
                             "\nby: " + options.player_name + "\n";
    std::optional<Photo> screen = screenshot_ ? screenshot_() : std::nullopt;
    result.error = WriteShare(text, screen ? &*screen : nullptr);
    result.raw_result = result.error.empty() ? "posted " + content_url : "error: " + result.error;
  }
  if (done) done(result);
}

// The chosen outcome is tested before the picture, so a cancelled share reports the cancellation
// even when its image is invalid. Unlike a link share, this one fails without a valid picture.
void LocalSocial::Share(const NativeShare& share,
                        std::function<void(const NativeShareResult& result)> done) {
  NativeShareResult result;
  if (options.share == ShareOutcome::Cancelled) {
    result.error = "the share was cancelled";
  } else if (options.share == ShareOutcome::Error) {
    result.error = options.error_text;
  } else if (!share.image.Valid()) {
    result.error = "the picture to share is empty or damaged";
  } else {
    const std::string text = std::string("to: ") +
                             (share.target == ShareTarget::Instagram ? "Instagram" : "Facebook") +
                             "\ntext: " + share.text + "\nlink: " + share.url + "\n";
    result.error = WriteShare(text, &share.image);
    result.success = result.error.empty();
  }
  if (done) done(result);
}

void LocalSocial::ShowMessageDialog(const std::string& title, const std::string& text) {
  dialogs_.push_back({title, text});
  log::Info("Dialog: " + title + ": " + text);
}

// Replaces an earlier lock even if that one would have lasted longer. Zero or a negative time sets
// the deadline to now, which InputLocked already treats as over.
void LocalSocial::LockInput(float max_real_seconds) {
  lock_until_ = RealNow() + (max_real_seconds > 0 ? max_real_seconds : 0);
}

// Compares with the clock when asked, so no timer has to clear the deadline.
bool LocalSocial::InputLocked() const { return lock_until_ && RealNow() < *lock_until_; }

// --- opening pages ---

namespace {
// Not owned: an opener must stay alive while it is set here.
std::atomic<UrlOpener*> g_opener{nullptr};

bool Acceptable(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme || url.size() <= 8 || url.size() > 2048) return false;
  // Read as unsigned so that bytes above 0x7F are not negative and do not fall under the 0x20
  // test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}
}  // namespace

RecordingUrlOpener& DefaultUrlRecorder() {
  static RecordingUrlOpener recorder;
  return recorder;
}

// Null brings back the recorder.
void SetUrlOpener(UrlOpener* opener) { g_opener = opener; }

bool OpenURL(const std::string& url) {
  if (!Acceptable(url)) {
    // Shortened and with control characters replaced, so that a refused address cannot flood the
    // log or break its line.
    std::string shown = url.substr(0, 200);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    log::Error("Not opening \"" + shown + "\": only an http or https address without spaces is opened");
    return false;
  }
  // Loaded once, so the null test and the call use the same opener even if another is set in
  // between.
  UrlOpener* opener = g_opener.load();
  if (!opener) opener = &DefaultUrlRecorder();
  if (!opener->Open(url)) {
    log::Error("Could not open " + url);
    return false;
  }
  return true;
}

}  // namespace engine
