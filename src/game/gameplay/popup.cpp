/*
 * Queues messages and shows them one at a time, in the order they came, more than 2 s apart.
 * Showing a message sets its colours and sound and, for a fault, raises the gameplay driver's
 * mistake counter, so that counter lags behind a full queue: of three faults queued together, the
 * third counts over 4 s after the first.
 */
#include "game/gameplay/popup.h"

#include "game/gameplay/main_gameplay.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace {
const engine::Color kBlueText(0.2f, 0.55f, 1.0f, 1);
const engine::Color kGreenText(0, 1, 0.173f, 1);
const engine::Color kRedText(1, 0.15f, 0.15f, 1);
const engine::Color kGreenBack(0.1f, 0.45f, 0.1f, 0.85f);
const engine::Color kRedBack(0.55f, 0.05f, 0.05f, 0.85f);
const engine::Color kBlueBack(0.05f, 0.15f, 0.4f, 0.85f);
}  // namespace

void Popup::PopupText(const std::string& text, int color) { queue_.push_back({text, color}); }

void Popup::HideWhenPaused() {
  // The queue is kept, and the next message shown switches the container on again.
  if (container) container->SetActive(false);
}

void Popup::OnLateUpdate() {
  if (queue_.empty()) return;
  const float now = static_cast<float>(world().clock().Time());
  if (now - last_shown_ <= 2.0f) return;
  // Copied, because pop_front destroys the queue's own entry.
  const PopupTextEntry entry = queue_.front();
  queue_.pop_front();
  last_shown_ = now;
  Show(entry);
}

void Popup::Show(const PopupTextEntry& entry) {
  if (!main) main = MainGameplay::Instance();
  shown_ = entry.text;
  shown_color_ = entry.color;
  ++shown_count_;
  if (label) label->text = entry.text;
  switch (entry.color) {
    case 0:
      if (label) label->color = kRedText;
      if (background) background->color = kRedBack;
      if (sound_fault) sound_fault->Play();
      // The count does not depend on the label or sound being present.
      if (main) main->tot_mistakes += 1;
      break;
    case 1:
      if (label) label->color = kGreenText;
      if (background) background->color = kGreenBack;
      if (sound_good) sound_good->Play();
      break;
    default:
      if (label) label->color = kBlueText;
      if (background) background->color = kBlueBack;
      break;
  }
  if (container) {
    container->SetActive(true);
    if (auto* anim = container->GetComponent<engine::WidgetAnimation>()) anim->Play("popup");
  }
}
