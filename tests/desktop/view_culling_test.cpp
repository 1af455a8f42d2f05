/*
 * Checks which objects WithinView lets through, given a camera, the eye position, a layer, and the
 * object's centre and radius. Each case sets the far clip, layer distances or culling mask on a
 * fresh camera, and some also ask ViewDistance for the limit that applies to a layer.
 */
#include "desktop/view_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace desktop {
namespace {

using engine::Vec3;

struct CullCase {
  const char* what;
  float far_clip;
  float layer_distance;  // for layer 17
  float distance;        // of the object's centre along -Z
  float radius;
  bool drawn;
};

TEST(ViewCulling, LayerDistancesAndTheFarClipDecide) {
  // The radius works in the object's favour: a centre 200 away with radius 60 reaches in to 140,
  // inside the limit of 150.
  const CullCase cases[] = {
      {"within the layer's distance", 400, 150, 100, 0, true},
      {"beyond the layer's distance", 400, 150, 200, 0, false},
      {"exactly at the layer's distance", 400, 150, 150, 0, true},
      {"0 means the far clip: within it", 400, 0, 350, 0, true},
      {"0 means the far clip: beyond it", 400, 0, 450, 0, false},
      {"a layer distance beyond the far clip is cut by it", 400, 600, 500, 0, false},
      {"a big object reaching into the distance is drawn", 400, 150, 200, 60, true},
      {"a negative distance counts as unset", 400, -5, 350, 0, true},
      {"a distance that is not a number counts as unset", 400,
       std::numeric_limits<float>::quiet_NaN(), 350, 0, true},
  };
  for (const CullCase& c : cases) {
    engine::Camera cam;
    cam.far_clip = c.far_clip;
    cam.layer_cull_distances[17] = c.layer_distance;
    EXPECT_EQ(WithinView(cam, {}, 17, {0, 0, -c.distance}, c.radius), c.drawn) << c.what;
  }
}

TEST(ViewCulling, EachLayerKeepsItsOwnDistance) {
  engine::Camera cam;
  cam.far_clip = 400;
  cam.layer_cull_distances[4] = 150;   // buildings
  cam.layer_cull_distances[11] = 110;  // traffic
  // 130 lies between the two layer limits, so the same point is drawn on layer 4 and hidden on
  // layer 11.
  const Vec3 at{0, 0, -130};
  EXPECT_TRUE(WithinView(cam, {}, 4, at, 0));
  EXPECT_FALSE(WithinView(cam, {}, 11, at, 0));
  EXPECT_TRUE(WithinView(cam, {}, 0, at, 0));  // no distance of its own
  EXPECT_FLOAT_EQ(ViewDistance(cam, 11), 110);
  EXPECT_FLOAT_EQ(ViewDistance(cam, 12), 400);
}

TEST(ViewCulling, DistanceCountsFromTheCameraInAnyDirection) {
  engine::Camera cam;
  cam.far_clip = 1000;
  cam.layer_cull_distances[17] = 100;
  const Vec3 eye{500, 10, -2000};
  // 60 on both axes is about 85 away, inside 100; 80 on both is about 113, outside, though neither
  // axis alone passes the limit.
  EXPECT_TRUE(WithinView(cam, eye, 17, eye + Vec3{60, 0, 60}, 0));
  EXPECT_FALSE(WithinView(cam, eye, 17, eye + Vec3{80, 0, 80}, 0));
}

TEST(ViewCulling, TheCullingMaskAndBadLayersHideObjects) {
  engine::Camera cam;
  cam.culling_mask = ~(1u << 8);
  EXPECT_FALSE(WithinView(cam, {}, 8, {0, 0, -1}, 0));
  EXPECT_TRUE(WithinView(cam, {}, 9, {0, 0, -1}, 0));
  EXPECT_FALSE(WithinView(cam, {}, -1, {0, 0, -1}, 0));
  EXPECT_FALSE(WithinView(cam, {}, 32, {0, 0, -1}, 0));
  // Layer 40 is outside 0 to 31, so its distance is 0 and not the far clip.
  EXPECT_FLOAT_EQ(ViewDistance(cam, 40), 0);
}

}  // namespace
}  // namespace desktop
