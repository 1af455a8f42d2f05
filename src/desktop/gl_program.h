// A linked GLSL program and its uniforms by name. Compile and link errors are kept as
// text for the caller to report, never thrown.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool Build(const char* name, const char* vertex_source, const char* fragment_source);
  const std::string& error() const { return error_; }
  void Use() const { glUseProgram(id_); }
  // -1 when the program has no such active uniform (setting it is then a no-op).
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::string error_;
  std::map<std::string, GLint, std::less<>> uniforms_;
};

// The shader sources of the renderer.
extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;

}  // namespace desktop
