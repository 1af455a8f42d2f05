/*
 * Draws a planned frame with OpenGL and owns the GPU objects this takes. After Init has succeeded,
 * RenderFrame has the planner turn the world into camera views, runs DrawView on them into target
 * textures, the reduced scene buffer or the window, and finally stretches the scene buffer over
 * the window. Within a view the scene program is the resting state: DrawItems writes uniforms
 * without binding it, so the helpers that switch to the particle program switch back before
 * returning. Target pictures stay in targets_ between frames, where a material or the HUD can find
 * them by name.
 */
#include "desktop/gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/precipitation.h"
#include "platform/log.h"

namespace desktop {
namespace {

// Render targets unused this many frames give their memory back.
constexpr std::int64_t kTargetIdleFrames = 600;

// One renderer per window and context; the HUD drawer finds the pictures through it.
const GlRenderer* g_active_renderer = nullptr;

// Writes to whichever program is current, so the program that `location` came from must be in use;
// alpha is dropped.
void SetColor3(GLint location, const engine::Color& c) { glUniform3f(location, c.r, c.g, c.b); }

void SetVec3(GLint location, const engine::Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

// The inverse transpose of the model's upper 3x3, so normals stay normal under
// non-uniform scale.
std::array<float, 9> NormalMatrix(const Mat4& m) {
  // Row and column names of the upper 3x3. For a scale of (2, 1, 1) det is 2 and the result is the
  // diagonal (0.5, 1, 1): normals shrink along the axis where the surface was stretched.
  const float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
  const float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
  const float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A model flattened to nothing along some axis has no inverse; the identity avoids dividing by
  // zero.
  if (std::fabs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float s = 1 / det;
  // Column-major inverse transpose = cofactor matrix / det, stored by columns.
  return {(e * i - f * h) * s,  -(b * i - c * h) * s, (b * f - c * e) * s,
          -(d * i - f * g) * s, (a * i - c * g) * s,  -(a * f - c * d) * s,
          (d * h - e * g) * s,  -(a * h - b * g) * s, (a * e - b * d) * s};
}

// Where a screen's picture lies on its mesh: the mesh's box seen along its thinnest
// side, the picture's bottom at the box's lowest y (render targets keep their first row
// at the bottom) and its left at the lowest x (the side on a viewer's left who looks
// along -z, as the driver does at the glass and the dashboard), else at the lowest z.
struct ScreenAxes {
  // u and v are one axis each, scaled by one over the box's extent, so the vertex shader's dot
  // products run from 0 to 1 across the box.
  engine::Vec3 origin, u, v;
};
// Visits all of the mesh's vertices on each call, and DrawItems calls it for each screen it draws.
// A mesh without vertices gives a box of zero size.
ScreenAxes ScreenAxesOf(const engine::Mesh& mesh) {
  engine::Vec3 lo = mesh.vertices.empty() ? engine::Vec3{} : mesh.vertices.front(), hi = lo;
  for (const engine::Vec3& p : mesh.vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const engine::Vec3 size = hi - lo;
  const auto along = [](int axis, float extent) {
    // A box with no extent along this axis gets a zero vector, which pins that picture coordinate
    // to 0 instead of dividing by zero.
    const float k = extent > 1e-6f ? 1 / extent : 0;
    return engine::Vec3{axis == 0 ? k : 0, axis == 1 ? k : 0, axis == 2 ? k : 0};
  };
  const float extents[3] = {size.x, size.y, size.z};
  // Picks the thinnest axis, x before y before z on a tie. A box of 0.2 x 0.1 x 0.01 is thin along
  // z, so u runs along x with factor 5 and v along y with factor 10. A box thin along y lies flat,
  // and v then runs along z.
  const int thin = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
  const int u = thin == 0 ? 2 : 0;
  const int v = thin == 1 ? 2 : 1;
  return {lo, along(u, extents[u]), along(v, extents[v])};
}

}  // namespace

ScaledSize ScaleResolution(int window_width, int window_height, float render_scale) {
  // Written as a negated comparison so that NaN, which fails every ordered comparison, also falls
  // back to 1.
  if (!(render_scale > 0) || render_scale > 1) render_scale = 1;
  // Truncated to whole pixels, with a little slack: 0.65 is not exact as a float, and
  // 720 x 0.65 must give 468, not 467.
  const auto scaled = [render_scale](int size) {
    // A tiny scale still gives one pixel, since a frame buffer cannot have a zero side.
    return std::max(1,
                    static_cast<int>(std::floor(size * static_cast<double>(render_scale) + 1e-4)));
  };
  return {scaled(window_width), scaled(window_height)};
}

const GlRenderer* GlRenderer::Active() { return g_active_renderer; }

// Deletes OpenGL objects, as do the destructors of the programs and the mesh cache that run after
// this body, so the context must outlive the renderer.
GlRenderer::~GlRenderer() {
  // A newer renderer may have taken the slot since; its registration is left alone.
  if (g_active_renderer == this) g_active_renderer = nullptr;
  Free(scene_buffer_);
  for (auto& [target, fb] : targets_) Free(fb);
  if (particle_vbo_) glDeleteBuffers(1, &particle_vbo_);
  if (particle_vao_) glDeleteVertexArrays(1, &particle_vao_);
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
}

bool GlRenderer::Init(std::string* error) {
  if (!scene_.Build("scene", kSceneVertexShader, kSceneFragmentShader) ||
      !sky_.Build("sky", kSkyVertexShader, kSkyFragmentShader) ||
      !particles_.Build("particle", kParticleVertexShader, kParticleFragmentShader)) {
    // The builds above stop at the first failure, so at most one program has error text, and that
    // one is reported.
    if (error)
      *error = !scene_.error().empty() ? scene_.error()
               : !sky_.error().empty() ? sky_.error()
                                       : particles_.error();
    return false;
  }
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers this buffer and layout. DrawFlat and DrawPrecipitation therefore
  // just refill particle_vbo_, with tightly packed positions of three floats each.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  // Without this, OpenGL ignores the gl_PointSize that the particle shader writes for snowflakes.
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Registered last, so a renderer whose shaders failed does not become the active one.
  g_active_renderer = this;
  return true;
}

// The texture flag tells which kind of object `color` names, since textures and renderbuffers are
// deleted by different calls. The reset zeroes the handles, so freeing twice is harmless; it also
// clears name and used_frame.
void GlRenderer::Free(Framebuffer& fb) {
  if (fb.fbo) glDeleteFramebuffers(1, &fb.fbo);
  if (fb.texture && fb.color) glDeleteTextures(1, &fb.color);
  if (!fb.texture && fb.color) glDeleteRenderbuffers(1, &fb.color);
  if (fb.depth) glDeleteRenderbuffers(1, &fb.depth);
  fb = Framebuffer{};
}

bool GlRenderer::Ensure(Framebuffer& fb, int width, int height, bool texture) {
  if (fb.fbo && fb.width == width && fb.height == height && fb.texture == texture) return true;
  Free(fb);
  fb.width = width;
  fb.height = height;
  fb.texture = texture;
  glGenFramebuffers(1, &fb.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
  if (texture) {
    glGenTextures(1, &fb.color);
    glBindTexture(GL_TEXTURE_2D, fb.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level. OpenGL's default minifying filter expects mipmaps and would
    // make it incomplete, so a plain filter must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.color, 0);
  } else {
    glGenRenderbuffers(1, &fb.color);
    glBindRenderbuffer(GL_RENDERBUFFER, fb.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.color);
  }
  glGenRenderbuffers(1, &fb.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, fb.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    engine::log::Error("A " + std::to_string(width) + "x" + std::to_string(height) +
                       " frame buffer cannot be made; what it shows is not drawn");
    Free(fb);
  }
  return complete;
}

// Uses the pointer just as a key and does not follow it.
GLuint GlRenderer::TargetTexture(const engine::RenderTarget* target) const {
  const auto it = targets_.find(target);
  return it == targets_.end() ? 0 : it->second.color;
}

// Different targets can share a name, for example when one has been replaced and the old picture
// has not yet expired. The one with the highest used_frame wins, and fb.name is a copy, so the old
// target need not exist.
GLuint GlRenderer::TargetTextureNamed(const std::string& name) const {
  const Framebuffer* best = nullptr;
  for (const auto& [target, fb] : targets_)
    if (fb.color && fb.name == name && (!best || fb.used_frame > best->used_frame)) best = &fb;
  return best ? best->color : 0;
}

void GlRenderer::RenderFrame(engine::World& world, int window_width, int window_height) {
  ++frame_;
  // A minimised window can report a size of zero; one pixel keeps the sizes below valid.
  window_width = std::max(1, window_width);
  window_height = std::max(1, window_height);
  const float scale = world.Render().render_scale;
  if ((!(scale > 0) || scale > 1) && !warned_scale_) {
    warned_scale_ = true;
    engine::log::Warning("Render scale " + std::to_string(scale) +
                         " is outside (0, 1]; the scene is drawn at the window's size");
  }
  const ScaledSize scene = ScaleResolution(window_width, window_height, scale);
  const bool scaled = scene.width != window_width || scene.height != window_height;
  // Views are planned at the scene's size, not the window's, so that they fit the buffer they are
  // drawn into.
  plan_ = planner_.Plan(world, scene.width, scene.height);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_width, window_height);
  // Scissoring and a closed depth mask would both limit glClear, and drawing done between frames
  // may have left either set.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The scene buffer is made only when the size really differs; at full scale the screen cameras
  // draw straight into the window.
  const bool scene_ready = !scaled || Ensure(scene_buffer_, scene.width, scene.height, false);

  for (const CameraView& view : plan_.views) {
    if (view.target) {
      Framebuffer& fb = targets_[view.target];
      if (!Ensure(fb, view.width, view.height, true)) continue;
      // Set after Ensure, because a rebuild resets these fields, and before DrawView, where the
      // lookup by name uses them.
      fb.used_frame = frame_;
      fb.name = view.target->name;
      glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
      drawing_into_ = fb.color;
      DrawView(view);
      drawing_into_ = 0;
      // Blending left the alpha channel below one where glass was drawn; the picture is
      // shown on the HUD, where that would let the scene through.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      ++view.target->frames_rendered;
    } else {
      if (!scene_ready) continue;
      glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scene_buffer_.fbo : 0);
      DrawView(view);
    }
  }
  // Linear filtering smooths the enlargement. Only colour is copied, so the window's depth buffer
  // does not hold the scene's depth when scaling is on.
  if (scaled && scene_ready) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_buffer_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, window_width, window_height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  // Whatever was bound last, later drawing such as the HUD starts on the window at its full size.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_width, window_height);

  for (auto it = targets_.begin(); it != targets_.end();) {
    // A target last drawn in frame 100 is kept through frame 700 and dropped in frame 701. Erasing
    // returns the next iterator, so the loop advances itself only in the other branch.
    if (frame_ - it->second.used_frame > kTargetIdleFrames) {
      Free(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  if (frame_ % 300 == 0) meshes_.Prune();
}

// Draws one camera's view into the frame buffer the caller has bound. The order is background,
// opaque items, then transparent ones, and precipitation over them.
void GlRenderer::DrawView(const CameraView& view) {
  glViewport(0, 0, view.width, view.height);
  // glClear leaves depth untouched while the depth mask is off.
  glDepthMask(GL_TRUE);
  switch (view.camera->clear) {
    case engine::Camera::Clear::Skybox:
      // Colour needs no clearing, as the sky triangle covers the whole viewport.
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawSky(view);
      break;
    case engine::Camera::Clear::SolidColor: {
      const engine::Color& c = view.camera->background;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case engine::Camera::Clear::DepthOnly:
      // Keeps the colour already there, so this camera's picture lies over that of an earlier one.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Content meshes do not all wind their triangles the same way.
  glDisable(GL_CULL_FACE);
  scene_.Use();
  SetSceneUniforms(view);
  glDisable(GL_BLEND);
  DrawItems(view, view.opaque);
  DrawFlat(view, view.flat_opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still tested against opaque depth but do not write their own, so one
  // pane does not hide another drawn after it. They blend in the order the plan lists them.
  glDepthMask(GL_FALSE);
  DrawItems(view, view.transparent);
  DrawFlat(view, view.flat_transparent);
  DrawPrecipitation(view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Leaves the depth test off; DrawView turns it on again before drawing meshes.
void GlRenderer::DrawSky(const CameraView& view) {
  const Mat4 inverse = (view.projection * view.view).Inverse();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  sky_.Use();
  glUniformMatrix4fv(sky_.Uniform("u_inverse_view_projection"), 1, GL_FALSE, inverse.data());
  SetVec3(sky_.Uniform("u_eye"), view.eye);
  SetColor3(sky_.Uniform("u_sky_zenith"), plan_.sky.zenith);
  SetColor3(sky_.Uniform("u_sky_horizon"), plan_.sky.horizon);
  SetVec3(sky_.Uniform("u_sun_direction"), plan_.sky.sun_direction);
  SetColor3(sky_.Uniform("u_sun_color"), plan_.sky.sun_color);
  const float fog =
      plan_.fog.on ? std::clamp(80.0f / std::max(plan_.fog.end, 1.0f), 0.0f, 1.0f) : 0;
  glUniform1f(sky_.Uniform("u_fog_amount"), fog);
  // The shader builds its three corners from gl_VertexID and reads no attributes, but a core
  // profile still requires a bound vertex array.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

// The scene program must be current. These values hold for the whole view; DrawItems sets those
// that change per item.
void GlRenderer::SetSceneUniforms(const CameraView& view) {
  const Mat4 vp = view.projection * view.view;
  glUniformMatrix4fv(scene_.Uniform("u_view_projection"), 1, GL_FALSE, vp.data());
  SetVec3(scene_.Uniform("u_eye"), view.eye);
  SetVec3(scene_.Uniform("u_sun_direction"), plan_.sky.sun_direction);
  SetColor3(scene_.Uniform("u_sun_color"), plan_.sky.sun_color);
  SetColor3(scene_.Uniform("u_ambient"), plan_.sky.ambient);
  SetColor3(scene_.Uniform("u_sky_zenith"), plan_.sky.zenith);
  SetColor3(scene_.Uniform("u_sky_horizon"), plan_.sky.horizon);
  glUniform1i(scene_.Uniform("u_fog_on"), plan_.fog.on ? 1 : 0);
  glUniform1f(scene_.Uniform("u_fog_start"), plan_.fog.start);
  glUniform1f(scene_.Uniform("u_fog_end"), plan_.fog.end);

  // Lights past the limit are dropped in list order. The shader's arrays have 16 slots, so
  // kMaxViewLights must not exceed that.
  const int count = static_cast<int>(std::min<std::size_t>(view.lights.size(), kMaxViewLights));
  GLint kinds[kMaxViewLights] = {};
  float positions[kMaxViewLights * 3] = {}, directions[kMaxViewLights * 3] = {};
  float colors[kMaxViewLights * 3] = {}, ranges[kMaxViewLights] = {}, cones[kMaxViewLights] = {};
  for (int i = 0; i < count; ++i) {
    const LightItem& l = view.lights[static_cast<std::size_t>(i)];
    // These numbers are the ones the fragment shader tests, so both places must change together.
    kinds[i] = l.kind == LightItem::Kind::Directional ? 0
               : l.kind == LightItem::Kind::Point     ? 1
                                                      : 2;
    const float p[3] = {l.position.x, l.position.y, l.position.z};
    const float d[3] = {l.direction.x, l.direction.y, l.direction.z};
    const float c[3] = {l.color.r, l.color.g, l.color.b};
    for (int k = 0; k < 3; ++k) {
      // Three floats per light, packed: light 2 occupies entries 6 to 8.
      positions[i * 3 + k] = p[k];
      directions[i * 3 + k] = d[k];
      colors[i * 3 + k] = c[k];
    }
    ranges[i] = l.range;
    cones[i] = l.cos_half_angle;
  }
  glUniform1i(scene_.Uniform("u_light_count"), count);
  if (count > 0) {
    glUniform1iv(scene_.Uniform("u_light_kind"), count, kinds);
    glUniform3fv(scene_.Uniform("u_light_position"), count, positions);
    glUniform3fv(scene_.Uniform("u_light_direction"), count, directions);
    glUniform3fv(scene_.Uniform("u_light_color"), count, colors);
    glUniform1fv(scene_.Uniform("u_light_range"), count, ranges);
    glUniform1fv(scene_.Uniform("u_light_cos"), count, cones);
  }
}

void GlRenderer::DrawItems(const CameraView& view, const std::vector<DrawItem>& items) {
  (void)view;
  const GLint model = scene_.Uniform("u_model");
  const GLint normal = scene_.Uniform("u_normal_matrix");
  const GLint color = scene_.Uniform("u_color");
  const GLint emission = scene_.Uniform("u_emission");
  const GLint reflection = scene_.Uniform("u_reflection");
  const GLint screen_on = scene_.Uniform("u_screen_on");
  glUniform1i(scene_.Uniform("u_screen"), 0);
  glUniform1i(screen_on, 0);
  // Spares ordinary items a redundant uniform write. For plain, screen, screen, plain the flag is
  // written as 1, 1 and 0, with the last write switching the picture off again.
  bool screen_was_on = false;
  for (const DrawItem& item : items) {
    const GlMeshCache::GpuMesh* gpu = meshes_.Get(item.renderer->mesh, frame_);
    if (!gpu) continue;
    const engine::Material* m = item.material;
    // A material whose texture names a render target shows that target's picture; not
    // while the target itself is being drawn, which would read what it writes.
    GLuint screen = m && m->main_texture ? TargetTextureNamed(m->main_texture->name) : 0;
    if (screen == drawing_into_) screen = 0;
    if (screen) {
      const ScreenAxes axes = ScreenAxesOf(*item.renderer->mesh);
      SetVec3(scene_.Uniform("u_uv_origin"), axes.origin);
      SetVec3(scene_.Uniform("u_uv_u"), axes.u);
      SetVec3(scene_.Uniform("u_uv_v"), axes.v);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, screen);
    }
    if (screen || screen_was_on) glUniform1i(screen_on, screen ? 1 : 0);
    screen_was_on = screen != 0;
    // An item without a material is drawn plain white, with no glow or reflection.
    const engine::Color c = m ? m->color : engine::Color::White();
    glUniformMatrix4fv(model, 1, GL_FALSE, item.model.data());
    const std::array<float, 9> n = NormalMatrix(item.model);
    glUniformMatrix3fv(normal, 1, GL_FALSE, n.data());
    glUniform4f(color, c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f));
    glUniform1f(emission, m ? std::clamp(m->emission, 0.0f, 8.0f) : 0.0f);
    glUniform1f(reflection, m ? std::clamp(m->reflection, 0.0f, 1.0f) : 0.0f);
    glBindVertexArray(gpu->vao);
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array, whose
    // indices must be 32-bit.
    glDrawElements(GL_TRIANGLES, gpu->index_count, GL_UNSIGNED_INT, nullptr);
  }
}

// Draws plain coloured triangles, one call per batch. Blending and depth writes are left as
// DrawView set them, which is how the same code serves both opaque and transparent batches.
void GlRenderer::DrawFlat(const CameraView& view, const std::vector<FlatBatch>& batches) {
  if (batches.empty()) return;
  particles_.Use();
  const Mat4 vp = view.projection * view.view;
  glUniformMatrix4fv(particles_.Uniform("u_view_projection"), 1, GL_FALSE, vp.data());
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  // Text and lines sit on or just over a surface: pulled a little towards the eye they
  // win the depth test against it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  for (const FlatBatch& b : batches) {
    if (b.vertices.empty()) continue;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(engine::Vec3)),
                 b.vertices.data(), GL_STREAM_DRAW);
    glUniform4f(particles_.Uniform("u_color"), b.color.r, b.color.g, b.color.b,
                std::clamp(b.color.a, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // DrawView goes on to DrawItems, whose uniform writes would otherwise land in the particle
  // program.
  scene_.Use();
}

void GlRenderer::DrawPrecipitation(const CameraView& view) {
  if (!plan_.weather) return;
  const Precipitation p = MakePrecipitation(*plan_.weather, view.eye, plan_.time);
  if (p.points.empty()) return;
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.points.size() * sizeof(engine::Vec3)),
               p.points.data(), GL_STREAM_DRAW);
  particles_.Use();
  const Mat4 vp = view.projection * view.view;
  glUniformMatrix4fv(particles_.Uniform("u_view_projection"), 1, GL_FALSE, vp.data());
  // Lit by the sky: bright drops by day, faint ones at night.
  const float light = 0.35f + 0.65f * plan_.sky.daylight;
  if (p.snow) {
    glUniform4f(particles_.Uniform("u_color"), 0.95f * light, 0.95f * light, light, 0.9f);
    // Scales flakes with the picture's height: 24 at 720 rows, 36 at 1080. The vertex shader
    // divides this by the distance term, so at 720 rows a flake at w = 12 is 2 pixels wide.
    glUniform1f(particles_.Uniform("u_point_size"),
                24.0f * static_cast<float>(view.height) / 720.0f);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(p.points.size()));
  } else {
    glUniform4f(particles_.Uniform("u_color"), 0.75f * light, 0.8f * light, 0.9f * light, 0.45f);
    // Consecutive points pair up as the two ends of a streak.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(p.points.size()));
  }
  scene_.Use();
}

// Returns an empty image for a size that is not positive. It leaves the window bound for reading.
Image GlRenderer::ReadBackBuffer(int width, int height) const {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  // Widened before multiplying, so a large size does not overflow int.
  image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // The window has no meaningful alpha; a screenshot is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  // OpenGL delivers the bottom row first, while the image is wanted top row first.
  image.FlipRows();
  return image;
}

bool GlRenderer::Screenshot(const std::string& path, int width, int height,
                            std::string* error) const {
  return WritePng(path, ReadBackBuffer(width, height), error);
}

}  // namespace desktop
