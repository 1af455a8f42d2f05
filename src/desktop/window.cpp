/*
 * Opens one SDL window with an OpenGL 3.3 core context, hands on its events and takes everything
 * down again. Open works in stages, video subsystem, then window, then context, and each stage
 * that succeeds leaves its mark in a member. Close goes by those marks, so it undoes a
 * half-finished Open as well as a complete one. With no window or context, the queries answer
 * empty or zero.
 */
#include "desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

// A variable that is set but empty counts as not set, so an empty DISPLAY does not pass for a
// display.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
  // Without this, a second Open would overwrite the handles and leak the earlier window and
  // context.
  Close();
  error_.clear();
  // SDL would fall back on drivers that draw nowhere (offscreen, a bare console); with
  // no display named, the caller's headless path is the right one. A driver asked for by
  // name is taken as meant.
  const bool chosen_driver = Set("SDL_VIDEODRIVER");
  if (!chosen_driver && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // Set only after SDL took the request, so Close gives back exactly the one reference held here.
  sdl_video_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!chosen_driver && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error_ = std::string("only the '") + driver + "' video driver is available";
    Close();
    return false;
  }
  // SDL reads these attributes when it creates the window and context, so they have to come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  flags |= options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
  // Each side falls back by itself: 1920 x 0 opens as 1920 x 720.
  const int w = options.width > 0 ? options.width : 1280;
  const int h = options.height > 0 ? options.height : 720;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, flags);
  if (!window_) {
    // The message is copied before Close, whose own SDL calls could replace it.
    error_ = std::string("the window cannot be opened: ") + SDL_GetError();
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  // epoxy reports ten times the major version plus the minor: 3.1 comes as 31, fails the test and
  // prints as "3.1".
  if (epoxy_gl_version() < 33) {
    error_ = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10) + ", below the 3.3 the renderer needs";
    Close();
    return false;
  }
  // A refused swap interval only costs tearing.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // A drive is watched, not typed into: the screen must not dim or lock while it runs.
  SDL_DisableScreenSaver();
  return true;
}

void Window::Close() {
  // Goes backwards through the stages of Open, since the context needs its window and both need
  // the video subsystem. Clearing each member makes a repeated call do nothing.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdl_video_ = false;
}

std::string Window::GlVersion() const {
  if (!context_) return {};
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString may return null, from which a std::string must not be built.
  return v ? v : "";
}

std::string Window::GlRenderer() const {
  if (!context_) return {};
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return v ? v : "";
}

int Window::Width() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::PointSize(int* width, int* height) const {
  *width = *height = 0;
  if (window_) SDL_GetWindowSize(window_, width, height);
}

unsigned Window::Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) close_requested_ = true;
    // SDL_QUIT comes on its own only when the last window closes, so a window's close event counts
    // too.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
      close_requested_ = true;
    if (listener_) listener_(e);
  }
  // The flag stays set, so later calls keep returning false, though they still drain the queue.
  return !close_requested_;
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace desktop
