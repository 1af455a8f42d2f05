/*
 * Drives the game services wrapper against a fake provider that answers inside each call, so a
 * whole chain of sign-in, follow-up steps and dialogs is over when the wrapper's method returns. A
 * test sets the fake's answers first, calls the wrapper, then reads the fake's counters, the
 * captured log and the player profile. The profile sits in a memory store that the fixture puts in
 * place for the length of one test.
 */
#include "game/services/game_services_wrapper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/services/gpgs_ids.h"
#include "platform/log.h"

namespace {

using engine::LogLevel;
using engine::ScopedLogCapture;
using engine::ServiceResult;
using Tandrel::GameServicesWrapper;

// A service that answers at once as told and counts what it was asked.
class FakeServices final : public engine::GameServices {
 public:
  // An empty optional plays the null result, which the wrapper reports differently from a result
  // whose ok is false.
  std::optional<ServiceResult> sign_in_result = ServiceResult{true, {}};
  std::optional<ServiceResult> sign_out_result = ServiceResult{true, {}};
  bool throw_on_submit = false;
  bool signed_in = false;
  std::vector<engine::AchievementInfo> service_achievements;
  std::vector<std::string> unlock_requests;
  std::vector<std::pair<std::string, std::int64_t>> scores;
  std::vector<std::pair<std::string, std::string>> dialogs;
  int sign_ins = 0, achievement_screens = 0, board_screens = 0, locks = 0, unlocks = 0;
  std::string last_board;

  void SignIn(engine::ResultCallback done) override {
    ++sign_ins;
    // Set before the callback, so that code run from it already finds a signed-in player.
    if (sign_in_result && sign_in_result->ok) signed_in = true;
    done(sign_in_result);
  }
  void SignOut(engine::ResultCallback done) override {
    // Happens whatever sign_out_result says, so even a reported failure leaves the fake signed
    // out.
    signed_in = false;
    done(sign_out_result);
  }
  bool IsSignedIn() const override { return signed_in; }
  std::optional<engine::GamePlayer> Player() const override {
    // There is a player only while signed in, so the id that keys the achievement list is missing
    // before that.
    if (!signed_in) return std::nullopt;
    return engine::GamePlayer{"p1", "ally", "Ally Player"};
  }
  void ShowAchievementsUI(engine::ResultCallback done) override {
    ++achievement_screens;
    done(ServiceResult{true, {}});
  }
  void UnlockAchievement(const std::string& id, engine::ResultCallback done) override {
    unlock_requests.push_back(id);
    // The reply text is JSON with the id, as in {"id":"a1"}; a test looks for it in the log line.
    done(ServiceResult{true, "{\"id\":\"" + id + "\"}"});
  }
  void LoadAchievements(std::function<void(engine::AchievementsLoad)> done) override {
    done(engine::AchievementsLoad{true, {}, service_achievements});
  }
  void ShowLeaderboardUI(const std::string& board_id, engine::ResultCallback done) override {
    ++board_screens;
    last_board = board_id;
    done(ServiceResult{true, "{}"});
  }
  void SubmitScore(const std::string& board_id, std::int64_t score, std::int64_t,
                   std::function<void(bool)> done) override {
    // Throws before anything is recorded and without calling done, so a failed submission leaves
    // no score behind.
    if (throw_on_submit) throw std::runtime_error("board offline");
    scores.emplace_back(board_id, score);
    done(true);
  }
  void OpenSnapshot(const std::string&, bool, engine::SnapshotConflictPolicy,
                    std::function<void(engine::SnapshotOpen)> done) override {
    // Saved games fail in this fake at every step, which is what the save and load failure test
    // builds on.
    done(engine::SnapshotOpen{false, "no saves here", nullptr});
  }
  void CommitAndClose(std::shared_ptr<engine::SavedGameSnapshot>, engine::SnapshotMetadataChange,
                      std::function<void(engine::SnapshotCommit)> done) override {
    done(engine::SnapshotCommit{false, "no saves here", {}});
  }
  void ShowSelectSavedGameUI(const std::string&,
                             std::function<void(engine::SnapshotSelection)> done) override {
    done(engine::SnapshotSelection{engine::SnapshotChoice::Failed, "closed", {}});
  }
  void ShowDialog(const std::string& title, const std::string& text) override {
    dialogs.emplace_back(title, text);
  }
  void TakeScreenshot(int, std::function<void(std::optional<engine::RgbImage>)> done) override {
    done(std::nullopt);
  }
  // Locks and unlocks are counted apart, so a test can tell whether each lock was given back.
  void LockInput() override { ++locks; }
  void UnlockInput() override { ++unlocks; }
  std::string PlatformName() const override { return "Linux"; }
};

// Members are built in this order and destroyed in reverse: services must come before the wrapper,
// which is given its address. The log capture starts last and covers the test body.
class WrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetConsoleLevel(LogLevel::Error);
    Level::UseStore(&store);
  }
  // Runs before the members are destroyed, so the profile lets go of the store while it still
  // exists.
  void TearDown() override { Level::UseStore(nullptr); }

  engine::MemoryPreferenceStore store;
  FakeServices services;
  GameServicesWrapper wrapper{&services};
  ScopedLogCapture log;
};

TEST_F(WrapperTest, SignInRemembersThePlayerAndSubmitsTheScoresOnce) {
  wrapper.Login();
  EXPECT_TRUE(Level::GetLoggedToGameServices());
  EXPECT_EQ(log.Count(LogLevel::Info, "Player logged in game services: p1 ally Ally Player"), 1);
  // One score for each of the three boards: XP, playtime and driven distance.
  EXPECT_EQ(services.scores.size(), 3u);
  EXPECT_EQ(services.unlocks, services.locks);

  wrapper.Login();  // already signed in: the after-sign-in steps run again, no new request
  EXPECT_EQ(log.Count(LogLevel::Info, "Game services already logged in."), 1);
  // Still 1 after two Login calls, as the second found the player signed in.
  EXPECT_EQ(services.sign_ins, 1);
}

// One way for a sign-in to fail: name becomes the end of the test's name, so it must be letters
// and digits, and line is the exact warning expected.
struct FailedSignIn {
  const char* name;
  std::optional<ServiceResult> result;
  const char* line;
};

class WrapperSignInFails : public WrapperTest, public testing::WithParamInterface<FailedSignIn> {};

TEST_P(WrapperSignInFails, ResetsTheStateAndForgetsTheLogin) {
  // Starts from a remembered login, as the later check for false would otherwise prove nothing.
  Level::SetLoggedToGameServices(true);
  services.sign_in_result = GetParam().result;
  // Asked for while signed out, so it first tries to sign in and has a screen waiting when that
  // fails.
  wrapper.ShowAchievements();
  EXPECT_FALSE(Level::GetLoggedToGameServices());
  EXPECT_EQ(log.Count(LogLevel::Warning, GetParam().line), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Player failed to login in game services. State reset."), 1);
  // The failure path must also give input back, or the player would be left with a locked screen.
  EXPECT_EQ(services.unlocks, 1);
  // The pending screen was reset with the rest: a later sign-in shows nothing.
  services.sign_in_result = ServiceResult{true, {}};
  wrapper.Login();
  EXPECT_EQ(services.achievement_screens, 0);
}

INSTANTIATE_TEST_SUITE_P(Login, WrapperSignInFails,
                         testing::Values(FailedSignIn{"Missing", std::nullopt,
                                                      "Failed to login. Null result."},
                                         FailedSignIn{"Failed", ServiceResult{false, "no network"},
                                                      "Failed to login: no network"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WrapperTest, AScreenAskedForWhileSignedOutOpensAfterTheSignIn) {
  wrapper.ShowLeaderboards(std::string(Tandrel::GPGSIds::leaderboard_top_xp));
  // The fake answers at once, so the sign-in and the waiting board are both done when the call
  // returns.
  EXPECT_EQ(services.board_screens, 1);
  EXPECT_EQ(services.last_board, Tandrel::GPGSIds::leaderboard_top_xp);
  wrapper.ShowAchievements();
  EXPECT_EQ(services.achievement_screens, 1);
  // One sign-in serves both screens; the second request found the player signed in.
  EXPECT_EQ(services.sign_ins, 1);
}

TEST_F(WrapperTest, AnAchievementIsRequestedOncePerPlayer) {
  wrapper.UnlockAchievement("a1");  // signed out: nothing sent, nothing remembered
  EXPECT_TRUE(services.unlock_requests.empty());
  wrapper.Login();
  // The request made while signed out is dropped, not queued for the next sign-in.
  EXPECT_TRUE(services.unlock_requests.empty());

  wrapper.UnlockAchievement("a1");
  wrapper.UnlockAchievement("a1");
  // The second call sends nothing, because the id is already in the list kept for p1.
  EXPECT_EQ(services.unlock_requests, std::vector<std::string>{"a1"});
  EXPECT_EQ(Level::GetAchievementList("p1"), std::vector<std::string>{"a1"});
  EXPECT_EQ(log.Count(LogLevel::Info, "Achievement unlocked! {\"id\":\"a1\"}"), 1);
}

TEST_F(WrapperTest, TheListIsTheStoredOnePlusTheServicesUnlockedStandardOnes) {
  Level::SetAchievementList("p1", {"stored"});
  // Of these four, "locked" is left out for the 1 in its third field and "counted" for the 1 in
  // its fourth. "stored" is already in the profile and is not added twice, so only "open" joins
  // the list.
  services.service_achievements = {
      {"stored", "", 0, 0}, {"open", "", 0, 0}, {"locked", "", 1, 0}, {"counted", "", 0, 1}};
  wrapper.Login();
  EXPECT_EQ(wrapper.AchievementIds(), (std::vector<std::string>{"stored", "open"}));
  wrapper.Login();  // every sign-in rebuilds the list; it does not grow
  EXPECT_EQ(Level::GetAchievementList("p1"), (std::vector<std::string>{"stored", "open"}));
  wrapper.UnlockAchievement("open");
  wrapper.UnlockAchievement("locked");
  // "open" came into the list from the service, so it counts as already unlocked and only "locked"
  // is sent.
  EXPECT_EQ(services.unlock_requests, std::vector<std::string>{"locked"});
}

TEST_F(WrapperTest, SubmitWhileSignedOutSignsInSubmitsOnceConfirmsAndCallsBack) {
  Level::SetTotalXP(4321);
  // Playtime goes out in whole minutes, rounded down: 119 seconds become 1.
  Level::SetTotalTime(119);
  // Distance goes out as a whole number, and 12.5 becomes 13.
  Level::SetTotalDistance(12.5f);
  int completed = 0;
  wrapper.SubmitLeaderboards([&] { ++completed; }, true);
  const std::vector<std::pair<std::string, std::int64_t>> expected{
      {std::string(Tandrel::GPGSIds::leaderboard_top_xp), 4321},
      {std::string(Tandrel::GPGSIds::leaderboard_top_playtime), 1},
      {std::string(Tandrel::GPGSIds::leaderboard_top_driven_distance), 13}};
  // A sign-in normally submits scores by itself. Exactly three entries show that the sign-in
  // started by this call does not add a second set.
  EXPECT_EQ(services.scores, expected);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "totalXP: 4321, totalMinutesPlaytime: 1, totalDistance: 13"),
            1);
  EXPECT_EQ(log.Count(LogLevel::Info, "All scores sent successfully."), 1);
  // The true passed above asks for this confirmation.
  ASSERT_EQ(services.dialogs.size(), 1u);
  EXPECT_EQ(services.dialogs[0],
            std::make_pair(std::string("Leaderboards"), std::string("Scores sent")));

  // The next ordinary sign-in submits again.
  wrapper.Logout();
  wrapper.Login();
  // Three from the first submission and three from this sign-in, so skipping the sign-in's own
  // submission lasted for one time only.
  EXPECT_EQ(services.scores.size(), 6u);
}

TEST_F(WrapperTest, AFailingSubmissionIsLoggedAndShown) {
  wrapper.Login();
  // Set after Login, whose own submission must succeed; otherwise there would be two error lines
  // and two dialogs.
  services.throw_on_submit = true;
  wrapper.SubmitLeaderboards({}, false);
  EXPECT_EQ(log.Count(LogLevel::Error, "Error sending scores: board offline"), 1);
  ASSERT_EQ(services.dialogs.size(), 1u);
  // The dialog appears although false was passed: that argument does not silence failures.
  EXPECT_EQ(services.dialogs[0].second, "Failed to send scores: board offline");
}

TEST_F(WrapperTest, SignOutReportsEachResultInTheDialog) {
  struct Case {
    std::optional<ServiceResult> result;
    const char* text;
    const char* line;
  };
  for (const Case& c :
       {Case{ServiceResult{true, {}}, "Sign out completed successfully.",
             "Singed out google play services!"},
        Case{std::nullopt, "Failed to sign out.", "Failed to sing out. Null result."},
        Case{ServiceResult{false, "busy"}, "Failed to sign out: busy",
             "Failed to sing out: busy"}}) {
    // Dialogs and log are emptied for each case, so the counts of one below belong to this case
    // alone.
    services.dialogs.clear();
    log.Clear();
    // LogInOut signs out only a player who is signed in, and the case before left the player
    // signed out.
    wrapper.Login();
    services.sign_out_result = c.result;
    wrapper.LogInOut();
    // The remembered login is cleared for all three results, the failed ones too.
    EXPECT_FALSE(Level::GetLoggedToGameServices());
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].first, "Game services");
    EXPECT_EQ(services.dialogs[0].second, c.text);
    // The success line and the failure lines may be logged at different levels, so both counts are
    // added and must come to one.
    EXPECT_EQ(log.Count(LogLevel::Info, c.line) + log.Count(LogLevel::Warning, c.line), 1)
        << c.line;
  }
}

TEST_F(WrapperTest, InitializeSignsInOnlyAPlayerWhoWasSignedIn) {
  wrapper.Initialize();
  // With no remembered login, start-up must not bring up a sign-in by itself.
  EXPECT_EQ(services.sign_ins, 0);
  Level::SetLoggedToGameServices(true);
  wrapper.Initialize();
  EXPECT_EQ(services.sign_ins, 1);
  // Logged on both calls, whether or not a sign-in follows.
  EXPECT_EQ(log.Count(LogLevel::Info, "Initialize GameServicesWrapper"), 2);
}

TEST_F(WrapperTest, WithoutAProviderEveryRequestFailsCleanly) {
  // Built with no provider at all; each request has to end without using one.
  GameServicesWrapper alone;
  alone.CloudSave();
  alone.ShowCloudSaveUI();
  alone.UnlockAchievement("a1");
  EXPECT_FALSE(alone.IsLoggedIn());
  // Three requests leave only two of these lines, so one of them ends without reporting a login
  // error.
  EXPECT_EQ(log.Count(LogLevel::Error, "Error login game services: no game services provider"), 2);
}

TEST_F(WrapperTest, SaveAndLoadFailuresReachTheDialog) {
  // Both calls begin from a signed-out player, and each failure must give exactly one dialog with
  // the provider's reason in it.
  wrapper.CloudSave();
  wrapper.ShowCloudSaveUI();
  ASSERT_EQ(services.dialogs.size(), 2u);
  EXPECT_EQ(services.dialogs[0], std::make_pair(std::string("Error save game"),
                                                std::string("Failed to save game: no saves here")));
  EXPECT_EQ(services.dialogs[1], std::make_pair(std::string("Error load game"),
                                                std::string("Failed to load saved game: closed")));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Open Snapshots Failed: no saves here"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Snapshots UI Failed: closed"), 1);
}

}  // namespace
