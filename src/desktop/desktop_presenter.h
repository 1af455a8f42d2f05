// Presents the world in the window at the end of every frame (the world's "present"
// stage): the scene through the renderer, then the overlays in the order they were added
// (the HUD, later), then a requested screenshot, then the swap. It also keeps the
// world's screen facts at the window's size, so widgets lay out for the real screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/gl_renderer.h"
#include "desktop/window.h"
#include "platform/world.h"

namespace desktop {

class DesktopPresenter : public engine::FramePresenter {
 public:
  DesktopPresenter(Window& window, GlRenderer& renderer) : window_(window), renderer_(renderer) {}

  void Present(engine::World& world) override;

  // Drawn on top of the scene each frame with the window's width and height in pixels.
  using Overlay = std::function<void(engine::World&, int width, int height)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

  // The next presented frame is also written to `path` as a PNG, as shown on screen.
  void RequestScreenshot(std::string path) { screenshot_path_ = std::move(path); }
  bool ScreenshotPending() const { return screenshot_path_.has_value(); }
  struct ScreenshotResult {
    std::string path;
    bool ok = false;
    std::string error;
  };
  // The result of the last screenshot taken, once; empty when none was taken since.
  std::optional<ScreenshotResult> TakeScreenshotResult();

  std::int64_t FramesPresented() const { return frames_; }

  // Every frame's sound goes to `audio` as well (null: none), also while the window is
  // minimised and nothing is drawn.
  void SetAudio(engine::FramePresenter* audio) { audio_ = audio; }

 private:
  Window& window_;
  GlRenderer& renderer_;
  std::vector<Overlay> overlays_;
  std::optional<std::string> screenshot_path_;
  std::optional<ScreenshotResult> screenshot_result_;
  std::int64_t frames_ = 0;
  engine::FramePresenter* audio_ = nullptr;
};

}  // namespace desktop
