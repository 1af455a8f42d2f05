// The gameplay driver as road furniture sees it: whether it is night and whether the drive
// is paused. The gameplay driver on the object named "Main" implements it; tests use small
// stand-ins.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/world.h"

class TrafficHost {
 public:
  virtual ~TrafficHost() = default;
  virtual bool IsNight() const = 0;
  virtual bool Paused() const = 0;
};

// A link to the driver that reads as null once the driver's object is gone.
class TrafficHostLink {
 public:
  // The driver on the active object named "Main", or an empty link.
  static TrafficHostLink Find(engine::World& world) {
    TrafficHostLink link;
    if (engine::GameObject* main = world.Find("Main"))
      if (auto* host = main->GetComponent<TrafficHost>()) {
        link.host_ = host;
        link.component_ = dynamic_cast<engine::Component*>(host);
      }
    return link;
  }
  TrafficHost* get() const { return component_ ? host_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  TrafficHost* host_ = nullptr;
  engine::Ref<engine::Component> component_;
};
