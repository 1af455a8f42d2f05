/*
 * Connects a few independent menu behaviours to the engine's callbacks. Two add handlers to the
 * Button on their own object and do nothing when it has none; one starts a routine on enable; one
 * moves its object every frame. The lobby row is driven by outside calls, where Setup must come
 * before Host because it hides the marker that Host shows.
 */
#include "game/menu/small_controls.h"

#include "game/menu/menu_links.h"
#include "platform/social.h"
#include "platform/world.h"

void PrivacyPolicy::Click() { engine::OpenURL(menu_links::k_privacy_policy); }

void PrivacyPolicy::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  const engine::Ref<PrivacyPolicy> self(this);
  button->on_click.push_back([self](const engine::PointerEvent&) {
    if (self) self->Click();
  });
}

void ResetScrollView::OnEnable() { StartRoutine(Relayout()); }

engine::Routine ResetScrollView::Relayout() {
  // One frame later: the rows shown with the list have taken their sizes by then.
  co_await engine::NextFrame();
  // The toolkit's lists have no scroll bounds of their own; the grid is what moves.
  if (auto* grid = game_object().GetComponentInChildren<engine::Grid>(true)) {
    grid->SetEnabled(true);
    grid->Reposition();
  }
}

void ScrollResetTouch::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  const engine::Ref<ScrollResetTouch> self(this);
  button->on_drag.push_back([self](const engine::PointerEvent& event) {
    if (self) self->world().Ui().PointerCancel(event.finger_id);
  });
}

void UI_MenuPlayer::Setup(int id, const std::string& name) {
  p_id = id;
  if (val_name) val_name->text = name;
  if (host_marker) host_marker->SetActive(false);
}

void UI_MenuPlayer::Ready() {
  isReady = true;
  if (val_status) {
    val_status->text = "READY";
    val_status->color = engine::Color::Green();
  }
}

void UI_MenuPlayer::Host() {
  if (host_marker) host_marker->SetActive(true);
  isHost = true;
}

void VideoTemp::OnUpdate() {
  engine::Transform& t = transform();
  if (target) t.LookAt(target->transform().Position());
  const float speed = reverse ? -1.2f : 1.2f;
  // The right axis is read after the turn, so the step runs sideways to the target. Multiplying by
  // the frame time keeps the speed the same at any frame rate.
  t.SetPosition(t.Position() + t.Right() * (speed * world().clock().DeltaTime()));
}
