// The saved-game half of the wrapper: the record built from and applied to the profile,
// and the snapshot steps of saving and loading.
#include <exception>
#include <limits>
#include <stdexcept>

#include "game/profile/level.h"
#include "game/services/game_services_wrapper.h"
#include "platform/log.h"

namespace Tandrel {
namespace {

using engine::log::Error;
using engine::log::Info;
using engine::log::Warning;

// With 20 maps of 5 levels the level text carries 100 entries, and the vehicle text carries 20
// numbers. Map, level and vehicle numbers start at 0, so anything numbered at or past its count is
// left out of the save.
constexpr int kCarriedMaps = 20;
constexpr int kCarriedLevels = 5;
constexpr int kCarriedVehicles = 20;
constexpr int kScreenshotSize = 512;
constexpr const char* kSnapshotDescription = "Quillrun Save Game";
constexpr const char* kSelectionTitle = "Quillrun";

void PrintMetadata(const engine::SnapshotMetadata& meta) {
  Info("------------------------------------------------");
  Info("meta.CoverImageUri: " + meta.cover_image_uri);
  Info("meta.Title: " + meta.title);
  Info("meta.Description: " + meta.description);
  Info("meta.DeviceName: " + meta.device_name);
  Info("meta.PlayedTime: " + std::to_string(meta.played_time_ms));
  Info("meta.ProgressValue: " + std::to_string(meta.progress_value));
}

}  // namespace

std::string GameServicesWrapper::LevelProgressText() {
  std::string text;
  for (int m = 0; m < kCarriedMaps; ++m) {
    for (int lev = 0; lev < kCarriedLevels; ++lev) {
      text += std::to_string(m) + "." + std::to_string(lev) + "." +
              std::to_string(Level::GetLevelInfo(m, lev)) + "." +
              std::to_string(Level::GetLevelStars(m, lev)) + ",";
    }
  }
  return text;
}

// The vehicle's number is not written; its position in the text stands for it. Values 1, 0 and 1
// for the first three vehicles begin the text "1,0,1,", so the loop has to start at 0 and skip
// nothing.
std::string GameServicesWrapper::VehicleOwnershipText() {
  std::string text;
  for (int v = 0; v < kCarriedVehicles; ++v)
    text += std::to_string(Level::GetPurchasedVehicle(v)) + ",";
  return text;
}

// The total play time is not set here. It travels in the snapshot's metadata, filled in by
// WriteSnapshot, which is why ApplyCloudSave takes it as a separate argument.
CloudSaveMessage GameServicesWrapper::BuildCloudSave() {
  CloudSaveMessage m;
  m.xp = Level::GetTotalXP();
  m.coins = Level::GetMoney();
  m.level = Level::GetLevel();
  m.levels_info = LevelProgressText();
  m.purchased_buses = VehicleOwnershipText();
  // The profile keeps these flags as numbers and the record as booleans, so any nonzero value
  // comes back from a save as 1.
  m.haulmarkInstall = Level::GetHaulmarkInstall() != 0;
  m.fbLiked = Level::GetFbLiked() != 0;
  m.youtubeSubscribed = Level::GetYoutubeSubscribed() != 0;
  m.instagram = Level::GetInstagram() != 0;
  m.gameRated = Level::GetGameRated() != 0;
  m.lastTimeRewardedVideo = Level::GetLastTimeRewardedVideo();
  return m;
}

// The record and the played time are applied independently. Empty bytes are no error and leave
// everything but the time alone; a missing, zero or negative time leaves the stored total alone.
void GameServicesWrapper::ApplyCloudSave(const std::vector<std::uint8_t>& bytes,
                                         std::optional<std::int64_t> played_time_ms) {
  // Everything is checked before the first write, so a bad record leaves the profile whole.
  std::optional<int> total_time;
  if (played_time_ms && *played_time_ms > 0) {
    // Rounds to the nearest second: 90499 ms gives 90 and 90500 ms gives 91. WriteSnapshot stores
    // 90 s as 90001 ms, which comes back as 90.
    const std::int64_t seconds = (*played_time_ms / 1000) + (*played_time_ms % 1000 >= 500 ? 1 : 0);
    // Checked while still 64 bits wide, because the cast to int below would otherwise change a
    // value above 2147483647.
    if (seconds > std::numeric_limits<std::int32_t>::max()) {
      throw std::runtime_error("the played time of " + std::to_string(*played_time_ms) +
                               " ms is more seconds than the profile can hold");
    }
    total_time = static_cast<int>(seconds);
  }
  std::optional<CloudSaveMessage> message;
  std::optional<CloudSaveChanges> changes;
  if (!bytes.empty()) {
    CloudSaveDecode decoded = DecodeCloudSave(bytes);
    if (!decoded.message) throw std::runtime_error(decoded.error);
    CloudSaveTexts texts = ParseCloudSaveTexts(*decoded.message);
    if (!texts.changes) throw std::runtime_error(texts.error);
    // The two optionals are filled together, and only after both the decoding and the parsing
    // succeeded, so the writes below may use changes whenever message is set.
    message = std::move(decoded.message);
    changes = std::move(texts.changes);
  }
  if (message) {
    const CloudSaveMessage& m = *message;
    Level::SetTotalXP(m.xp);
    Level::SetMoney(m.coins);
    Level::SetLevel(m.level);
    // Only the levels and vehicles named in the record are written; the others keep what the
    // profile already had.
    for (const LevelProgressEntry& e : changes->levels) {
      Level::SetLevelInfo(e.map, e.level, e.info);
      Level::SetLevelStars(e.map, e.level, e.stars);
    }
    for (const auto& [id, owned] : changes->vehicles) Level::SetPurchasedVehicle(id, owned);
    // A record without its tail reads these as false and 0, and they are written so.
    Level::SetHaulmarkInstall(m.haulmarkInstall ? 1 : 0);
    Level::SetFbLiked(m.fbLiked ? 1 : 0);
    Level::SetYoutubeSubscribed(m.youtubeSubscribed ? 1 : 0);
    Level::SetInstagram(m.instagram ? 1 : 0);
    Level::SetGameRated(m.gameRated ? 1 : 0);
    Level::SetLastTimeRewardedVideo(m.lastTimeRewardedVideo);
  }
  if (total_time) Level::SetTotalTime(*total_time);
}

// Looks one ahead without advancing the counter: at 1000 it returns "SaveGame_1001" however often
// it is asked.
std::string GameServicesWrapper::NextSnapshotName() const {
  return "SaveGame_" + std::to_string(snapshot_counter_ + 1);
}

// The callback needs its own try, since Login runs it outside any try when the player is already
// signed in. CreateSnapshot throws, for example, when no provider is bound.
void GameServicesWrapper::CloudSave() {
  Login([this] {
    try {
      CreateSnapshot([this] { Dialog("Save game", "Game saved successfully!"); },
                     [this](const std::string& text) {
                       Dialog("Error save game", "Failed to save game: " + text);
                     });
    } catch (const std::exception& e) {
      Warning(std::string("Save game error: ") + e.what());
      Dialog("Error save game", std::string("Failed to save game: ") + e.what());
    }
  });
}

void GameServicesWrapper::CreateSnapshot(Callback success,
                                         std::function<void(const std::string&)> failure) {
  // The name must be taken before the counter moves, or the save would skip the name that
  // NextSnapshotName announced.
  const std::string name = NextSnapshotName();
  // Advanced before the answer arrives, so a second save started meanwhile gets a name of its own.
  // A failed open uses up its number as well.
  ++snapshot_counter_;
  Services().OpenSnapshot(name, true, engine::SnapshotConflictPolicy::LastKnownGood,
                          [this, success, failure](engine::SnapshotOpen open) {
                            // An answer marked ok but carrying no snapshot counts as a failure,
                            // because WriteSnapshot uses the pointer unchecked.
                            if (!open.ok || !open.snapshot) {
                              Warning("Open Snapshots Failed: " + open.error);
                              failure(open.error);
                              return;
                            }
                            WriteSnapshot(open.snapshot, success, failure);
                          });
}

// Saves in four steps: build the bytes, write them to the snapshot, take a screenshot for the
// cover, then commit. The lambdas hold copies of the shared pointer and of both callbacks, so
// these stay alive until the last answer.
void GameServicesWrapper::WriteSnapshot(std::shared_ptr<engine::SavedGameSnapshot> snapshot,
                                        Callback success,
                                        std::function<void(const std::string&)> failure) {
  Info("We have the snapshot, overriding data...");
  std::vector<std::uint8_t> bytes;
  // Serialising comes first and apart, so an error here returns before the snapshot's bytes are
  // touched.
  try {
    const CloudSaveMessage message = BuildCloudSave();
    Info(message.levels_info);
    bytes = message.Serialize();
  } catch (const std::exception& e) {
    Error(std::string("Unable to serialize data. Exception: ") + e.what());
    failure("Error saving data.");
    return;
  }
  try {
    snapshot->WriteBytes(std::move(bytes));
    Services().TakeScreenshot(
        kScreenshotSize, [this, snapshot, success, failure](std::optional<engine::RgbImage> image) {
          engine::SnapshotMetadataChange change;
          change.description = kSnapshotDescription;
          // The extra millisecond keeps the value positive: a total of 0 s is stored as 1 ms,
          // which ApplyCloudSave accepts and rounds back to 0, whereas a plain 0 would be ignored
          // there. Widening before the multiplication keeps large totals from overflowing an int.
          change.played_time_ms = static_cast<std::int64_t>(Level::GetTotalTime()) * 1000 + 1;
          change.progress_value = 1;
          // The image may be absent; the save then goes on without a cover.
          change.cover_image = std::move(image);
          Services().CommitAndClose(snapshot, std::move(change),
                                    [success, failure](engine::SnapshotCommit commit) {
                                      // Success is reported only after the commit is confirmed,
                                      // not once the bytes are written.
                                      if (!commit.ok) {
                                        Warning("CommitAndClose Snapshots Failed: " + commit.error);
                                        failure(commit.error);
                                        return;
                                      }
                                      PrintMetadata(commit.metadata);
                                      success();
                                    });
        });
  } catch (const std::exception& e) {
    Error(std::string("Unable to get data. Exception: ") + e.what());
    failure("Error saving data.");
  }
}

// Picking a save to load and asking for a new one both start here. Each path ends in a dialog for
// the player, and the detailed reason goes to the log.
void GameServicesWrapper::ShowCloudSaveUI() {
  Login([this] {
    try {
      Services().ShowSelectSavedGameUI(kSelectionTitle, [this](
                                                            engine::SnapshotSelection selection) {
        switch (selection.choice) {
          case engine::SnapshotChoice::Failed:
            Warning("Snapshots UI Failed: " + selection.error);
            Dialog("Error load game", "Failed to load saved game: " + selection.error);
            return;
          case engine::SnapshotChoice::CreateNew:
            Info("User chose to create the Snapshot");
            // This passes through Login a second time; as long as the player is still signed in,
            // it goes straight on to the save.
            CloudSave();
            return;
          case engine::SnapshotChoice::Load:
            Info("User chose to load the Snapshot");
            LoadSnapshot(
                selection.metadata, [this] { Dialog("Load game", "Game loaded successfully!"); },
                [this](const std::string& text) {
                  Dialog("Error load game", "Failed to load saved game: " + text);
                });
            return;
        }
      });
    } catch (const std::exception& e) {
      Warning(std::string("Snapshots UI Error: ") + e.what());
      Dialog("Error load game", std::string("Failed to load saved game: ") + e.what());
    }
  });
}

// The snapshot is opened by the title of the picked entry, not by NextSnapshotName, so loading
// leaves the counter alone.
void GameServicesWrapper::LoadSnapshot(const engine::SnapshotMetadata& metadata, Callback success,
                                       std::function<void(const std::string&)> failure) {
  PrintMetadata(metadata);
  Services().OpenSnapshot(
      metadata.title, true, engine::SnapshotConflictPolicy::LastKnownGood,
      [this, success, failure](engine::SnapshotOpen open) {
        if (!open.ok || !open.snapshot) {
          Warning("Open Snapshots Failed: " + open.error);
          failure(open.error);
          return;
        }
        Info("We have snapshot, reading data...");
        // The callback owns its copy of the open result, so the snapshot behind these references
        // lives until the callback returns.
        const std::vector<std::uint8_t>& bytes = open.snapshot->ReadAllBytes();
        const engine::SnapshotMetadata& meta = open.snapshot->Metadata();
        try {
          // The played time is read from the opened snapshot's metadata rather than from the entry
          // the player picked. If this throws, the profile is unchanged and the menu is not
          // refreshed.
          ApplyCloudSave(bytes, meta.played_time_ms);
        } catch (const std::exception& e) {
          Error(std::string("Unable to deserialize data. Exception: ") + e.what());
          failure("Error loading data.");
          return;
        }
        Info("Snapshot data: " + Base64(bytes));
        Info("Snapshot progress: " + std::to_string(meta.progress_value));
        Info("Snapshot played time: " + std::to_string(meta.played_time_ms));
        // Must follow ApplyCloudSave so that the menu reads the restored values. The test is
        // needed because calling an empty std::function throws.
        if (refresh_stats) refresh_stats();
        success();
      });
}

}  // namespace Tandrel
