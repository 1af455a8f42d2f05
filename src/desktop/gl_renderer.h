// The forward renderer: executes a frame plan with OpenGL 3.3. Render-target cameras
// draw into textures of their own (mirrors, minimap, backup camera); screen cameras draw
// into the scene buffer, which is the window's size times the render scale and is then
// stretched onto the window. Mirrors' pictures are drawn flipped, as a mirror shows the
// road; a material whose texture names a target shows that picture in the scene (a
// mirror's glass, the backup camera's display). Anything drawn after RenderFrame (the HUD) lands on top, at
// the window's full resolution.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>

#include "desktop/frame_plan.h"
#include "desktop/gl_mesh_cache.h"
#include "desktop/gl_program.h"
#include "desktop/png_image.h"
#include "platform/world.h"

namespace desktop {

// The scene buffer's size for a window and a render scale: whole pixels, at least one;
// a scale that is not within (0, 1] draws at the window's size.
struct ScaledSize {
  int width = 1;
  int height = 1;
};
ScaledSize ScaleResolution(int window_width, int window_height, float render_scale);

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs the window's context current. False with `error` when a shader fails.
  bool Init(std::string* error);

  // Draws the world into the window's back buffer, `window_width` x `window_height`.
  void RenderFrame(engine::World& world, int window_width, int window_height);

  // The colour texture a render target's camera draws into; 0 before its first render.
  GLuint TargetTexture(const engine::RenderTarget* target) const;
  // The texture of the render target of that name drawn most recently (the HUD's
  // pictures name their targets: "mirror_l", "minimap", "backup_camera"); 0 when none
  // has been drawn.
  GLuint TargetTextureNamed(const std::string& name) const;
  // The renderer that was initialised last and still lives: the HUD drawer shows its
  // targets' pictures unless it is given a renderer of its own.
  static const GlRenderer* Active();
  // What the last frame drew.
  const FramePlan& LastPlan() const { return plan_; }

  // The window's back buffer as it is now (rows top first): call after drawing and
  // before the swap.
  Image ReadBackBuffer(int width, int height) const;
  // ReadBackBuffer written as a PNG file.
  bool Screenshot(const std::string& path, int width, int height, std::string* error) const;

 private:
  struct Framebuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool texture = false;  // colour in a texture (targets) or a renderbuffer (scene)
    std::int64_t used_frame = 0;
    std::string name;  // the target's, kept here: the target itself may be gone
  };
  bool Ensure(Framebuffer& fb, int width, int height, bool texture);
  static void Free(Framebuffer& fb);
  void DrawView(const CameraView& view);
  void DrawSky(const CameraView& view);
  void DrawItems(const CameraView& view, const std::vector<DrawItem>& items);
  void DrawPrecipitation(const CameraView& view);
  void DrawFlat(const CameraView& view, const std::vector<FlatBatch>& batches);
  void SetSceneUniforms(const CameraView& view);

  GlProgram scene_, sky_, particles_;
  GLuint empty_vao_ = 0, particle_vao_ = 0, particle_vbo_ = 0;
  GlMeshCache meshes_;
  FramePlanner planner_;
  FramePlan plan_;
  Framebuffer scene_buffer_;
  std::map<const engine::RenderTarget*, Framebuffer> targets_;
  std::int64_t frame_ = 0;
  GLuint drawing_into_ = 0;  // the colour texture of the target being drawn, if any
  bool warned_scale_ = false;
};

}  // namespace desktop
