/*
 * Turns pairs of GLSL source strings into linked programs, finds their uniforms by name, and holds
 * the renderer's shader text. Build compiles the vertex stage, then the fragment stage, and links
 * the two; the first step that fails leaves its log in error_ and the caller gets false. After a
 * successful Build the caller makes the program current with Use and writes uniforms at the
 * locations Uniform returns. These steps are OpenGL calls, so the context has to be current for
 * them.
 */
#include "desktop/gl_program.h"

#include <vector>

namespace desktop {
namespace {

// Returns a shader object that the caller must delete, or 0 with the driver's log in `error`. On
// failure the shader is deleted here, so a 0 result leaves nothing to clean up.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero. A driver with no log reports 0; the
    // buffer then still has one zeroed byte, so log.data() reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// An id of 0 means Build did not succeed or was not called, and then no OpenGL call is made.
// Otherwise the context must still be current here.
GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertex_source, const char* fragment_source) {
  std::string why;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex_source, why);
  // The fragment stage is compiled only once the vertex stage has passed, so `why` holds the log
  // of exactly one stage.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment_source, why) : 0;
  if (!vs || !fs) {
    // Reaching this with a vertex shader means the fragment stage failed; the vertex shader has no
    // program to own it yet and would leak.
    if (vs) glDeleteShader(vs);
    error_ = std::string("the ") + name + " program does not compile: " + why;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  // Attribute bindings take effect at the next link, so they must come before glLinkProgram. They
  // match the layout locations 0 and 1 in the scene shader; a name the program lacks, as in the
  // sky shader, is ignored.
  glBindAttribLocation(id_, 0, "a_position");
  glBindAttribLocation(id_, 1, "a_normal");
  glLinkProgram(id_);
  // Deleting an attached shader just marks it: OpenGL frees it when the program is deleted. From
  // here on id_ is the one handle to look after, whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A link log longer than 1023 characters is cut off here, still zero-terminated.
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error_ = std::string("the ") + name + " program does not link: " + log;
    glDeleteProgram(id_);
    // Back to 0, so that the destructor does not delete the same program a second time.
    id_ = 0;
    return false;
  }
  return true;
}

// Asks the driver once per name and answers later calls from the map, since locations stay fixed
// after a link. A missing uniform's -1 is remembered too, so it costs no repeated query.
GLint GlProgram::Uniform(const char* name) {
  const auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint location = glGetUniformLocation(id_, name);
  uniforms_.emplace(name, location);
  return location;
}

// --- shaders ---------------------------------------------------------------------------

const char* const kSceneVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_projection;
// A screen's picture spans the mesh's own box: origin at its corner, axes scaled to 1.
uniform vec3 u_uv_origin;
uniform vec3 u_uv_u;
uniform vec3 u_uv_v;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  vec3 local = a_position - u_uv_origin;
  v_uv = vec2(dot(local, u_uv_u), dot(local, u_uv_v));
  gl_Position = u_view_projection * world;
}
)";

// Forward shading: the sun, up to 16 lamps, ambient light, a reflection of the sky for
// glossy paint and glass, the material's own glow, and linear fog. A screen (a mirror's
// glass, the backup camera's display) shows a render target's picture instead, at the
// picture's own brightness: what it shows is already lit.
const char* const kSceneFragmentShader = R"(#version 330 core
#define MAX_LIGHTS 16
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform int u_screen_on;
uniform sampler2D u_screen;
uniform vec4 u_color;
uniform float u_emission;
uniform float u_reflection;
uniform vec3 u_eye;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_zenith;
uniform vec3 u_sky_horizon;
uniform int u_fog_on;
uniform float u_fog_start;
uniform float u_fog_end;
uniform int u_light_count;
uniform int u_light_kind[MAX_LIGHTS];      // 0 directional, 1 point, 2 spot
uniform vec3 u_light_position[MAX_LIGHTS];
uniform vec3 u_light_direction[MAX_LIGHTS];
uniform vec3 u_light_color[MAX_LIGHTS];
uniform float u_light_range[MAX_LIGHTS];
uniform float u_light_cos[MAX_LIGHTS];
out vec4 o_color;

vec3 SkyAt(vec3 dir) {
  return mix(u_sky_horizon, u_sky_zenith, clamp(dir.y, 0.0, 1.0));
}

void main() {
  vec3 n = normalize(v_normal);
  vec3 to_eye = u_eye - v_world;
  float dist = length(to_eye);
  vec3 v = to_eye / max(dist, 1e-4);
  if (dot(n, v) < 0.0) n = -n;  // both faces lit: content meshes are not all closed
  vec3 base = u_color.rgb;
  vec3 light = u_ambient * (0.75 + 0.25 * n.y);
  light += u_sun_color * max(dot(n, u_sun_direction), 0.0);
  vec3 highlight = u_sun_color * pow(max(dot(n, normalize(u_sun_direction + v)), 0.0), 48.0);
  for (int i = 0; i < u_light_count; ++i) {
    vec3 l;
    float att = 1.0;
    if (u_light_kind[i] == 0) {
      l = -u_light_direction[i];
    } else {
      vec3 d = u_light_position[i] - v_world;
      float dl = length(d);
      l = d / max(dl, 1e-4);
      float f = clamp(1.0 - dl / u_light_range[i], 0.0, 1.0);
      att = f * f;
      if (u_light_kind[i] == 2) {
        float c = dot(-l, normalize(u_light_direction[i]));
        att *= smoothstep(u_light_cos[i], mix(u_light_cos[i], 1.0, 0.25), c);
      }
    }
    light += u_light_color[i] * att * max(dot(n, l), 0.0);
    highlight += u_light_color[i] * att * pow(max(dot(n, normalize(l + v)), 0.0), 32.0);
  }
  vec3 color = base * light + highlight * (0.15 + 0.6 * u_reflection);
  if (u_screen_on != 0) {
    color = texture(u_screen, clamp(v_uv, 0.0, 1.0)).rgb * base;
  } else if (u_reflection > 0.0) {
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 env = SkyAt(reflect(-v, n));
    color = mix(color, env, clamp(u_reflection * (0.25 + 0.75 * fresnel), 0.0, 1.0));
  }
  if (u_screen_on == 0) color += base * u_emission;
  if (u_fog_on != 0) {
    float f = clamp((dist - u_fog_start) / max(u_fog_end - u_fog_start, 1e-3), 0.0, 1.0);
    color = mix(color, u_sky_horizon, f);
  }
  o_color = vec4(color, u_color.a);
}
)";

// The sky: one triangle over the whole screen; each pixel's view ray picks its colour.
const char* const kSkyVertexShader = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_eye;
uniform vec3 u_sky_zenith;
uniform vec3 u_sky_horizon;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform float u_fog_amount;
out vec4 o_color;
void main() {
  vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_eye);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 color = mix(u_sky_horizon, u_sky_zenith, pow(up, 0.6));
  // Below the horizon the haze darkens a little towards the ground.
  if (dir.y < 0.0) color = u_sky_horizon * (1.0 - 0.25 * clamp(-dir.y * 4.0, 0.0, 1.0));
  float sun = max(dot(dir, u_sun_direction), 0.0);
  color += u_sun_color * (pow(sun, 900.0) * 6.0 + pow(sun, 12.0) * 0.15);
  color = mix(color, u_sky_horizon, u_fog_amount * (1.0 - 0.5 * up));
  o_color = vec4(color, 1.0);
}
)";

// Rain streaks and snowflakes: lines and points in world space.
const char* const kParticleVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_projection;
uniform float u_point_size;
void main() {
  gl_Position = u_view_projection * vec4(a_position, 1.0);
  gl_PointSize = max(1.0, u_point_size / max(gl_Position.w, 0.5));
}
)";

// One flat colour without lighting or fog. The alpha matters only while the caller has blending
// on, so DrawFlat can use this program for opaque batches as well as transparent ones.
const char* const kParticleFragmentShader = R"(#version 330 core
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

}  // namespace desktop
