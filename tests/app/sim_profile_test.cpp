// The profile commands of quillrun-sim, run as a player or a script would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"

namespace {

const std::string kSim = QUILLRUN_SIM_PATH;

ProgramResult Sim(const std::vector<std::string>& args) { return RunProgram(kSim, args); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares whole lines, because a plain search would accept too much: "level\t1" would also be
// found inside "level\t12".
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

// The file does not exist yet, so every value shown is a default. Here --profile follows the
// command, while the tests below put it first; both orders have to work.
TEST(SimProfile, ShowListsDefaultsOfAFreshProfile) {
  TempDir dir;
  const ProgramResult r = Sim({"profile", "show", "--profile", dir.File("p.db")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* line : {"money\t0", "level\t1", "gametime\t12.0", "licenseplatetxt\tPLAYER",
                           "mpusername\tPlayer", "vehiclepaint12\t-1", "levelinfo32\t0",
                           "gameplayresolution\t2", "espon\t1"})
    EXPECT_TRUE(HasLine(r.out, line)) << line;
}

// Each call is a process of its own, so a value can only reach the next call through the file. The
// three keys cover a whole number, a fraction and a text with a space.
TEST(SimProfile, SetIsKeptAcrossRunsAndGetReadsIt) {
  TempDir dir;
  const std::string p = dir.File("p.db");
  ASSERT_EQ(Sim({"--profile", p, "profile", "set", "levelinfo32", "2"}).exit_code, 0);
  ASSERT_EQ(Sim({"--profile", p, "profile", "set", "gamevolume", "0.5"}).exit_code, 0);
  ASSERT_EQ(Sim({"--profile", p, "profile", "set", "licenseplatetxt", "QR 123"}).exit_code, 0);
  EXPECT_EQ(Sim({"--profile", p, "profile", "get", "levelinfo32"}).out, "2\n");
  EXPECT_EQ(Sim({"--profile", p, "profile", "get", "gamevolume"}).out, "0.5\n");
  const ProgramResult show = Sim({"--profile", p, "profile", "show"});
  EXPECT_TRUE(HasLine(show.out, "licenseplatetxt\tQR 123"));
}

// The first set gives money a known value, and the last line shows that no refused call changed
// it. For a whole-number key, a word, a fraction and 99999999999, which is beyond 32 bits, must
// all be refused. An unknown key is refused for get as well as for set.
TEST(SimProfile, BadValuesAndKeysAreRefusedAndNothingIsWritten) {
  TempDir dir;
  const std::string p = dir.File("p.db");
  ASSERT_EQ(Sim({"--profile", p, "profile", "set", "money", "100"}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"profile", "set", "money", "lots"}, "money"},
      {{"profile", "set", "money", "1.5"}, "money"},
      {{"profile", "set", "money", "99999999999"}, "money"},
      {{"profile", "set", "gamevolume", "loud"}, "gamevolume"},
      {{"profile", "set", "nosuchkey", "1"}, "unknown key: nosuchkey"},
      {{"profile", "get", "nosuchkey"}, "unknown key: nosuchkey"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--profile", p};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = Sim(args);
    EXPECT_EQ(r.exit_code, 2) << c.args[2];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Sim({"--profile", p, "profile", "get", "money"}).out, "100\n");
}

// A damaged file must not stop the player: the command succeeds with the default 0, and stderr
// names the file.
TEST(SimProfile, ADamagedFileIsMovedAsideAndAFreshProfileStarts) {
  TempDir dir;
  const std::string p = dir.File("profile.db");
  {
    std::ofstream out(p);
    out << "this is not a database";
  }
  const ProgramResult r = Sim({"--profile", p, "profile", "get", "money"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "0\n");
  EXPECT_NE(r.err.find(p), std::string::npos) << r.err;
  bool kept = false;
  // Only the start of the new name is fixed, so the folder is searched for it. The content is
  // compared too, since the old bytes must survive the move.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("profile.db.damaged", 0) == 0)
      kept = ReadFile(entry.path().string()) == "this is not a database";
  EXPECT_TRUE(kept);
}

// This exits with 1, not the 2 used for refused values and keys, and the missing folder must not
// be created on the way.
TEST(SimProfile, AMissingFolderIsAnErrorNamingIt) {
  TempDir dir;
  const ProgramResult r = Sim({"--profile", dir.File("missing/p.db"), "profile", "show"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(dir.File("missing")), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

// Pointing XDG_DATA_HOME at the temp folder also keeps the test away from the real profile of
// whoever runs it. Unlike a folder named with --profile, the quillrun folder below it is created
// when missing.
TEST(SimProfile, TheDefaultProfileLivesUnderXdgDataHome) {
  TempDir dir;
  const ProgramResult r = RunProgram(kSim, {"profile", "set", "money", "7"},
                                     {{"XDG_DATA_HOME", dir.path()}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("quillrun/profile.db")));
}

// Only fixed pieces of the output are searched for, so the speeds and gears printed may vary.
TEST(GameDemo, RunsHeadlessAndSaysSo) {
  TempDir dir;
  const ProgramResult r =
      RunProgram(QUILLRUN_GAME_PATH, {"--profile", dir.File("p.db"), "--seconds", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("headless demo"), std::string::npos);
  EXPECT_NE(r.out.find("SAN FRANCISCO"), std::string::npos);
  EXPECT_NE(r.out.find("demo drive: Scola Hatch"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("km/h  gear"), std::string::npos) << r.out;
}

}  // namespace
