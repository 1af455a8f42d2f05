// The H-shifter of the realistic driving mode: a knob the player drags through a gate of
// gear slots. Dropped into a slot with the clutch pressed and the engine running, it asks
// for that gear; anywhere else, without the clutch, or dragged out of the gate, it goes
// back to neutral. In realistic mode the knob's gear is the gearbox's gear.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui.h"

class MainGameplay;

class HShifter : public engine::Component {
 public:
  MainGameplay* main = nullptr;                      // the scene's driver when unset
  engine::GameObject* container_collider = nullptr;  // the gate
  engine::GameObject* gear_1 = nullptr;
  engine::GameObject* gear_2 = nullptr;
  engine::GameObject* gear_3 = nullptr;
  engine::GameObject* gear_4 = nullptr;
  engine::GameObject* gear_5 = nullptr;
  engine::GameObject* gear_6 = nullptr;
  engine::GameObject* gear_r = nullptr;
  engine::GameObject* gear_n = nullptr;
  // The point of the knob every slot test uses (the knob's centre when unset).
  engine::GameObject* pointer = nullptr;

  // The knob was let go: the slot under the pointer decides the gear.
  void OnDragEnd();
  // Neutral at once, the gearbox included (the engine stalled).
  void ReturnToN();
  bool IsDragged() const { return drag_finger_ != kNoFinger; }

  // Hooks the press, drag and release of the Button on this object.
  void OnCreate() override;
  void OnStart() override { HookButton(); }
  // A knob dragged out of the gate drops back to neutral.
  void OnUpdate() override;

 private:
  static constexpr int kNoFinger = -1000000;
  void HookButton();
  void Drag(int finger_id, engine::Vec2 position);
  void SnapTo(engine::GameObject* slot);
  void SetGear(int gear);
  engine::Vec2 PointerAt() const;
  MainGameplay* Main();
  bool hooked_ = false;
  int drag_finger_ = kNoFinger;
  engine::Vec2 grab_offset_;  // from the finger to the knob's centre
};
