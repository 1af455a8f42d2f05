// A headless world with a 1000 x 500 screen and helpers that place widgets at exact
// pixel rectangles, so the expected rectangles and hits are easy to read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

class UiFixture : public ::testing::Test {
 protected:
  World world;
  std::vector<std::string> events;

  UiFixture() {
    world.Device().screen_width = 1000;
    world.Device().screen_height = 500;
  }

  UiSystem& ui() { return world.Ui(); }

  // A rectangle in the parent's pixels, measured from the parent's bottom-left corner.
  static void Place(RectTransform& r, Rect at) {
    r.anchor_min = r.anchor_max = {0, 0};
    r.pivot = {0, 0};
    r.offset_min = {at.x, at.y};
    r.offset_max = {at.x + at.width, at.y + at.height};
  }

  template <class T>
  T* Make(const std::string& name, Rect at, Transform* parent = nullptr) {
    GameObject& object = world.CreateObject(name, parent);
    Place(*object.AddComponent<RectTransform>(), at);
    return object.AddComponent<T>();
  }

  // A button that writes "<name> press|release|click|drag <finger>" into `events`.
  Button* MakeButton(const std::string& name, Rect at, Transform* parent = nullptr) {
    Button* b = Make<Button>(name, at, parent);
    auto note = [this, name](const char* what) {
      return [this, name, what](const PointerEvent& e) {
        events.push_back(name + " " + what + " " + std::to_string(e.finger_id));
      };
    };
    b->on_press.push_back(note("press"));
    b->on_release.push_back(note("release"));
    b->on_click.push_back(note("click"));
    b->on_drag.push_back(note("drag"));
    return b;
  }
};

}  // namespace engine
