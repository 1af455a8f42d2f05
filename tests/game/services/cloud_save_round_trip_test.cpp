// Saving a profile through the local services and loading it back into another one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/services/local_game_services.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game/profile/level.h"
#include "game/services/game_services_wrapper.h"
#include "game/services/gpgs_ids.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Tandrel::GameServicesWrapper;

// Owns a temporary directory for as long as the object lives, and removes it with everything in
// it.
class Folder {
 public:
  Folder() {
    // mkdtemp needs the six X at the end and overwrites them in place with a unique name, hence
    // the string of its own and the call on its data.
    std::string pattern = (fs::temp_directory_path() / "quillrun-saves-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec and does not throw, which a
    // destructor must not do.
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<engine::NamedId> Achievements() {
  std::vector<engine::NamedId> out;
  for (const auto& a : Tandrel::kGPGSAchievements)
    out.push_back({std::string(a.id), std::string(a.name)});
  return out;
}

// Member order matters: folder comes first and so is destroyed last, after the services that keep
// their files in it, and the wrapper goes before the provider it uses. Tests often point Level at
// a store local to their body, so TearDown unbinds it before the next test starts.
class CloudSaveRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    // This limits the console only. The log capture still receives Info messages, which several
    // tests count.
    engine::log::SetConsoleLevel(LogLevel::Error);
    Level::UseStore(&saved_profile);
    std::string error;
    engine::LocalGameServicesOptions options{
        folder.File("profile.db"), Achievements(), {}, "bench"};
    services = engine::LocalGameServices::Open(world, options, error);
    ASSERT_TRUE(services) << error;
    wrapper.UseProvider(services.get());
  }
  void TearDown() override { Level::UseStore(nullptr); }

  // Picks snapshot `n` (from 1) on the selection screen.
  void LoadSaved(int n) {
    wrapper.ShowCloudSaveUI();
    // A fatal assertion in a helper ends the helper, not the test that called it. The dialog
    // checks after each call then show that nothing was loaded.
    ASSERT_TRUE(services->SelectionOpen());
    ASSERT_TRUE(world.Ui().Click("SavedGamesSlot" + std::to_string(n)));
  }
  // Gives title and text of the newest dialog. At least one must have been shown, since back() on
  // an empty list is undefined.
  std::pair<std::string, std::string> LastDialog() const { return services->Dialogs().back(); }
  // The record's file is named after the snapshot's title. at() throws if nothing has been saved,
  // so callers save first.
  std::string OnlySnapshotRecord() const {
    const auto list = services->Snapshots();
    return services->SavesFolder() + "/" + list.at(0).metadata.title + ".bin";
  }

  Folder folder;
  engine::World world;
  engine::MemoryPreferenceStore saved_profile;
  std::unique_ptr<engine::LocalGameServices> services;
  GameServicesWrapper wrapper;
  engine::ScopedLogCapture log;
};

// Two profiles are used: one is saved, then Level is switched to a second that gets the load.
// Carried facts must match the first, and the others must keep what the second had.
TEST_F(CloudSaveRoundTrip, CarriedFactsComeBackAndTheRestStayAsTheWipedProfileHadThem) {
  Level::SetTotalXP(25000);
  Level::SetMoney(780);
  Level::SetLevel(7);
  Level::SetTotalTime(3600);
  Level::SetLevelInfo(0, 0, 2);
  Level::SetLevelStars(0, 0, 3);
  Level::SetLevelInfo(0, 1, 1);
  Level::SetLevelInfo(7, 4, 2);
  Level::SetLevelStars(7, 4, 1);
  Level::SetLevelInfo(19, 2, 1);
  Level::SetPurchasedVehicle(3, 1);
  Level::SetPurchasedVehicle(40, 1);  // not carried: only vehicles 0 to 19 are
  Level::SetFbLiked(1);
  Level::SetLastTimeRewardedVideo(1700000000);
  Level::SetVehiclePaint(3, 5);  // not carried
  // An entry is map, level, info and stars. The first level was given info 2 and stars 3; the
  // second got info 1 and no stars, so its last number is 0.
  EXPECT_EQ(GameServicesWrapper::LevelProgressText().substr(0, 16), "0.0.2.3,0.1.1.0,");

  wrapper.CloudSave();
  ASSERT_EQ(LastDialog(),
            std::make_pair(std::string("Save game"), std::string("Game saved successfully!")));

  engine::MemoryPreferenceStore fresh;
  Level::UseStore(&fresh);
  // These two are set before the load to show that it writes over carried facts only and doesn't
  // clear the profile. Paint 2 must survive although the saved profile has 5.
  Level::SetVehiclePaint(3, 2);
  Level::SetMPUsername("Wiped");
  LoadSaved(1);
  EXPECT_EQ(LastDialog(),
            std::make_pair(std::string("Load game"), std::string("Game loaded successfully!")));

  EXPECT_EQ(Level::GetTotalXP(), 25000);
  EXPECT_EQ(Level::GetMoney(), 780);
  EXPECT_EQ(Level::GetLevel(), 7);
  // Total time is not a field of the record; it travels in the snapshot's metadata as
  // milliseconds. 3600 seconds are saved as 3600 * 1000 + 1, and whole seconds taken from 3600001
  // give 3600 again.
  EXPECT_EQ(Level::GetTotalTime(), 3600);  // played time 3600001 ms
  EXPECT_EQ(Level::GetLevelInfo(0, 0), 2);
  EXPECT_EQ(Level::GetLevelStars(0, 0), 3);
  EXPECT_EQ(Level::GetLevelInfo(0, 1), 1);
  EXPECT_EQ(Level::GetLevelInfo(7, 4), 2);
  EXPECT_EQ(Level::GetLevelStars(7, 4), 1);
  EXPECT_EQ(Level::GetLevelInfo(19, 2), 1);
  EXPECT_EQ(Level::GetPurchasedVehicle(3), 1);
  EXPECT_EQ(Level::GetPurchasedVehicle(40), 0);
  EXPECT_EQ(Level::GetFbLiked(), 1);
  EXPECT_EQ(Level::GetLastTimeRewardedVideo(), 1700000000);
  EXPECT_EQ(Level::GetVehiclePaint(3), 2);
  EXPECT_EQ(Level::GetMPUsername(), "Wiped");
  // The expected text comes from the saved profile, so the lambda binds that store for a moment.
  // It restores fresh before returning, which keeps the comparison right whichever argument is
  // evaluated first.
  EXPECT_EQ(GameServicesWrapper::LevelProgressText(), [&] {
    Level::UseStore(&saved_profile);
    std::string text = GameServicesWrapper::LevelProgressText();
    Level::UseStore(&fresh);
    return text;
  }());
  EXPECT_EQ(log.Count(LogLevel::Info, "Snapshot played time: 3600001"), 1);
}

TEST_F(CloudSaveRoundTrip, TheSnapshotHasItsMetadataAndACoverPicture) {
  Level::SetTotalTime(12);
  wrapper.CloudSave();
  const auto list = services->Snapshots();
  ASSERT_EQ(list.size(), 1u);
  const engine::SnapshotMetadata& meta = list[0].metadata;
  EXPECT_EQ(meta.title.rfind("SaveGame_", 0), 0u);
  EXPECT_EQ(meta.description, "Quillrun Save Game");
  // 12 seconds become 12 * 1000 + 1 milliseconds.
  EXPECT_EQ(meta.played_time_ms, 12001);
  EXPECT_EQ(meta.progress_value, 1);
  EXPECT_EQ(meta.device_name, "bench");
  ASSERT_EQ(meta.cover_image_uri.rfind("file://", 0), 0u);
  std::ifstream cover(meta.cover_image_uri.substr(7), std::ios::binary);
  char signature[8] = {};
  cover.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_EQ(log.Count(LogLevel::Info, "meta.Description: Quillrun Save Game"), 1);

  wrapper.CloudSave();  // a second save is a new snapshot
  EXPECT_EQ(services->Snapshots().size(), 2u);
}

// The function gets the whole saved record and returns the bytes that replace it, so a case can
// cut, patch or ignore the original.
struct Tampering {
  const char* name;
  std::function<std::string(const std::string&)> change;  // of the record's bytes
};

// The base is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CloudSaveTampered : public CloudSaveRoundTrip,
                          public testing::WithParamInterface<Tampering> {};

// The record is changed on disk between a normal save and a load into another profile. Comparing
// all entries before and after shows that a refusal comes ahead of the first write, with no part
// of the save applied.
TEST_P(CloudSaveTampered, IsRefusedWithTheReasonAndTheProfileUntouched) {
  Level::SetTotalXP(999);
  wrapper.CloudSave();
  const std::string path = OnlySnapshotRecord();
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    // The inner scope closes the stream, so the changed bytes are on disk before the load reads
    // them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << GetParam().change(bytes);
  }
  engine::MemoryPreferenceStore other;
  Level::UseStore(&other);
  Level::SetTotalXP(5);
  Level::SetLevelInfo(0, 0, 1);
  Level::SetLoggedToGameServices(true);  // the sign-in before the load writes it
  const auto before = other.Entries();
  // Dropping the messages of the save and setup makes the count below cover the load alone.
  log.Clear();
  LoadSaved(1);
  EXPECT_EQ(LastDialog(),
            std::make_pair(std::string("Error load game"),
                           std::string("Failed to load saved game: Error loading data.")));
  EXPECT_EQ(log.Count(LogLevel::Error, "Unable to deserialize data. Exception: "), 1);
  const auto after = other.Entries();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
  }
}

// In these records the length prefix of levels_info takes bytes 16 and 17, and its text starts at
// 18. The prefix 0x7f promises 127 bytes where eight follow; it is a literal of its own because a
// hex escape would swallow the 0 after it. In the zip text, the space at byte 16 reads as length
// 32 with ten bytes left.
INSTANTIATE_TEST_SUITE_P(
    Load, CloudSaveTampered,
    testing::Values(Tampering{"Truncated", [](const std::string& b) { return b.substr(0, 300); }},
                    Tampering{
                        "LengthPastTheData",
                        [](const std::string& b) { return b.substr(0, 16) + "\x7f" + "0.0.1.0,"; }},
                    Tampering{"PrefixLongerThanFiveBytes",
                              [](const std::string& b) {
                                // Six bytes with the high bit set take the place of the two-byte
                                // prefix, so the length never ends within the five bytes allowed.
                                return b.substr(0, 16) + std::string(6, '\x80') + b.substr(18);
                              }},
                    Tampering{"NotARecord",
                              [](const std::string&) {
                                return std::string("PK\x03\x04 a zip file, not a save");
                              }},
                    Tampering{"LevelEntryNotANumber",
                              [](const std::string& b) {
                                std::string c = b;
                                // The length stays right, so the record decodes and is refused
                                // only when its level text is split. The player sees the same
                                // dialog as for broken bytes.
                                c[18 + 4] = 'x';  // "0.0.x.0," in the first level entry
                                return c;
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting nine bytes removes exactly the five flags and the last int, which is still an accepted
// record.
TEST_F(CloudSaveRoundTrip, ARecordWithoutTheTailLoadsSixFieldsAndZeroesTheRest) {
  Level::SetTotalXP(4000);
  Level::SetLevel(4);
  wrapper.CloudSave();
  const std::string path = OnlySnapshotRecord();
  fs::resize_file(path, fs::file_size(path) - 9);

  engine::MemoryPreferenceStore other;
  Level::UseStore(&other);
  // Non-zero values in the receiving profile show that the load really writes zeros for the absent
  // fields and doesn't leave them alone.
  Level::SetHaulmarkInstall(1);
  Level::SetGameRated(1);
  Level::SetLastTimeRewardedVideo(77);
  LoadSaved(1);
  EXPECT_EQ(LastDialog().first, "Load game");
  EXPECT_EQ(Level::GetTotalXP(), 4000);
  EXPECT_EQ(Level::GetLevel(), 4);
  EXPECT_EQ(Level::GetHaulmarkInstall(), 0);
  EXPECT_EQ(Level::GetGameRated(), 0);
  EXPECT_EQ(Level::GetLastTimeRewardedVideo(), 0);
}

// The New button leads to the same save as CloudSave, with a dialog and one snapshot as the
// result.
TEST_F(CloudSaveRoundTrip, ChoosingNewOnTheSelectionScreenSaves) {
  wrapper.ShowCloudSaveUI();
  ASSERT_TRUE(world.Ui().Click("SavedGamesNew"));
  EXPECT_EQ(LastDialog().first, "Save game");
  EXPECT_EQ(services->Snapshots().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "User chose to create the Snapshot"), 1);
}

// Two runs of the game are played over one SQLite file, which an in-memory store could not do. The
// unlocked list is kept under the player's id, so it helps only if the second run signs in as the
// same player.
TEST(AchievementCache, TheListPerPlayerSurvivesARestart) {
  engine::log::SetConsoleLevel(LogLevel::Error);
  Folder folder;
  const std::string profile = folder.File("profile.db");
  const std::string id(Tandrel::GPGSIds::achievement_junior_driver_1000_xp);
  std::string player_id;
  int requests_first_run = 0;
  {
    auto opened = engine::SqlitePreferenceStore::Open(profile);
    ASSERT_TRUE(opened.store) << opened.reason;
    Level::UseStore(opened.store.get());
    engine::World world;
    std::string error;
    auto services =
        engine::LocalGameServices::Open(world, {profile, Achievements(), {}, {}}, error);
    ASSERT_TRUE(services) << error;
    GameServicesWrapper wrapper(services.get());
    wrapper.Login();
    wrapper.UnlockAchievement(id);
    // The id and the request count are copied out, because the services that hold them are gone
    // when the block ends.
    player_id = services->Player()->id;
    requests_first_run = services->UnlockRequests();
    // Level must let go of the store before the block destroys it; the same holds at the end of
    // the second run.
    Level::UseStore(nullptr);
  }
  EXPECT_EQ(requests_first_run, 1);
  auto opened = engine::SqlitePreferenceStore::Open(profile);
  ASSERT_TRUE(opened.store) << opened.reason;
  Level::UseStore(opened.store.get());
  // Read before any sign-in of the second run, so the list can only have come from the file.
  EXPECT_EQ(Level::GetAchievementList(player_id), std::vector<std::string>{id});
  engine::World world;
  std::string error;
  auto services = engine::LocalGameServices::Open(world, {profile, Achievements(), {}, {}}, error);
  ASSERT_TRUE(services) << error;
  GameServicesWrapper wrapper(services.get());
  wrapper.Initialize();  // signed in last time: signs in again by itself
  ASSERT_TRUE(wrapper.IsLoggedIn());
  EXPECT_EQ(services->Player()->id, player_id);
  wrapper.UnlockAchievement(id);
  // These services are new and count from zero. No request means that the wrapper found the
  // achievement in the stored list and didn't ask again.
  EXPECT_EQ(services->UnlockRequests(), 0);
  Level::UseStore(nullptr);
}

}  // namespace
