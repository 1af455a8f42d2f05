// quillrun-sim vehicle-test on the catalogue's own vehicles: the figures a player feels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_program.h"

namespace {

// Runs the simulator's vehicle test by vehicle id and holds the reported figures to ranges, not
// exact values, so small changes in the physics do not break them. Drive returns the parsed JSON;
// a failed exit is recorded there but does not stop the caller, so callers check for a discarded
// value before reading any figure.
nlohmann::json Drive(int id) {
  const ProgramResult r =
      RunProgram(QUILLRUN_SIM_PATH, {"vehicle-test", "--vehicle", std::to_string(id), "--json"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The false turns parse exceptions off: output that is not JSON comes back as a discarded value.
  return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(SimVehicleTest, TheHatchbackDrivesLikeAHatchback) {
  const nlohmann::json j = Drive(0);  // 100 kW, 1200 kg
  ASSERT_FALSE(j.is_discarded());
  EXPECT_GE(j["zero_to_100_s"].get<double>(), 9.0);
  EXPECT_LE(j["zero_to_100_s"].get<double>(), 12.0);
  EXPECT_NEAR(j["top_speed_kmh"].get<double>(), 190.0, 15.0);
  EXPECT_GE(j["braking_100_m"].get<double>(), 35.0);
  EXPECT_LE(j["braking_100_m"].get<double>(), 45.0);
  // From neutral into first, then up through the gears in order.
  const auto& changes = j["gear_changes"];
  // Must stop the test when short, because the loop below reads entries 1 to 3 and indexing past
  // the end of a const array is undefined.
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0]["from"], 1);
  EXPECT_EQ(changes[0]["to"], 2);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(changes[i]["to"].get<int>(), changes[i]["from"].get<int>() + 1);
  for (const auto& c : changes) EXPECT_TRUE(c.contains("t"));
}

TEST(SimVehicleTest, FourHundredKilowattsIsUnderFiveSeconds) {
  const nlohmann::json j = Drive(3);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_LT(j["zero_to_100_s"].get<double>(), 5.0);
  // The lower bound catches a car that gains speed implausibly fast, which the upper one would let
  // through.
  EXPECT_GT(j["zero_to_100_s"].get<double>(), 2.0);
  EXPECT_LE(j["braking_100_m"].get<double>(), 45.0);
}

TEST(SimVehicleTest, AnUnknownVehicleIsRefused) {
  const ProgramResult r = RunProgram(QUILLRUN_SIM_PATH, {"vehicle-test", "--vehicle", "999"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("no vehicle 999"), std::string::npos);
}

TEST(SimVehicleTest, TheTextReportNamesEveryFigure) {
  const ProgramResult r = RunProgram(QUILLRUN_SIM_PATH, {"vehicle-test", "--vehicle", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Checks the labels only, not their values; the label is streamed so a failure tells which one
  // is missing.
  for (const char* line : {"0-100 km/h:", "top speed (60 s):", "braking 100-0:", "gear changes:"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
