/*
 * Serves the game's sign-in, achievement, leaderboard, saved-game, dialog and screenshot requests
 * from a local database, a snapshot folder and widget panels. Open must succeed first: it derives
 * both storage paths from the profile path and loads the one local player. Player-facing requests
 * check signed_in_, then the configured ids or the snapshot name, and only then touch storage,
 * reporting the outcome through the callback. A saved game goes from OpenSnapshot, through edits
 * in memory, to CommitAndClose, which does the writing. The saved-game selection keeps its
 * callback in selection_done_ until a panel button leads to ChooseSnapshot.
 */
#include "engine/services/local_game_services.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/services/services_db.h"
#include "engine/services/services_screens.h"
#include "engine/services/snapshot_files.h"
#include "platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The buffer starts zeroed and its last byte is withheld from gethostname, so a name cut to 255
// characters still ends in a terminator. A failed call or an empty name gives the fixed text, so
// the result is never empty.
std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "this computer";
  return name;
}

// Writes compact one-line JSON. The replace handler swaps invalid UTF-8 for the replacement
// character; the default handler would throw, and ids and database errors put into these replies
// can hold arbitrary bytes.
std::string Dump(const json& doc) {
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A headless run has no frame to capture: the cover is a sky-to-road gradient of the
// screen's shape, its longer side `size` pixels.
RgbImage PlainCover(int size, int screen_width, int screen_height) {
  RgbImage image;
  const bool wide = screen_width >= screen_height;
  // Without a usable screen size the shape falls back to 16:9, which also avoids a division by
  // zero. For a 1080x1920 screen and size 512, the aspect is 0.5625, so the picture is 288 wide
  // and 512 high.
  const double aspect = screen_height > 0 && screen_width > 0
                            ? static_cast<double>(screen_width) / screen_height
                            : 16.0 / 9.0;
  // The floor of 1 matters for extreme shapes: a shorter side truncated to 0 would leave an image
  // without pixels, which EncodePng turns into an empty result.
  image.width = wide ? size : std::max(1, static_cast<int>(size * aspect));
  image.height = wide ? std::max(1, static_cast<int>(size / aspect)) : size;
  // Three bytes per pixel, rows from the top down with no padding: the exact size EncodePng checks
  // for.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    // t runs from 0 at the top to just under 1. Halfway down, t = 0.5 gives the sky colour 150,
    // 190, 230; rows past 0.6 get the flat road grey. The sky formulas stay within a byte because
    // t never exceeds 0.6 there.
    const double t = static_cast<double>(y) / image.height;
    const bool road = t > 0.6;
    const auto r = static_cast<std::uint8_t>(road ? 70 : 110 + 80 * t);
    const auto g = static_cast<std::uint8_t>(road ? 72 : 160 + 60 * t);
    const auto b = static_cast<std::uint8_t>(road ? 78 : 230);
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
      image.pixels[at] = r;
      image.pixels[at + 1] = g;
      image.pixels[at + 2] = b;
    }
  }
  return image;
}

// An open saved game held wholly in memory. CommitAndClose recognises its own snapshots by this
// type, so an object of another SavedGameSnapshot class cannot be committed here.
class LocalSnapshot final : public SavedGameSnapshot {
 public:
  LocalSnapshot(SnapshotMetadata metadata, std::vector<std::uint8_t> bytes)
      : metadata_(std::move(metadata)), bytes_(std::move(bytes)) {}
  const SnapshotMetadata& Metadata() const override { return metadata_; }
  const std::vector<std::uint8_t>& ReadAllBytes() const override { return bytes_; }
  // Replaces the whole contents in memory; the file is untouched until CommitAndClose.
  void WriteBytes(std::vector<std::uint8_t> bytes) override { bytes_ = std::move(bytes); }
  // Set by CommitAndClose so that a snapshot is committed at most once. Reading and writing the
  // bytes do not look at it.
  bool closed = false;

 private:
  SnapshotMetadata metadata_;
  std::vector<std::uint8_t> bytes_;
};

// Drops the part of a minute left over: 5,430,000 ms is 90.5 minutes, cut to 90, shown as "1 h 30
// min".
std::string FormatPlayed(std::int64_t ms) {
  const std::int64_t minutes = ms / 60000;
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

}  // namespace

// Returns null with `error` set by ServicesDb if the database cannot be opened or the local player
// can be neither read nor created. On the first run this call writes the player row.
std::unique_ptr<LocalGameServices> LocalGameServices::Open(World& world,
                                                           LocalGameServicesOptions options,
                                                           std::string& error) {
  const fs::path profile(options.profile_path);
  std::error_code ec;
  // A bare file name has no parent, so the current folder stands in. Making the path absolute now
  // keeps the files in place if the working directory changes later; if that fails, the relative
  // folder is used as it is.
  fs::path folder = profile.has_parent_path() ? profile.parent_path() : fs::path(".");
  if (fs::path absolute = fs::absolute(folder, ec); !ec) folder = absolute.lexically_normal();
  // The stem loses only the last extension, so "a.b.db" gives "a.b-services.db" and "a.b-saves".
  const std::string stem = profile.stem().string();
  std::unique_ptr<ServicesDb> db =
      ServicesDb::Open((folder / (stem + "-services.db")).string(), error);
  if (!db) return nullptr;
  std::optional<GamePlayer> player = db->LocalPlayer(error);
  if (!player) return nullptr;
  auto files = std::make_unique<SnapshotFiles>((folder / (stem + "-saves")).string());
  if (options.device_name.empty()) options.device_name = HostName();
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<LocalGameServices>(new LocalGameServices(
      world, std::move(options), std::move(db), std::move(files), std::move(*player)));
}

// Holds `world` by reference, so the world must outlive this object.
LocalGameServices::LocalGameServices(World& world, LocalGameServicesOptions options,
                                     std::unique_ptr<ServicesDb> db,
                                     std::unique_ptr<SnapshotFiles> files, GamePlayer player)
    : world_(world),
      options_(std::move(options)),
      db_(std::move(db)),
      files_(std::move(files)),
      screens_(std::make_unique<ServicesScreens>(world)),
      player_(std::move(player)) {}

// Defined here because the header only forward-declares the classes behind the unique_ptr members,
// and destroying them needs their full types.
LocalGameServices::~LocalGameServices() = default;

const std::string& LocalGameServices::SavesFolder() const { return files_->Folder(); }
const std::string& LocalGameServices::DatabasePath() const { return db_->Path(); }

// A planned failure is used up by one call. The text is copied before reset destroys it, and the
// reset comes before the callback, so a retry made inside `done` already succeeds. A failed
// attempt leaves signed_in_ as it was.
void LocalGameServices::SignIn(ResultCallback done) {
  if (fail_next_sign_in) {
    const std::string text = *fail_next_sign_in;
    fail_next_sign_in.reset();
    done(ServiceResult{false, text});
    return;
  }
  signed_in_ = true;
  done(ServiceResult{true, {}});
}

// Only the flag changes. player_ stays loaded, so the next sign-in brings back the same player
// with the same records.
void LocalGameServices::SignOut(ResultCallback done) {
  signed_in_ = false;
  done(ServiceResult{true, {}});
}

std::optional<GamePlayer> LocalGameServices::Player() const {
  if (!signed_in_) return std::nullopt;
  return player_;
}

// Lists the configured achievements in their configured order, with state 0 for unlocked and 1 for
// locked. Ids that are stored but no longer configured are left out. It does not check the
// sign-in; its callers for the game do.
std::vector<AchievementInfo> LocalGameServices::Achievements() const {
  const std::vector<std::string> unlocked = db_->Unlocked(player_.id);
  std::vector<AchievementInfo> out;
  for (const NamedId& a : options_.achievements) {
    const bool is_unlocked = std::find(unlocked.begin(), unlocked.end(), a.id) != unlocked.end();
    out.push_back({a.id, a.name, is_unlocked ? 0 : 1, 0});
  }
  return out;
}

void LocalGameServices::ShowAchievementsUI(ResultCallback done) {
  if (!signed_in_) {
    done(ServiceResult{false, "not signed in"});
    return;
  }
  std::vector<std::string> lines;
  for (const AchievementInfo& a : Achievements())
    lines.push_back(std::string(a.state == 0 ? "[x] " : "[ ] ") + a.name);
  screens_->ShowAchievements(lines);
  done(ServiceResult{true, {}});
}

void LocalGameServices::UnlockAchievement(const std::string& id, ResultCallback done) {
  // Counted before the checks, so refused and failed requests are included.
  ++unlock_requests_;
  if (!signed_in_) {
    done(ServiceResult{false, Dump({{"id", id}, {"error", "not signed in"}})});
    return;
  }
  // The entry is looked up rather than just tested because the reply needs its display name. It
  // also keeps unconfigured ids out of the database.
  const auto known = std::find_if(options_.achievements.begin(), options_.achievements.end(),
                                  [&](const NamedId& a) { return a.id == id; });
  if (known == options_.achievements.end()) {
    done(ServiceResult{false, Dump({{"id", id}, {"error", "no such achievement"}})});
    return;
  }
  bool newly = false;
  std::string error;
  if (!db_->Unlock(player_.id, id, newly, error)) {
    log::Error(error);
    done(ServiceResult{false, Dump({{"id", id}, {"error", error}})});
    return;
  }
  // Unlocking again is still a success, only with newlyUnlocked false. A first unlock answers, for
  // example, {"id":"a1","name":"First win","newlyUnlocked":true}.
  done(ServiceResult{true, Dump({{"id", id}, {"name", known->name}, {"newlyUnlocked", newly}})});
}

void LocalGameServices::LoadAchievements(std::function<void(AchievementsLoad)> done) {
  if (!signed_in_) {
    done(AchievementsLoad{false, "not signed in", {}});
    return;
  }
  done(AchievementsLoad{true, {}, Achievements()});
}

// Gives one entry per configured board, in configured order, including boards without scores:
// those have no best and an empty history. Like Achievements, it reads for the local player
// whether or not signed in.
std::vector<BoardStanding> LocalGameServices::Boards() const {
  std::vector<BoardStanding> out;
  for (const NamedId& board : options_.leaderboards) {
    BoardStanding s{board, db_->Best(player_.id, board.id), {}};
    for (const ScoreEntry& e : db_->History(player_.id, board.id)) s.history.push_back(e.score);
    out.push_back(std::move(s));
  }
  return out;
}

// An empty board_id shows every board under the general title; otherwise only the matching board
// is listed and its name becomes the title.
void LocalGameServices::ShowLeaderboardUI(const std::string& board_id, ResultCallback done) {
  if (!signed_in_) {
    done(ServiceResult{false, Dump({{"error", "not signed in"}})});
    return;
  }
  std::vector<std::string> lines;
  std::string title = "Leaderboards";
  for (const BoardStanding& s : Boards()) {
    if (!board_id.empty() && s.board.id != board_id) continue;
    if (!board_id.empty()) title = s.board.name;
    // A board with three submissions and a best of 4200 reads "Name: 4200 (3 submitted)".
    lines.push_back(s.board.name + ": " + (s.best ? std::to_string(*s.best) : "no score yet") +
                    " (" + std::to_string(s.history.size()) + " submitted)");
  }
  // Reached for an unknown id, and also for an empty id when no boards are configured.
  if (lines.empty()) {
    done(ServiceResult{false, Dump({{"board", board_id}, {"error", "no such leaderboard"}})});
    return;
  }
  screens_->ShowLeaderboards(title, lines);
  done(ServiceResult{true, Dump({{"board", board_id}, {"shown", lines.size()}})});
}

void LocalGameServices::SubmitScore(const std::string& board_id, std::int64_t score,
                                    std::int64_t context, std::function<void(bool)> done) {
  (void)context;
  const bool known = std::any_of(options_.leaderboards.begin(), options_.leaderboards.end(),
                                 [&](const NamedId& b) { return b.id == board_id; });
  std::string error;
  // The order matters: AddScore runs only for a signed-in player and a configured board. The first
  // two refusals leave `error` empty, so only storage failures are logged.
  if (!signed_in_ || !known || !db_->AddScore(player_.id, board_id, score, error)) {
    if (!error.empty()) log::Error(error);
    done(false);
    return;
  }
  done(true);
}

// The local files have one writer at a time, so there is never a conflict to resolve and
// the policy has nothing to choose between.
void LocalGameServices::OpenSnapshot(const std::string& name, bool create_if_missing,
                                     SnapshotConflictPolicy /*policy*/,
                                     std::function<void(SnapshotOpen)> done) {
  if (!signed_in_) {
    done(SnapshotOpen{false, "not signed in", nullptr});
    return;
  }
  // CheckName returns the problem as text, empty when the name is acceptable. It must run before
  // the name reaches the file calls below.
  if (std::string problem = SnapshotFiles::CheckName(name); !problem.empty()) {
    done(SnapshotOpen{false, problem, nullptr});
    return;
  }
  if (!files_->Exists(name)) {
    if (!create_if_missing) {
      done(SnapshotOpen{false, "no snapshot named " + name, nullptr});
      return;
    }
    // A new snapshot exists only in memory, so opening one and dropping it leaves no file. Its
    // title must be the requested name, because CommitAndClose writes under metadata.title.
    SnapshotMetadata fresh;
    fresh.title = name;
    fresh.device_name = options_.device_name;
    done(SnapshotOpen{
        true, {}, std::make_shared<LocalSnapshot>(fresh, std::vector<std::uint8_t>{})});
    return;
  }
  SnapshotMetadata metadata;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!files_->Read(name, metadata, bytes, error)) {
    done(SnapshotOpen{false, error, nullptr});
    return;
  }
  done(SnapshotOpen{
      true, {}, std::make_shared<LocalSnapshot>(std::move(metadata), std::move(bytes))});
}

void LocalGameServices::CommitAndClose(std::shared_ptr<SavedGameSnapshot> snapshot,
                                       SnapshotMetadataChange change,
                                       std::function<void(SnapshotCommit)> done) {
  // The cast gives null both for a null snapshot and for one of a foreign type, so one test covers
  // both.
  auto* local = dynamic_cast<LocalSnapshot*>(snapshot.get());
  if (local == nullptr || local->closed) {
    done(SnapshotCommit{false, "the snapshot is not open", {}});
    return;
  }
  // Closed before the write, so even a failed commit uses the snapshot up and the caller has to
  // open it again.
  local->closed = true;
  // Works on a copy: title and any other field not set below carry over from opening, while the
  // description, played time and progress come from `change`.
  SnapshotMetadata metadata = local->Metadata();
  metadata.description = change.description;
  metadata.played_time_ms = change.played_time_ms;
  metadata.progress_value = change.progress_value;
  metadata.device_name = options_.device_name;
  std::string error;
  if (!files_->Write(metadata.title, local->ReadAllBytes(), change.cover_image, metadata, error)) {
    done(SnapshotCommit{false, error, {}});
    return;
  }
  done(SnapshotCommit{true, {}, metadata});
}

// Entries whose metadata cannot be read stay in the list, with `problem` set, so the selection
// screen can still show them.
std::vector<SnapshotListing> LocalGameServices::Snapshots() const {
  std::vector<SnapshotListing> out;
  for (StoredSnapshot& s : files_->List()) out.push_back({s.metadata, s.modified, s.problem});
  return out;
}

void LocalGameServices::ShowSelectSavedGameUI(const std::string& title,
                                              std::function<void(SnapshotSelection)> done) {
  if (!signed_in_) {
    done(SnapshotSelection{SnapshotChoice::Failed, "not signed in", {}});
    return;
  }
  const std::vector<SnapshotListing> snapshots = Snapshots();
  std::vector<std::string> entries;
  for (const SnapshotListing& s : snapshots) {
    entries.push_back(s.problem.empty() ? s.metadata.title + "  " + s.metadata.description + "  " +
                                              FormatPlayed(s.metadata.played_time_ms)
                                        : s.metadata.title + "  (unreadable)");
  }
  // Stored before the panel appears; from here SelectionOpen() is true until ChooseSnapshot takes
  // the callback.
  selection_done_ = std::move(done);
  // The list is captured by value, so the index the panel returns refers to the entries that were
  // shown, even if the folder has changed since. -1 means create new, -2 means closed, and 0
  // upward is a position: 1 loads the second entry.
  screens_->ShowSelection(title, entries, [this, snapshots](int choice) {
    SnapshotSelection selection;
    if (choice == -1) {
      selection.choice = SnapshotChoice::CreateNew;
    } else if (choice == -2) {
      selection.error = "the player closed the saved games";
    } else {
      selection.choice = SnapshotChoice::Load;
      selection.metadata = snapshots[static_cast<std::size_t>(choice)].metadata;
    }
    ChooseSnapshot(std::move(selection));
  });
}

// The panel is hidden and the callback moved out and cleared before it runs, so `done` may open
// another selection without this call hiding the new panel or wiping its callback. The explicit
// null is needed because a moved-from std::function has no specified state.
void LocalGameServices::ChooseSnapshot(SnapshotSelection selection) {
  screens_->HideSelection();
  auto done = std::move(selection_done_);
  selection_done_ = nullptr;
  if (done) done(std::move(selection));
}

void LocalGameServices::ShowDialog(const std::string& title, const std::string& text) {
  dialogs_.emplace_back(title, text);
  screens_->ShowDialog(title, text);
  if (on_dialog) on_dialog(title, text);
}

void LocalGameServices::TakeScreenshot(int size,
                                       std::function<void(std::optional<RgbImage>)> done) {
  // The limit bounds the memory of a plain cover: 4096 x 4096 x 3 is about 50 MB.
  if (size <= 0 || size > 4096) {
    done(std::nullopt);
    return;
  }
  // When a source is set its answer is final: an empty result is passed on and does not fall back
  // to the plain cover.
  if (screenshot_source) {
    done(screenshot_source(size));
    return;
  }
  done(PlainCover(size, world_.Device().screen_width, world_.Device().screen_height));
}

// A flag, not a count: one UnlockInput ends any number of LockInput calls.
void LocalGameServices::LockInput() {
  input_locked_ = true;
  screens_->SetBusy(true);
}

void LocalGameServices::UnlockInput() {
  input_locked_ = false;
  screens_->SetBusy(false);
}

std::string LocalGameServices::PlatformName() const { return world_.Device().platform; }

}  // namespace engine
