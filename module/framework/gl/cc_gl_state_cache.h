// The framework's cache of GL state: the current program, the 2D texture
// bound on unit 0, the blend function and the three vertex attributes it
// draws with. Each call reaches GL only when it changes what the cache
// holds, so that drawers can set their state before every draw.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

namespace scene2d {

// The vertex attribute indices of every framework program.
enum : qkgl::GLuint {
  kCCVertexAttribPosition = 0,
  kCCVertexAttribColor = 1,
  kCCVertexAttribTexCoords = 2,
};

// Flags of ccGLSetVertexAttribs: which attributes are enabled.
enum : uint32_t {
  kCCVertexAttribFlagNone = 0,
  kCCVertexAttribFlagPosition = 1 << 0,
  kCCVertexAttribFlagColor = 1 << 1,
  kCCVertexAttribFlagTexCoords = 1 << 2,
  kCCVertexAttribFlagPosColorTex =
      kCCVertexAttribFlagPosition | kCCVertexAttribFlagColor | kCCVertexAttribFlagTexCoords,
};

void ccGLUseProgram(qkgl::GLuint program);
// Deletes the program; the cache forgets it when it is current.
void ccGLDeleteProgram(qkgl::GLuint program);
// (GL_ONE, GL_ZERO) disables blending; any other pair enables it.
void ccGLBlendFunc(qkgl::GLenum source, qkgl::GLenum destination);
// Enables the attributes whose flags are set and disables the others.
void ccGLSetVertexAttribs(uint32_t flags);
// Binds the texture on unit 0.
void ccGLBindTexture2D(qkgl::GLuint texture);
// Deletes the texture; the cache forgets it when it is bound on unit 0.
void ccGLDeleteTexture(qkgl::GLuint texture);
// Marks the projection as changed.
void ccGLSetProjectionDirty();
int32_t ccGLGetProjectionMarker();
// Frees the matrix stacks and forgets everything, so that the next call of
// each kind reaches GL again. Run when the director ends.
void ccGLResetStateCache();

}  // namespace scene2d
