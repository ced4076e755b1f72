// One GL program of the framework. Its shaders are compiled with a fixed
// prefix (a precision line and the built-in uniform block), its attributes
// bound to the framework's indices, and it finds the locations of the
// built-in uniforms. Uniform values are sent only when they differ from
// the last value sent to that location.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

struct ccUniformCacheEntry;

class CCGLProgram : public CCObject {
 public:
  // The built-in uniforms, in the order of their locations.
  enum BuiltinUniform : int {
    kUniformPMatrix,
    kUniformMVMatrix,
    kUniformMVPMatrix,
    kUniformTime,
    kUniformSinTime,
    kUniformCosTime,
    kUniformRandom01,
    kUniformSampler,
    kUniformCount,
  };

  CCGLProgram() = default;
  // Deletes the program object and forgets every cached value.
  ~CCGLProgram() override;

  // Creates the program object and compiles and attaches each source that
  // is not null. True.
  bool initWithSources(const char* vertexSource, const char* fragmentSource);
  // False for a null source. A source that does not compile has its log
  // written to the debug output and ends the process.
  bool compileShader(qkgl::GLuint* shader, qkgl::GLenum type, const char* source);
  void bindAttribute(const char* name, qkgl::GLuint index);
  // Links and lets go of the shaders. The link status is not read. True.
  bool link();
  // Looks up the built-in uniforms and points the sampler at texture unit 0.
  void findBuiltinUniforms();
  // Makes the program current.
  void use();

  // False for a negative location and for the bytes last stored for it;
  // otherwise stores a copy and answers true.
  bool updateUniformCache(qkgl::GLint location, const void* bytes, uint32_t length);
  void setUniformInt(qkgl::GLint location, qkgl::GLint value);
  void setUniformFloat(qkgl::GLint location, qkgl::GLfloat value);
  void setUniformFloat4Array(qkgl::GLint location, const qkgl::GLfloat* values, qkgl::GLsizei count);
  // The projection, model-view and their product from the matrix stacks,
  // the time values and the random values, each sent when it changed. Run
  // after use() by every drawer.
  void setBuiltinUniforms();

  qkgl::GLint getUniformLocation(BuiltinUniform uniform) const { return uniforms_[uniform]; }
  qkgl::GLint getUniformLocation(const char* name) const;

 private:
  friend struct CCGLProgramTestAccess;
  void clearUniformCache();
  void setUniformFloat4(qkgl::GLint location, const qkgl::GLfloat values[4]);
  void setUniformMatrix4(qkgl::GLint location, const qkgl::GLfloat values[16]);

  qkgl::GLuint program_ = 0;
  qkgl::GLuint vertexShader_ = 0;
  qkgl::GLuint fragmentShader_ = 0;
  qkgl::GLint uniforms_[kUniformCount] = {};
  ccUniformCacheEntry* uniformCache_ = nullptr;
  bool usesTime_ = false;
};

// The values of the three time uniforms t seconds into the run.
struct ccTimeUniforms {
  float time[4];     // t/10, t, 2t, 4t
  float sinTime[4];  // t/8, t/4, t/2, sin t
  float cosTime[4];  // t/8, t/4, t/2, cos t
};
ccTimeUniforms ccTimeUniformsAt(float t);

}  // namespace scene2d
