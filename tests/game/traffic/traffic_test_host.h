// A stand-in gameplay driver for road furniture tests: night and pause set by the test.
#pragma once

#include "game/traffic/traffic_host.h"
#include "platform/component.h"
#include "platform/world.h"

struct TestTrafficHost : engine::Component, TrafficHost {
  bool night = false;
  bool paused = false;
  bool IsNight() const override { return night; }
  bool Paused() const override { return paused; }

  // Put on a new object named "Main", where road furniture looks for the driver.
  static TestTrafficHost& Install(engine::World& world) {
    return *world.CreateObject("Main").AddComponent<TestTrafficHost>();
  }
};
