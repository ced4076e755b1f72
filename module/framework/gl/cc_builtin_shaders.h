// The framework's eight built-in programs: name, sources and the vertex
// attributes each binds, in the order the shader cache builds them.
#pragma once

#include "module/engine/gl/gl_types.h"

namespace scene2d {

struct ccBuiltinAttribute {
  const char* name;  // null ends the list
  qkgl::GLuint index;
};

struct ccBuiltinProgram {
  const char* name;
  const char* vertexSource;
  const char* fragmentSource;
  ccBuiltinAttribute attributes[4];
};

constexpr int kCCBuiltinProgramCount = 8;
extern const ccBuiltinProgram kCCBuiltinPrograms[kCCBuiltinProgramCount];

// The names the framework's drawers ask the shader cache for.
inline constexpr const char* kCCShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kCCShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kCCShaderPositionColor = "ShaderPositionColor";
inline constexpr const char* kCCShaderPositionTexture = "ShaderPositionTexture";
inline constexpr const char* kCCShaderPositionTextureUColor = "ShaderPositionTexture_uColor";
inline constexpr const char* kCCShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";
inline constexpr const char* kCCShaderPositionUColor = "ShaderPosition_uColor";
inline constexpr const char* kCCShaderPositionLengthTextureColor = "ShaderPositionLengthTextureColor";

// The float uniform under which the alpha test discards.
inline constexpr const char* kCCUniformAlphaTestValue = "CC_alpha_value";

}  // namespace scene2d
