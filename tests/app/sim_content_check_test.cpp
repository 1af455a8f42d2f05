// `quillrun-sim content check` run as a map author or the CI would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/data_paths.h"
#include "data/test_map_folder.h"
#include "run_program.h"

namespace {

const std::string kSim = QUILLRUN_SIM_PATH;

TEST(SimContentCheck, CommittedMapsAreCleanAndABrokenCopyIsNamed) {
  const ProgramResult clean = RunProgram(kSim, {"content", "check"});
  EXPECT_EQ(clean.exit_code, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.out, "");

  // A copy of the data folder with one map whose finish lies off the roads.
  TempDir dir;
  std::filesystem::create_directories(dir.File("maps"));
  std::ifstream in(test_data::TestMapFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json map = nlohmann::json::parse(text.str());
  map["levels"][2]["finish"]["at"] = {60, 100};
  std::ofstream(dir.File("maps/broken.json")) << map.dump(1);

  for (const auto& how : {std::string("flag"), std::string("env")}) {
    const ProgramResult broken =
        how == "flag" ? RunProgram(kSim, {"content", "check", "--data-dir", dir.path()})
                      : RunProgram(kSim, {"content", "check", "--map", "0"},
                                   {{"QUILLRUN_DATA_DIR", dir.path()}});
    EXPECT_EQ(broken.exit_code, 1) << how << broken.err;
    EXPECT_NE(broken.out.find("broken.json: levels[2].finish: lies off the roads"), std::string::npos)
        << how << broken.out;
  }

  // Not JSON at all: refused with its message, no crash.
  std::ofstream(dir.File("maps/broken.json")) << "{\"id\": 0, \"roads\": [";
  const ProgramResult garbage = RunProgram(kSim, {"content", "check", "--data-dir", dir.path()});
  EXPECT_EQ(garbage.exit_code, 1);
  EXPECT_NE(garbage.out.find("broken.json: "), std::string::npos) << garbage.out;
}

}  // namespace
