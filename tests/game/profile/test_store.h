// A minimal in-memory preference store for the profile tests, plus a fixture that binds a
// fresh one to Level for each test and unbinds it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/profile/level.h"
#include "platform/preference_store.h"

class TestStore final : public engine::PreferenceStore {
 public:
  bool HasKey(std::string_view key) const override { return values_.contains(key); }
  std::optional<engine::PrefValue> Get(std::string_view key) const override {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void Set(std::string_view key, engine::PrefValue value) override {
    values_.insert_or_assign(std::string(key), std::move(value));
  }
  void DeleteKey(std::string_view key) override {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  std::vector<engine::PrefEntry> Entries() const override {
    std::vector<engine::PrefEntry> out;
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
  }

 private:
  std::map<std::string, engine::PrefValue, std::less<>> values_;
};

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { Level::UseStore(&store_); }
  void TearDown() override { Level::UseStore(nullptr); }

  TestStore store_;
};
