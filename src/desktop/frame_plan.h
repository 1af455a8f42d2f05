// What one frame draws, worked out from the world without touching OpenGL: which cameras
// render (render-target cameras first, so the screen can show their pictures, then the
// screen cameras by depth), what each of them sees after its mask and per-layer view
// distances, the lights near it, the sky and the fog. The GL renderer only executes the
// plan; tests read it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/sky_model.h"
#include "desktop/view_math.h"
#include "platform/render.h"
#include "platform/weather.h"
#include "platform/world.h"

namespace desktop {

// Lights a view passes to the shader; the nearest win.
inline constexpr int kMaxViewLights = 16;

struct DrawItem {
  const engine::MeshRenderer* renderer = nullptr;
  const engine::Mesh* mesh = nullptr;
  const engine::Material* material = nullptr;  // null: the default white material
  Mat4 model;
  engine::Vec3 centre;  // world-space bounding sphere
  float radius = 0;
  int layer = 0;
  float distance = 0;  // from the camera to the centre
};

struct LightItem {
  enum class Kind { Directional, Point, Spot };
  Kind kind = Kind::Point;
  engine::Vec3 position;
  engine::Vec3 direction;  // where a spot or directional light shines
  engine::Color color;     // intensity included
  float range = 10;
  float cos_half_angle = -1;  // spot cone; -1 for the others
};

// Flat-coloured triangles in world space, drawn unlit: route lines, 3D text and
// particle billboards, which have no mesh of their own.
struct FlatBatch {
  enum class Kind { Line, Text, Particles };
  Kind kind = Kind::Line;
  engine::Color color;
  std::vector<engine::Vec3> vertices;  // three per triangle
  float distance = 0;                  // from the camera, for blending back to front
};

struct CameraView {
  engine::Camera* camera = nullptr;
  engine::RenderTarget* target = nullptr;  // null: the screen
  int width = 0, height = 0;               // pixels drawn
  // Drawn left-right flipped, as a mirror shows what is behind (IsMirrorTarget).
  bool mirrored = false;
  engine::Vec3 eye;
  Mat4 view, projection;
  std::vector<DrawItem> opaque;       // front to back
  std::vector<DrawItem> transparent;  // back to front
  std::vector<LightItem> lights;      // at most kMaxViewLights
  // Opaque ones (lines, text) after the meshes; see-through ones (particles) back to
  // front with the transparent meshes' pass.
  std::vector<FlatBatch> flat_opaque;
  std::vector<FlatBatch> flat_transparent;
};

struct FramePlan {
  SkyLook sky;
  FogRange fog;
  const engine::WeatherSky* weather = nullptr;  // null when the scene has none
  double time = 0;                              // game time, for moving particles
  std::vector<CameraView> views;
};

class FramePlanner {
 public:
  // `screen_width` x `screen_height` is what screen cameras draw into (the scaled scene
  // size). Takes the render requests of the manual cameras it plans.
  FramePlan Plan(engine::World& world, int screen_width, int screen_height);

 private:
  struct Bounds {
    std::weak_ptr<engine::Mesh> mesh;  // a new mesh at a freed address is not mistaken
    engine::Vec3 centre;
    float radius = 0;
    std::size_t vertex_count = 0;
  };
  const Bounds& LocalBounds(const engine::MeshRef& mesh);

  std::map<const engine::Mesh*, Bounds> bounds_;
};

// Whether a render target is a mirror's picture: its name starts with "mirror"
// ("mirror_l", "mirror_r", ...). A camera looking back sees the road unflipped; the
// driver sees it in a mirror flipped left to right, on every map, whichever side the
// traffic keeps to, so the picture is drawn flipped and every glass or HUD image that
// shows it shows it as it is.
bool IsMirrorTarget(const std::string& name);

// A camera renders this frame when it is active and enabled, or, if it renders only
// on request, when a request is pending and its object is active.
bool CameraRendersThisFrame(const engine::Camera& camera);

}  // namespace desktop
