/*
 * Moves the knob with the finger that grabbed it and turns the place where it is dropped into a
 * gear request. The button callbacks set drag_finger_, which marks the drag as live; Drag moves
 * the knob, and the release calls OnDragEnd, which picks a slot. OnUpdate watches the gate
 * meanwhile and can end the drag early by clearing drag_finger_, after which the release no longer
 * matches. Requests go to gear_to_change, where 0 is reverse, 1 neutral and 2 first gear.
 */
#include "game/controls/h_shifter.h"

#include <cmath>
#include <utility>

#include "game/gameplay/main_gameplay.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"

namespace {

engine::Vec2 CenterOf(const engine::GameObject& o) { return engine::ScreenRectOf(o).Center(); }

bool Contains(const engine::GameObject* area, engine::Vec2 p) {
  return area && engine::ScreenRectOf(*area).Contains(p);
}

// Moves the object so that its screen centre lands on `target`, whatever scale the HUD
// gives its local position: the scale is measured by a trial step.
void MoveCenterTo(engine::GameObject& o, engine::Vec2 target) {
  engine::Transform& t = o.transform();
  const engine::Vec2 c0 = CenterOf(o);
  engine::Vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x + 1, p.y + 1, p.z});
  const engine::Vec2 c1 = CenterOf(o);
  // If one local unit moves the centre 2 pixels, a target 30 pixels away needs 30 / 2 = 15 units.
  // An axis that did not react uses 1, which avoids dividing by nearly zero.
  const float sx = std::fabs(c1.x - c0.x) > 1e-6f ? c1.x - c0.x : 1;
  const float sy = std::fabs(c1.y - c0.y) > 1e-6f ? c1.y - c0.y : 1;
  t.SetLocalPosition({p.x + (target.x - c0.x) / sx, p.y + (target.y - c0.y) / sy, p.z});
}

}  // namespace

MainGameplay* HShifter::Main() {
  if (!main) main = MainGameplay::Instance();
  return main;
}

void HShifter::OnCreate() { HookButton(); }

void HShifter::HookButton() {
  // OnCreate and OnStart both come here; hooking twice would run each callback twice.
  if (hooked_) return;
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  hooked_ = true;
  engine::Ref<HShifter> self(this);
  button->on_press.push_back([self](const engine::PointerEvent& e) {
    if (!self || self->IsDragged()) return;
    self->drag_finger_ = e.finger_id;
    const engine::Vec2 c = CenterOf(self->game_object());
    // Keeping this offset stops the knob's centre from jumping to the finger when the drag starts.
    self->grab_offset_ = {c.x - e.position.x, c.y - e.position.y};
  });
  button->on_drag.push_back([self](const engine::PointerEvent& e) {
    if (self) self->Drag(e.finger_id, e.position);
  });
  button->on_release.push_back([self](const engine::PointerEvent& e) {
    if (!self || e.finger_id != self->drag_finger_) return;
    self->drag_finger_ = kNoFinger;
    self->OnDragEnd();
  });
}

void HShifter::Drag(int finger_id, engine::Vec2 position) {
  if (finger_id != drag_finger_) return;
  MoveCenterTo(game_object(), {position.x + grab_offset_.x, position.y + grab_offset_.y});
}

engine::Vec2 HShifter::PointerAt() const { return CenterOf(pointer ? *pointer : game_object()); }

void HShifter::OnUpdate() {
  if (!container_collider || Contains(container_collider, PointerAt())) return;
  // Out of the gate: the drag ends here and the finger's later moves are ignored.
  drag_finger_ = kNoFinger;
  SnapTo(gear_n);
  SetGear(1);
}

void HShifter::SnapTo(engine::GameObject* slot) {
  if (slot) MoveCenterTo(game_object(), CenterOf(*slot));
}

void HShifter::SetGear(int gear) {
  MainGameplay* m = Main();
  if (m && m->vController) m->vController->gear_to_change = gear;
}

void HShifter::OnDragEnd() {
  MainGameplay* m = Main();
  const bool clutch = m && m->vController && m->vController->clutch > 0;
  // clutch is true only when m is set, so engine_on is never read through null.
  if (!clutch || !m->engine_on) {
    engine::log::Info("No clutch, return to N");
    SnapTo(gear_n);
    SetGear(1);
    return;
  }
  const std::pair<engine::GameObject*, int> slots[] = {
      {gear_1, 2}, {gear_2, 3}, {gear_3, 4}, {gear_4, 5}, {gear_5, 6}, {gear_6, 7}, {gear_r, 0}};
  const char* names[] = {"Gear1", "Gear2", "Gear3", "Gear4", "Gear5", "Gear6", "GearR"};
  const engine::Vec2 at = PointerAt();
  // The first active slot containing the pointer wins, so where slots overlap the lower gear is
  // chosen and reverse comes last.
  for (size_t i = 0; i < std::size(slots); ++i)
    if (slots[i].first && slots[i].first->ActiveInHierarchy() && Contains(slots[i].first, at)) {
      engine::log::Info(names[i]);
      SnapTo(slots[i].first);
      SetGear(slots[i].second);
      return;
    }
  engine::log::Info("GearN");
  SnapTo(gear_n);
  SetGear(1);
}

void HShifter::ReturnToN() {
  drag_finger_ = kNoFinger;
  SnapTo(gear_n);
  MainGameplay* m = Main();
  if (!m || !m->vController) return;
  VehicleController& vc = *m->vController;
  // Writes the gearbox's gear directly besides the request, and leaves the clutch at 0 whatever it
  // was before.
  vc.clutch = 1;
  vc.gear_to_change = 1;
  vc.drivetrain.gear_ = 1;
  vc.clutch = 0;
}
