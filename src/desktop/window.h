// The game's window: SDL2 with an OpenGL 3.3 core context whose functions come through
// epoxy. Windowed or full screen (the desktop's own resolution). Opening fails cleanly
// when there is no display, so the caller can fall back to running headless.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace desktop {

struct WindowOptions {
  std::string title = "Quillrun";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with `error()` set when SDL's video, the window or a 3.3 core context cannot
  // be had; nothing is left open then.
  bool Open(const WindowOptions& options);
  bool IsOpen() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  // What the context reports, e.g. "4.5 (Core Profile) Mesa 22.3.6" on "llvmpipe".
  std::string GlVersion() const;
  std::string GlRenderer() const;

  // Drawable size in pixels (may differ from the window size on high-density screens).
  int Width() const;
  int Height() const;
  // Window size in the desktop's points, the unit of mouse positions (0 x 0 when closed).
  void PointSize(int* width, int* height) const;
  // SDL's id of the window, for events made for it (0 when closed).
  unsigned Id() const;

  // Handles the window's own events and hands every event to `listener` (the input
  // device). False once the window was asked to close.
  bool PumpEvents();
  void SetEventListener(std::function<void(const SDL_Event&)> listener) {
    listener_ = std::move(listener);
  }
  void SwapBuffers();

 private:
  void Close();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool sdl_video_ = false;
  bool close_requested_ = false;
  std::string error_;
  std::function<void(const SDL_Event&)> listener_;
};

}  // namespace desktop
