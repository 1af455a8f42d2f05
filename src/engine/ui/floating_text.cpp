// Floating HUD texts: rise, hold full opacity for the first half, fade over the second,
// then go back to the start and switch their object off.
#include <algorithm>

#include "platform/ui.h"

namespace engine {

void FloatingText::Show(std::string shown_text) {
  key.clear();
  text = std::move(shown_text);
  if (game_object().ActiveInHierarchy() && enabled()) {
    Restore();
    run_.value = {true, 0, transform().LocalPosition(), alpha};
  } else {
    game_object().SetActive(true);  // OnEnable starts it (now, or when the parent shows)
  }
}

float FloatingText::Progress() const {
  if (!run_.value.running) return 0;
  if (!(duration > 0)) return 1;
  return std::clamp(run_.value.elapsed / duration, 0.0f, 1.0f);
}

void FloatingText::OnEnable() {
  Label::OnEnable();
  run_.value = {true, 0, transform().LocalPosition(), alpha};
}

void FloatingText::OnDisable() {
  if (!run_.value.running) return;
  Restore();
  run_.value.running = false;
}

void FloatingText::Restore() {
  if (!run_.value.running) return;
  transform().SetLocalPosition(run_.value.start_position);
  alpha = run_.value.start_alpha;
}

void FloatingText::OnUpdate() {
  Run& run = run_.value;
  if (!run.running) return;
  const auto& clock = world().clock();
  run.elapsed += unscaled_time ? clock.UnscaledDeltaTime() : clock.DeltaTime();
  if (!(duration > 0) || run.elapsed >= duration) {
    Restore();
    run.running = false;
    game_object().SetActive(false);
    return;
  }
  const float p = Progress();
  const Vec3 start = run.start_position;
  transform().SetLocalPosition({start.x, start.y + rise * p, start.z});
  alpha = run.start_alpha * (p < 0.5f ? 1.0f : 2.0f * (1.0f - p));
}

}  // namespace engine
