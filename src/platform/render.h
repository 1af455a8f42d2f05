// What is drawn, as state: meshes with materials, lights, the headlight projector,
// cameras with render targets and per-layer view distances, 3D text. The headless engine
// keeps this state for tests to read; the desktop renderer draws it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  bool cube = false;
};
using TextureRef = std::shared_ptr<Texture>;

// A material: a shader by name and properties by name ("_DiffuseColor", "_DiffuseMap",
// "_ReflectionColor", "_ReflectionMap", ...). Materials are shared between renderers
// unless a renderer is given a copy of its own.
class Material {
 public:
  std::string name;
  std::string shader = "Standard";
  Color color = Color::White();  // the main colour
  float emission = 0;            // how much the material glows (lit lamps)
  float reflection = 0;          // reflection strength of glossy paint and glass
  TextureRef main_texture;

  void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }
  Color GetColor(const std::string& property, Color fallback = Color::White()) const;
  bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property, float fallback = 0) const;
  void SetTexture(const std::string& property, TextureRef t) { textures_[property] = std::move(t); }
  TextureRef GetTexture(const std::string& property) const;

  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TextureRef> textures_;
};
using MaterialRef = std::shared_ptr<Material>;

struct Mesh {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<int> indices;  // three per triangle
  Vec3 bounds_min, bounds_max;
  void RecalculateBounds();
  void RecalculateNormals();
};
using MeshRef = std::shared_ptr<Mesh>;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // A copied renderer shares its materials with the original until it takes its own.
  MeshRenderer(const MeshRenderer& o)
      : Component(o),
        mesh(o.mesh),
        materials(o.materials),
        visible(o.visible),
        cast_shadows(o.cast_shadows) {}

  MeshRef mesh;
  std::vector<MaterialRef> materials;  // one per material slot
  bool visible = true;
  bool cast_shadows = true;

  // The first slot's material.
  Material* SharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
  // The first slot's material made this renderer's own (copied once), for per-object
  // changes such as paint. A renderer with no slot gets a new default material.
  Material& OwnMaterial();

 private:
  // The copy this renderer made; a slot later given another material is copied again.
  std::weak_ptr<Material> owned_first_;
};

class Light : public Component {
 public:
  enum class Kind { Directional, Point, Spot };
  Kind kind = Kind::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
  float spot_angle = 30;
  bool shadows = false;
};

// A projected light (the headlight beam on the road). Its pitch is its object's local
// rotation round X; its reach is `range`.
class Projector : public Component {
 public:
  float range = 15;
  float field_of_view = 60;
  Color color = Color::White();
};

struct RenderTarget {
  std::string name;
  int width = 256;
  int height = 256;
  std::int64_t frames_rendered = 0;  // written by whoever renders into it
};
using RenderTargetRef = std::shared_ptr<RenderTarget>;

class Camera : public Component {
 public:
  enum class Clear { Skybox, SolidColor, DepthOnly };
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  // Per-layer view distances; 0 means the far clip applies.
  std::array<float, 32> layer_cull_distances{};
  std::uint32_t culling_mask = 0xFFFFFFFFu;
  Clear clear = Clear::Skybox;
  Color background = Color::Black();
  int depth = 0;             // drawing order among cameras
  RenderTargetRef target;    // null draws to the screen
  // Renders only when asked (RenderOnce) instead of every frame.
  bool manual_render = false;

  // Asks for one render of this camera in the coming frame.
  void RenderOnce() { render_requests_++; }
  int PendingRenders() const { return render_requests_; }
  // The renderer takes the requests it served.
  int TakeRenderRequests() {
    const int n = render_requests_;
    render_requests_ = 0;
    return n;
  }

 private:
  int render_requests_ = 0;
};

class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::White();
  float character_size = 1;
};

}  // namespace engine
