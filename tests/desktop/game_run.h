// Running the game program from a test: a shell command with its output and exit code,
// the same under a virtual X display, and the PNG pictures it saves.
#pragma once

#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace game_run {

struct ShellRun {
  int exit_code = -1;
  std::string output;
};

inline ShellRun Shell(const std::string& command) {
  ShellRun r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) r.output += buffer.data();
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline bool HaveXvfbRun() { return Shell("command -v xvfb-run").exit_code == 0; }

inline ShellRun UnderXvfb(const std::string& command) {
  // Parallel xvfb-run -a may pick the same display; the loser retries on another.
  ShellRun r;
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = Shell("timeout 300 xvfb-run -a -s \"-screen 0 1280x720x24\" " + command);
    if (r.output.find("Xvfb failed to start") == std::string::npos) break;
  }
  return r;
}

inline const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

// A saved picture; regions are given in fractions of its width and height.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  template <class Test>
  int Count(double x0, double y0, double x1, double y1, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        if (test(p[0], p[1], p[2])) ++n;
      }
    return n;
  }
  int Pixels(double x0, double y0, double x1, double y1) const {
    return Count(x0, y0, x1, y1, [](int, int, int) { return true; });
  }
  std::size_t DistinctColours(double x0, double y0, double x1, double y1) const {
    std::set<int> seen;
    Count(x0, y0, x1, y1, [&seen](int r, int g, int b) {
      seen.insert(r << 16 | g << 8 | b);
      return false;
    });
    return seen.size();
  }
};

// False when the file is not a 1280x720 picture.
inline bool LoadPicture(const std::string& path, Picture& p) {
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return false;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p.width == 1280 && p.height == 720;
}

}  // namespace game_run
