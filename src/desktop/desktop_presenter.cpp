/*
 * Runs the end of a frame in a fixed order, from sound to buffer swap. When the window has no area
 * it stops after the sound, so a requested screenshot stays pending and the frame count stands
 * still.
 */
#include "desktop/desktop_presenter.h"

namespace desktop {

void DesktopPresenter::Present(engine::World& world) {
  if (audio_) audio_->Present(world);
  const int w = window_.Width(), h = window_.Height();
  if (w <= 0 || h <= 0) return;  // minimised: nothing to draw into
  world.Device().screen_width = w;
  world.Device().screen_height = h;
  renderer_.RenderFrame(world, w, h);
  for (const Overlay& overlay : overlays_) overlay(world, w, h);
  // Read before the swap: afterwards the back buffer's content is undefined.
  if (screenshot_path_) {
    ScreenshotResult result;
    result.path = *screenshot_path_;
    result.ok = renderer_.Screenshot(result.path, w, h, &result.error);
    screenshot_result_ = std::move(result);
    screenshot_path_.reset();
  }
  window_.SwapBuffers();
  ++frames_;
}

std::optional<DesktopPresenter::ScreenshotResult> DesktopPresenter::TakeScreenshotResult() {
  std::optional<ScreenshotResult> r = std::move(screenshot_result_);
  // A moved-from optional still holds a value; the reset makes the next call return empty.
  screenshot_result_.reset();
  return r;
}

}  // namespace desktop
