/*
 * Keeps one lazily made configuration: the first shared() builds it and runs init(). init() copies
 * the GL extension string, reads two limits and sets the capability flags by substring search of
 * that copy. purgeShared() drops the instance, so the next shared() reads GL again.
 */
#include "module/framework/gl/cc_configuration.h"

#include <cstring>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/gl/cc_gl_enums.h"

namespace scene2d {
namespace {

using namespace qkgl;

CCConfiguration* g_sharedConfiguration = nullptr;

}  // namespace

CCConfiguration* CCConfiguration::shared() {
  if (!g_sharedConfiguration) {
    // init() runs right after construction, so every caller sees filled fields.
    g_sharedConfiguration = new CCConfiguration;
    g_sharedConfiguration->init();
  }
  return g_sharedConfiguration;
}

void CCConfiguration::purgeShared() {
  if (!g_sharedConfiguration) return;
  CCConfiguration* configuration = g_sharedConfiguration;
  // The global is cleared before the release, so the next shared() builds a fresh instance.
  g_sharedConfiguration = nullptr;
  configuration->release();
}

CCConfiguration::~CCConfiguration() { ccFree(glExtensions_); }

bool CCConfiguration::init() {
  // Frees any earlier copy, so calling init() again does not leak.
  ccFree(glExtensions_);
  glExtensions_ = nullptr;
  // A null string leaves glExtensions_ null, and every extension check then returns false.
  if (const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
    const size_t length = std::strlen(extensions);
    // The extra byte copies the terminator.
    glExtensions_ = static_cast<char*>(ccAllocate(length + 1));
    std::memcpy(glExtensions_, extensions, length + 1);
  }
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  maxTextureSize_ = value;
  // Reset so a query that writes nothing gives 0, not the texture size.
  value = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
  maxTextureUnits_ = value;

  supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
  // Set without querying GL.
  supportsNPOT_ = true;
  supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA888");
  supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
  supportsShareableVAO_ = checkForGLExtension("vertex_array_object");
  return true;
}

bool CCConfiguration::checkForGLExtension(const char* name) const {
  // Any substring matches: "vertex_array_object" is found in both the OES and the APPLE name, and
  // a longer name containing the one asked for matches too.
  return glExtensions_ && std::strstr(glExtensions_, name) != nullptr;
}

}  // namespace scene2d
