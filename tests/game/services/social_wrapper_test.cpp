// The social wrapper over the local provider: log-in before a link share, what each
// answer shows the player, and when the success callback runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/social_local.h"
#include "game/services/social_wrapper.h"
#include "platform/log.h"

namespace {

using engine::LocalSocial;
using Tandrel::SocialWrapper;

// Gives each test a local provider with the wrapper on top, working in a temp folder named after
// the running test, so files left by one test cannot count in another. Tests set the provider's
// options to pick an answer, call the wrapper, then read what the provider recorded. The members
// build on one another in order: the folder must come before the provider, and the provider before
// the wrapper.
class Social : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("quillrun-social-" + std::string(::testing::UnitTest::GetInstance()
                                                                       ->current_test_info()
                                                                       ->name()));
  LocalSocial sdk{folder.string()};
  SocialWrapper social{sdk};
  // Also copes with a plain file at this path, which the last test leaves there, and with no path
  // at all.
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Gives "title/text" of the newest dialog, or an empty string when none was shown.
  std::string LastDialog() const {
    return sdk.Dialogs().empty() ? "" : sdk.Dialogs().back().title + "/" + sdk.Dialogs().back().text;
  }
};

TEST_F(Social, ShareWhileLoggedOutLogsInFirstThenSharesAndPays) {
  int paid = 0;
  social.ShareFB([&] { ++paid; });
  EXPECT_EQ(sdk.LoginCount(), 1);
  EXPECT_EQ(sdk.LastPermissions(), (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_EQ(LastDialog(), "Facebook Share/Shared on Facebook complete!");
  EXPECT_EQ(paid, 1);
  ASSERT_EQ(sdk.WrittenFiles().size(), 1u);
  // An empty callback must be accepted too: this share succeeds with nothing to call.
  social.ShareFB({});
  EXPECT_EQ(sdk.LoginCount(), 1);  // already logged in
}

TEST_F(Social, EachShareAnswerShowsItsDialogAndOnlySuccessPays) {
  const struct {
    LocalSocial::ShareOutcome outcome;
    const char* dialog;
    int paid;
  } cases[] = {
      {LocalSocial::ShareOutcome::Written, "Facebook Share/Shared on Facebook complete!", 1},
      {LocalSocial::ShareOutcome::Cancelled, "Facebook Share/User canceled share", 0},
      {LocalSocial::ShareOutcome::Error, "Facebook Share/Error sharing on Facebook: the network refused", 0}};
  // All cases share one provider, so dialogs pile up and only the newest is compared; the count
  // starts again at 0 for each case.
  for (const auto& c : cases) {
    sdk.options.share = c.outcome;
    int paid = 0;
    social.ShareFB([&] { ++paid; });
    EXPECT_EQ(LastDialog(), c.dialog);
    EXPECT_EQ(paid, c.paid) << c.dialog;
  }
}

TEST_F(Social, AFailedLogInSharesNothingAndShowsNothing) {
  const struct {
    LocalSocial::LoginOutcome outcome;
    const char* reason;
  } cases[] = {{LocalSocial::LoginOutcome::Cancelled, "Facebook login: User cancelled"},
               {LocalSocial::LoginOutcome::Error, "Facebook login: the network refused"},
               {LocalSocial::LoginOutcome::NoAnswer, "Facebook login: Null response"},
               {LocalSocial::LoginOutcome::EmptyAnswer, "Facebook login: Empty response"},
               {LocalSocial::LoginOutcome::EmptyToken, "Facebook login: Empty token"}};
  for (const auto& c : cases) {
    sdk.options.login = c.outcome;
    int paid = 0;
    social.ShareFB([&] { ++paid; });
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(sdk.Dialogs().empty()) << c.reason;
    std::string failed;
    // The share above gives no reason to its caller, so a direct log-in with the same outcome
    // fetches it.
    social.Login({}, [&](const std::string& why) { failed = why; });
    EXPECT_EQ(failed, c.reason);
  }
  EXPECT_TRUE(sdk.WrittenFiles().empty());
}

TEST_F(Social, InitialiseOnAnInitialisedProviderCompletesAtOnceAFailureIsPassedOn) {
  int done = 0;
  social.Initialize([&] { ++done; });
  social.Initialize([&] { ++done; });
  EXPECT_EQ(done, 2);
  EXPECT_EQ(sdk.InitCount(), 1);

  // A fresh provider is needed, as the fixture's is already initialised and would complete at
  // once.
  LocalSocial broken{folder.string()};
  broken.options.init_throws = true;
  SocialWrapper wrapper{broken};
  // Must exist before the call whose error it is to catch.
  engine::ScopedLogCapture log;
  std::string why;
  wrapper.Initialize({}, [&](const std::string& text) { why = text; });
  EXPECT_EQ(why, "the network refused");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Facebook failed to initialize the network refused"), 1);
}

TEST_F(Social, NativeSharesLockTheInputAndReportTheirResult) {
  int paid = 0;
  social.ShareInstagram([&] { ++paid; });
  EXPECT_EQ(LastDialog(), "Result/Sharing Completed.");
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(sdk.InputLocked());  // the result released it
  // A file now takes the folder's name, so no shares folder can be created under it. The old
  // folder has to go first, since a directory cannot be opened for writing.
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  social.ShareScreenshotOnFacebook(Tandrel::InstStoryImage());
  // Compares only the start of the text; what follows the prefix is left open.
  EXPECT_EQ(LastDialog().rfind("Result/Failed to share: cannot make the shares folder", 0), 0u)
      << LastDialog();
}

}  // namespace
