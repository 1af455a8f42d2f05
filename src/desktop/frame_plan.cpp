/*
 * Works out the draw lists of a frame in two passes. Plan first gathers what does not depend on a
 * camera: sky, fog, drawable meshes with world-space bounding spheres, and lights, among them
 * small glowing objects when it is dark. It then culls and sorts these shared lists into a
 * separate view for each camera that renders. Mesh bounds are kept in bounds_ between calls. The
 * plan holds plain pointers into the world, so it must be used before those objects are destroyed.
 */
#include "desktop/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "desktop/scene_extras.h"
#include "desktop/view_culling.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace desktop {
namespace {

using engine::Camera;
using engine::Color;
using engine::Vec3;

constexpr int kMaxTargetSide = 4096;
constexpr float kMaxLampRadius = 1.5f;  // metres: bigger glowing things are not lamps

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Strength is multiplied into the colour channels, which may then exceed 1; alpha is fixed at 1.
Color Times(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, 1}; }

// Lamps of the scene as lights: every explicit light, every headlight projector, and,
// in the dark, every glowing material (street lamps, the vehicle's lit lamps).
struct SceneLights {
  // Kept apart from the local lights because a directional light has no distance to rank by.
  std::vector<LightItem> directional;
  std::vector<LightItem> local;
};

void AddLightComponents(engine::World& world, SceneLights& out) {
  for (engine::Light* l : world.FindObjectsOfType<engine::Light>()) {
    // The negated comparison also skips an intensity that is not a number.
    if (!l->enabled() || !(l->intensity > 0)) continue;
    const engine::Transform& t = l->transform();
    LightItem item;
    item.position = t.Position();
    item.direction = t.Forward();
    item.color = Times(l->color, l->intensity);
    item.range = std::max(0.1f, l->range);
    switch (l->kind) {
      case engine::Light::Kind::Directional:
        item.kind = LightItem::Kind::Directional;
        out.directional.push_back(item);
        // Moves on to the next light, past the push into the local list that the other two kinds
        // reach through break.
        continue;
      case engine::Light::Kind::Spot:
        item.kind = LightItem::Kind::Spot;
        // The angle is the full width of the cone in degrees, hence the half: 60 degrees gives the
        // cosine of 30, about 0.866.
        item.cos_half_angle =
            std::cos(std::clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f * engine::kDegToRad);
        break;
      case engine::Light::Kind::Point:
        item.kind = LightItem::Kind::Point;
        break;
    }
    out.local.push_back(item);
  }
  for (engine::Projector* p : world.FindObjectsOfType<engine::Projector>()) {
    if (!p->enabled()) continue;
    LightItem item;
    item.kind = LightItem::Kind::Spot;
    item.position = p->transform().Position();
    item.direction = p->transform().Forward();
    item.color = Times(p->color, 1.6f);
    // The beam reaches further along the road than its projected patch.
    item.range = std::max(1.0f, p->range * 2.5f);
    item.cos_half_angle =
        std::cos(std::clamp(p->field_of_view, 1.0f, 170.0f) * 0.5f * engine::kDegToRad);
    out.local.push_back(item);
  }
}

// Directional lights take their slots first, and the local ones compete for the rest. They rank by
// distance to the edge of their reach, not to their centre: a light 30 away with range 25 scores 5
// and beats one 10 away with range 2, which scores 8. A negative score means the eye is within the
// light's range.
std::vector<LightItem> NearestLights(const SceneLights& all, const Vec3& eye) {
  std::vector<LightItem> out(all.directional.begin(), all.directional.end());
  if (out.size() > static_cast<std::size_t>(kMaxViewLights)) out.resize(kMaxViewLights);
  std::vector<std::pair<float, const LightItem*>> ranked;
  ranked.reserve(all.local.size());
  for (const LightItem& l : all.local)
    ranked.push_back({engine::Distance(eye, l.position) - l.range, &l});
  // Cannot wrap below zero, because the resize above caps the list at kMaxViewLights.
  const std::size_t room = kMaxViewLights - out.size();
  const std::size_t keep = std::min(room, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep),
                    ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keep; ++i) out.push_back(*ranked[i].second);
  return out;
}

}  // namespace

// A backward search from position 0 can match only at the start, which makes this a prefix test.
bool IsMirrorTarget(const std::string& name) { return name.rfind("mirror", 0) == 0; }

bool CameraRendersThisFrame(const Camera& camera) {
  if (!camera.game_object().ActiveInHierarchy()) return false;
  // For a manual camera the enabled flag is not consulted; a pending request is enough.
  if (camera.manual_render) return camera.PendingRenders() > 0;
  return camera.enabled();
}

// The mesh must not be null, which Plan checks before calling. The returned reference points into
// bounds_, whose expired entries are erased at the start of the next Plan.
const FramePlanner::Bounds& FramePlanner::LocalBounds(const engine::MeshRef& ref) {
  const engine::Mesh& mesh = *ref;
  Bounds& b = bounds_[&mesh];
  // A fresh entry holds no mesh and so fails this test, as does an entry left by another mesh at
  // the same address. A changed vertex count also forces new bounds.
  if (b.mesh.lock() == ref && b.vertex_count == mesh.vertices.size()) return b;
  b.mesh = ref;
  // Bounds are taken from the vertices, not the mesh's stored box, which a builder may
  // not have filled in.
  Vec3 lo = mesh.vertices.empty() ? Vec3{} : mesh.vertices[0], hi = lo;
  for (const Vec3& v : mesh.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The sphere sits at the middle of the box and reaches its corners: a box of 2 x 4 x 4 has a
  // diagonal of 6 and gets radius 3.
  b.centre = (lo + hi) * 0.5f;
  b.radius = (hi - lo).Length() * 0.5f;
  b.vertex_count = mesh.vertices.size();
  return b;
}

FramePlan FramePlanner::Plan(engine::World& world, int screen_width, int screen_height) {
  FramePlan plan;
  std::erase_if(bounds_, [](const auto& entry) { return entry.second.mesh.expired(); });
  plan.time = world.clock().Time();
  plan.weather = world.FindObjectOfType<engine::WeatherSky>();
  // A disabled WeatherSky still goes into the plan, but sky and fog are then computed without it,
  // the sky as a clear noon.
  const engine::WeatherSky* sky = plan.weather && plan.weather->enabled ? plan.weather : nullptr;
  plan.sky = sky ? ComputeSky(sky->current_hour, sky->weather, sky->IsSnowing())
                 : ComputeSky(12, engine::WeatherKind::Clear, false);
  plan.fog = ComputeFog(world.Render(), sky);

  // Every drawable renderer once, with its world bounds; the views then pick from it.
  std::vector<DrawItem> items;
  SceneLights lights;
  AddLightComponents(world, lights);
  for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->enabled() || !r->visible || !r->mesh || r->mesh->indices.empty()) continue;
    const engine::Transform& t = r->transform();
    DrawItem item;
    item.renderer = r;
    item.mesh = r->mesh.get();
    item.material = r->SharedMaterial();
    const Vec3 scale = t.LossyScale();
    item.model = Mat4::FromTRS(t.Position(), t.Rotation(), scale);
    const Bounds& local = LocalBounds(r->mesh);
    item.centre = item.model.TransformPoint(local.centre);
    // The largest axis scale keeps the sphere around the whole mesh when the scale is uneven: (1,
    // 3, 1) triples the radius. The absolute value covers mirrored objects with negative scale.
    item.radius = local.radius * MaxAbs(scale);
    item.layer = r->game_object().Layer();
    items.push_back(item);
    const engine::Material* m = item.material;
    // A glowing lamp lights what is round it; a glowing wall of windows only glows,
    // else the lit facades would take every light slot from the street lamps.
    if (m && m->emission > 0 && item.radius <= kMaxLampRadius && plan.sky.lamp_strength > 0.01f) {
      // Emission above 4 counts as 4, so a lamp's range ends at 8 + 6 * 4 = 32.
      const float glow = std::min(m->emission, 4.0f);
      LightItem lamp;
      lamp.position = item.centre;
      lamp.color = Times(m->color, glow * plan.sky.lamp_strength * 1.5f);
      lamp.range = 8 + 6 * glow;
      lights.local.push_back(lamp);
    }
  }

  std::vector<Camera*> cameras;
  for (Camera* c : world.FindObjectsOfType<Camera>(true))
    if (CameraRendersThisFrame(*c)) cameras.push_back(c);
  // Targets before the screen (the screen may show them); by depth within each group.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    const bool at = a->target != nullptr, bt = b->target != nullptr;
    if (at != bt) return at;
    // Cameras of equal depth keep the order in which the world listed them, since the sort is
    // stable.
    return a->depth < b->depth;
  });

  for (Camera* c : cameras) {
    // Must come after the selection above, which reads the pending count.
    if (c->manual_render) c->TakeRenderRequests();
    CameraView view;
    view.camera = c;
    view.target = c->target.get();
    if (view.target) {
      // At least one pixel each way keeps the aspect ratio below from dividing by zero.
      view.width = std::clamp(view.target->width, 1, kMaxTargetSide);
      view.height = std::clamp(view.target->height, 1, kMaxTargetSide);
    } else {
      view.width = std::max(1, screen_width);
      view.height = std::max(1, screen_height);
    }
    const engine::Transform& t = c->transform();
    view.eye = t.Position();
    view.view = Mat4::View(view.eye, t.Rotation());
    // A perspective matrix divides by the distance between the planes, so near stays above 0 and
    // far stays at least 0.1 beyond it.
    const float near_clip = std::max(0.01f, c->near_clip);
    const float far_clip = std::max(near_clip + 0.1f, c->far_clip);
    const float fov = std::clamp(c->field_of_view, 1.0f, 179.0f);
    view.projection =
        Mat4::Perspective(fov, static_cast<float>(view.width) / view.height, near_clip, far_clip);
    view.mirrored = view.target && IsMirrorTarget(view.target->name);
    if (view.mirrored) {
      // Flipping x in clip space turns the picture over left to right. Faces are drawn
      // from both sides, so their winding flipping with it changes nothing.
      for (int col = 0; col < 4; ++col) view.projection.At(0, col) = -view.projection.At(0, col);
    }
    for (const DrawItem& item : items) {
      if (!WithinView(*c, view.eye, item.layer, item.centre, item.radius)) continue;
      // The item list is shared by all views, so the distance from this eye goes into a copy.
      DrawItem seen = item;
      seen.distance = engine::Distance(view.eye, item.centre);
      const bool see_through = item.material && item.material->color.a < 0.999f;
      (see_through ? view.transparent : view.opaque).push_back(seen);
    }
    // Near surfaces first lets depth testing reject hidden pixels early, which only saves work.
    // The far-first order of the see-through items matters for the picture, because blending
    // depends on it.
    std::sort(view.opaque.begin(), view.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(view.transparent.begin(), view.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    view.lights = NearestLights(lights, view.eye);
    AddSceneExtras(world, view);
    plan.views.push_back(std::move(view));
  }
  return plan;
}

}  // namespace desktop
