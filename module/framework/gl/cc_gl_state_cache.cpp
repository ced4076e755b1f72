/*
 * Keeps one file-local StateCache that mirrors the GL state the framework draws with. Each ccGL
 * call compares its argument with the cached value and calls GL only when they differ. Deleting a
 * program or texture clears the cached name when it matches. ccGLResetStateCache puts every field
 * back to its unknown value, so the next call of each kind reaches GL again.
 */
#include "module/framework/gl/cc_gl_state_cache.h"

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"

namespace scene2d {
namespace {

using namespace qkgl;

// Marks a cached value as unknown: as long as callers never pass GLuint(-1), the first call after
// start or reset differs from the cache and reaches GL, even with name 0.
constexpr GLuint kNone = GLuint(-1);
constexpr int kTextureUnits = 16;

struct AttributeFlag {
  uint32_t flag;
  GLuint index;
};
constexpr AttributeFlag kAttributes[] = {
    {kCCVertexAttribFlagPosition, kCCVertexAttribPosition},
    {kCCVertexAttribFlagColor, kCCVertexAttribColor},
    {kCCVertexAttribFlagTexCoords, kCCVertexAttribTexCoords},
};
constexpr int kAttributeCount = sizeof kAttributes / sizeof kAttributes[0];

struct StateCache {
  GLuint program = kNone;
  GLuint textures[kTextureUnits] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  GLenum blendSource = kNone;
  GLenum blendDestination = kNone;
  // All false at first: the cache assumes every attribute is disabled, so a first call that leaves
  // an attribute off never disables it in GL.
  bool attributeEnabled[kAttributeCount] = {};
  int32_t projection = -1;
};

StateCache g_cache;

}  // namespace

void ccGLUseProgram(GLuint program) {
  if (program == g_cache.program) return;
  g_cache.program = program;
  glUseProgram(program);
}

void ccGLDeleteProgram(GLuint program) {
  if (program == g_cache.program) g_cache.program = kNone;
  glDeleteProgram(program);
}

void ccGLBlendFunc(GLenum source, GLenum destination) {
  if (source == g_cache.blendSource && destination == g_cache.blendDestination) return;
  g_cache.blendSource = source;
  g_cache.blendDestination = destination;
  // (GL_ONE, GL_ZERO) writes the source unchanged, so blending is turned off instead and GL keeps
  // its previous pair. Any other pair calls glEnable every time it changes, even when blending is
  // already on.
  if (source == GL_ONE && destination == GL_ZERO) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
  }
}

void ccGLSetVertexAttribs(uint32_t flags) {
  for (int i = 0; i < kAttributeCount; ++i) {
    const bool enabled = (flags & kAttributes[i].flag) != 0;
    if (enabled == g_cache.attributeEnabled[i]) continue;
    if (enabled)
      glEnableVertexAttribArray(kAttributes[i].index);
    else
      glDisableVertexAttribArray(kAttributes[i].index);
    g_cache.attributeEnabled[i] = enabled;
  }
}

void ccGLBindTexture2D(GLuint texture) {
  if (texture == g_cache.textures[0]) return;
  g_cache.textures[0] = texture;
  // Only unit 0 is tracked, so unit 0 is selected again before every bind that changes the cache.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void ccGLDeleteTexture(GLuint texture) {
  if (texture == g_cache.textures[0]) g_cache.textures[0] = kNone;
  glDeleteTextures(1, &texture);
}

void ccGLSetProjectionDirty() { g_cache.projection = -1; }

int32_t ccGLGetProjectionMarker() { return g_cache.projection; }

void ccGLResetStateCache() {
  ccGLFreeMatrixStacks();
  g_cache = StateCache{};
}

}  // namespace scene2d
