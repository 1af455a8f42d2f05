// A small hand-built waypoint graph and an agent that records what route following asks
// of it, for the route-following tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/traffic/route_agent.h"
#include "game/traffic/waypoint.h"
#include "platform/game_object.h"
#include "platform/world.h"

// Runs route following one step at a time and keeps a record of the callbacks it makes. A test
// builds and links nodes, gives the agent a target, places it, calls Step and then reads the
// records. Steps never move the agent, since nothing here turns its steering into motion, so each
// test places it by hand.
struct RecordingAgent : engine::Component, RouteAgent {
  int kills = 0;
  int branches_taken = 0;
  // One entry per call, so the size also counts the calls.
  std::vector<float> steer_seen_by_stop_rules;
  std::vector<std::string> blink_targets, slowdown_targets;

  engine::Transform& RouteFrame() override { return transform(); }
  // Only counts, so the agent can still be inspected after its despawn.
  void KillMe() override { ++kills; }
  void ApplyStopRules() override { steer_seen_by_stop_rules.push_back(inputSteer); }
  void BlinkCheck(const Waypoint& target) override {
    blink_targets.push_back(target.game_object().Name());
  }
  void SlowDownOnTurn(const Waypoint& target) override {
    slowdown_targets.push_back(target.game_object().Name());
  }
  void OnBranchTaken() override { ++branches_taken; }
};

class RouteGraphTest : public ::testing::Test {
 protected:
  engine::World world;
  RecordingAgent* agent = nullptr;
  std::mt19937 random{7};

  void SetUp() override { agent = world.CreateObject("agent").AddComponent<RecordingAgent>(); }

  Waypoint& Node(const std::string& name, const engine::Vec3& at) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    return *o.AddComponent<Waypoint>();
  }
  static void Link(Waypoint& from, std::initializer_list<Waypoint*> to) {
    // Replaces the whole array; the order given here is the order that branch indices refer to.
    from.waypoints_next = std::vector<engine::Ref<Waypoint>>(to.begin(), to.end());
  }
  // The agent stands at `at`, turned `yaw` degrees to the left of -Z.
  void Place(const engine::Vec3& at, float yaw = 0) {
    agent->transform().SetPositionAndRotation(at, engine::Quat::Euler(0, yaw, 0));
  }
  RouteStep Step(const PassingRadii& radii = kCarPassingRadii) {
    return agent->FollowRoute(radii, random);
  }
  std::string Target() const {
    return agent->curr_waypoint ? agent->curr_waypoint->game_object().Name() : "(none)";
  }
};
