/*
 * Runs ScaleResolution over a table of window sizes and scales, including scales that must fall
 * back to the full window.
 */
#include <gtest/gtest.h>

#include <limits>

#include "desktop/gl_renderer.h"

namespace desktop {
namespace {

TEST(RenderScale, TheSceneIsDrawnAtAFractionOfTheWindowInWholePixels) {
  struct Case {
    int w, h;
    float scale;
    int sw, sh;
  };
  // 1366 x 0.65 is 887.9 and gives 887; 3 x 0.1 is 0.3 and is raised to 1. NaN fails every ordered
  // comparison, so a check for scale <= 0 or scale > 1 would miss it.
  const Case cases[] = {
      {1280, 720, 1.0f, 1280, 720},
      {1280, 720, 0.65f, 832, 468},
      {1280, 720, 0.75f, 960, 540},
      {1280, 720, 0.9f, 1152, 648},
      {1366, 768, 0.65f, 887, 499},  // truncated, not rounded
      {3, 2, 0.1f, 1, 1},            // never below one pixel
      {1280, 720, 0.0f, 1280, 720},  // outside (0, 1]: the window's size
      {1280, 720, -0.5f, 1280, 720},
      {1280, 720, 1.5f, 1280, 720},
      {1280, 720, std::numeric_limits<float>::quiet_NaN(), 1280, 720},
  };
  for (const Case& c : cases) {
    const ScaledSize s = ScaleResolution(c.w, c.h, c.scale);
    EXPECT_EQ(s.width, c.sw) << c.w << "x" << c.h << " at " << c.scale;
    EXPECT_EQ(s.height, c.sh) << c.w << "x" << c.h << " at " << c.scale;
  }
}

}  // namespace
}  // namespace desktop
