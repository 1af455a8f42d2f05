// The profile tests' store, and a fixture that binds a fresh one to Level for each test
// and unbinds it afterwards.
#pragma once

#include <gtest/gtest.h>

#include "game/profile/level.h"
#include "engine/store/memory_store.h"

// The engine's in-memory store, as every other test uses it.
using TestStore = engine::MemoryPreferenceStore;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { Level::UseStore(&store_); }
  void TearDown() override { Level::UseStore(nullptr); }

  TestStore store_;
};
