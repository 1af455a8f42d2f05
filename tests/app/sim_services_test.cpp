// quillrun-sim services, run as a player or a script would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"

namespace {

// Runs the simulator program once per step and checks its exit code and printed text. The steps
// share no memory, so a value, saved game or submitted score reaches a later step only through
// what an earlier run left under the same profile path. Each test therefore makes its own
// temporary directory and keeps to one profile in it.
const std::string kSim = QUILLRUN_SIM_PATH;

ProgramResult Sim(std::vector<std::string> args, const std::string& profile) {
  args.push_back("--profile");
  args.push_back(profile);
  return RunProgram(kSim, args);
}

// Drops the exit code, so a failed read shows only as text that does not match. The output keeps
// its newline, hence "2500\n" in the checks.
std::string Get(const std::string& key, const std::string& profile) {
  return Sim({"profile", "get", key}, profile).out;
}

TEST(SimServices, SaveListAndLoadBringTheProfileBack) {
  TempDir dir;
  const std::string p = dir.File("p.db");
  ASSERT_EQ(Sim({"profile", "set", "xppoints", "2500"}, p).exit_code, 0);
  ASSERT_EQ(Sim({"profile", "set", "levelinfo31", "2"}, p).exit_code, 0);
  ProgramResult r = Sim({"services", "save"}, p);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Save game: Game saved successfully!\n");

  r = Sim({"services", "saves"}, p);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // With position 0, rfind can match only at the very start, so the first saved game must be
  // numbered 1, the number load takes below.
  EXPECT_EQ(r.out.rfind("1\tSaveGame_", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Quillrun Save Game\tplayed 1 ms\tprogress 1\tfile://"), std::string::npos)
      << r.out;

  // Overwrites both values after saving; without this the final checks would pass even if load
  // restored nothing.
  ASSERT_EQ(Sim({"profile", "set", "xppoints", "7"}, p).exit_code, 0);
  ASSERT_EQ(Sim({"profile", "set", "levelinfo31", "0"}, p).exit_code, 0);
  r = Sim({"services", "load", "1"}, p);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Load game: Game loaded successfully!\n");
  EXPECT_EQ(Get("xppoints", p), "2500\n");
  EXPECT_EQ(Get("levelinfo31", p), "2\n");
}

TEST(SimServices, ATamperedSaveIsRefusedAndTheProfileKept) {
  TempDir dir;
  const std::string p = dir.File("p.db");
  ASSERT_EQ(Sim({"services", "save"}, p).exit_code, 0);
  // The saves sit in a directory named after the profile, p-saves for p.db. Cutting each .bin to
  // 40 bytes leaves its length prefix claiming more than remains: 850 promised, 22 left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("p-saves")))
    if (entry.path().extension() == ".bin") std::filesystem::resize_file(entry.path(), 40);
  ASSERT_EQ(Sim({"profile", "set", "xppoints", "7"}, p).exit_code, 0);
  const ProgramResult r = Sim({"services", "load", "1"}, p);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Error load game: Failed to load saved game: Error loading data.\n");
  EXPECT_NE(r.err.find("its length prefix says 850 bytes but only 22 bytes follow"),
            std::string::npos)
      << r.err;
  // The 7 was set after the save, so it shows the refused load wrote nothing over it.
  EXPECT_EQ(Get("xppoints", p), "7\n");
}

TEST(SimServices, ANumberPastTheListIsNamed) {
  TempDir dir;
  const ProgramResult r = Sim({"services", "load", "2"}, dir.File("p.db"));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("there is no saved game 2; there are 0"), std::string::npos) << r.err;
}

TEST(SimServices, TheScreensListTheAchievementsAndTheSubmittedScores) {
  TempDir dir;
  const std::string p = dir.File("p.db");
  ASSERT_EQ(Sim({"profile", "set", "xppoints", "1500"}, p).exit_code, 0);
  ASSERT_EQ(Sim({"profile", "set", "totaltime", "119"}, p).exit_code, 0);
  ProgramResult r = Sim({"services", "achievements"}, p);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("[ ] Junior driver (1000 XP)\n"), std::string::npos) << r.out;
  r = Sim({"services", "leaderboards"}, p);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each sign-in submitted once: the achievements run and this one.
  EXPECT_NE(r.out.find("Top XP: 1500 (2 submitted)\n"), std::string::npos) << r.out;
  // 119 seconds make one whole minute; the remaining 59 are dropped, not rounded up to 2.
  EXPECT_NE(r.out.find("Top playtime (minutes): 1 (2 submitted)\n"), std::string::npos) << r.out;
}

}  // namespace
