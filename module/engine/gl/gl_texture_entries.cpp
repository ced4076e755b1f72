// The texture entries: handles through the registry, the bound handles per
// unit, and with "CacheTextures" every upload and parameter kept.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_error.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

// Read on every call, so changing QK_GL_CACHE_TEXTURES while running takes effect at the next
// entry, and any nonzero value counts as on.
bool cacheTextures() { return QkGLSettingGet(QK_GL_CACHE_TEXTURES) != 0; }

// The record of the texture bound to the call's target, with
// "CacheTextures".
QkGLKeptTexture* boundTextureRecord(GLenum target) {
  // With caching off this returns null, so each caller skips its record step and only the driver
  // call runs.
  if (!cacheTextures()) return nullptr;
  return QkGLKeptTextureOf(QkGLBoundTexture(target));
}

// A new driver texture in the registry under the handle a caller chose.
void makeTextureAt(GLuint handle) {
  GLuint name = 0;
  qkapi::glGenTextures(1, &name);
  // If the registry cannot place the handle, the new driver name is deleted at once, so no driver
  // texture is left without a handle.
  if (!QkGLObjectMapPlace(&g_qkGLTextures, handle, name)) qkapi::glDeleteTextures(1, &name);
}

// Uploads in these formats and types can draw an error the driver kind
// raises wrongly; it is swallowed.
bool swallowsInvalidEnum(GLenum target, GLenum format, GLenum type) {
  // The six cube faces are tested as one range, from POSITIVE_X through NEGATIVE_Z.
  const bool targetOk = target == GL_TEXTURE_2D ||
                        (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
  const bool typeOk = type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
                      type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_SHORT_5_6_5;
  const bool formatOk = format == GL_ALPHA || format == GL_RGB || format == GL_RGBA || format == GL_LUMINANCE ||
                        format == GL_LUMINANCE_ALPHA;
  return targetOk && typeOk && formatOk;
}

// The driver's upload, the error it may raise wrongly swallowed.
void uploadImage(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                 GLenum format, GLenum type, const void* pixels) {
  qkapi::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
  // GL_INVALID_ENUM is latched only when the driver kind is not QK_GL_DRIVER_OTHER and the target,
  // format and type all fall in the lists above; for example, GL_TEXTURE_2D with GL_RGBA and
  // GL_UNSIGNED_BYTE qualifies, but GL_FLOAT does not.
  if (g_qkEGL.driverKind != QK_GL_DRIVER_OTHER && swallowsInvalidEnum(target, format, type))
    QkGLLatchError(GL_INVALID_ENUM);
}

void storeParameter(GLenum target, GLenum name, GLint value) {
  QkGLKeptTexture* record = boundTextureRecord(target);
  if (!record) return;
  // Only these five parameter names are kept, and any other passes to the driver unrecorded; the
  // value is stored before the driver has accepted or refused it.
  switch (name) {
    case GL_TEXTURE_MAG_FILTER: record->magFilter = value; break;
    case GL_TEXTURE_MIN_FILTER: record->minFilter = value; break;
    case GL_TEXTURE_WRAP_S: record->wrapS = value; break;
    case GL_TEXTURE_WRAP_T: record->wrapT = value; break;
    case GL_GENERATE_MIPMAP: record->generateMipmap = value; break;
    default: break;
  }
}

}  // namespace

void QkGLGenTextures(GLsizei n, GLuint* textures) {
  // A negative count goes to the driver, which reports it.
  if (!QkGLObjectMappingOn() || n < 0) return qkapi::glGenTextures(n, textures);
  if (!textures) return;
  // Names are generated one at a time, so a failed registry add can delete just that driver name.
  for (GLsizei i = 0; i < n; ++i) {
    GLuint name = 0;
    qkapi::glGenTextures(1, &name);
    textures[i] = QkGLObjectMapAdd(&g_qkGLTextures, name);
    // A 0 handle means the map made no entry; the caller's slot keeps the 0, and the driver name
    // is deleted so it is not lost.
    if (textures[i] == 0) qkapi::glDeleteTextures(1, &name);
  }
}

void QkGLBindTexture(GLenum target, GLuint texture) {
  QkGLTextureCurrent& current = g_qkGLTextureCurrent;
  const int unit = current.activeUnit;
  // Only the 2D and cube-map targets are tracked per unit; any other target leaves the layer's
  // bindings and the shadow alone but still reaches the driver.
  GLuint* bound = target == GL_TEXTURE_2D         ? &current.texture2D[unit]
                  : target == GL_TEXTURE_CUBE_MAP ? &current.textureCubeMap[unit]
                                                  : nullptr;
  if (bound) *bound = texture;
  // A handle nobody generated (or whose texture went with a lost context)
  // gets a new empty texture of its own.
  if (texture != 0 && QkGLObjectMappingOn() && !QkGLObjectMapLive(&g_qkGLTextures, texture)) makeTextureAt(texture);
  if (QkGLState* s = QkGLShadow(); s && bound) {
    QkGLTextureUnitState& u = s->units[unit];
    // When QkGLShadowStore returns false, the driver call is skipped, but the layer's own binding
    // above has already been updated.
    if (!QkGLShadowStore(target == GL_TEXTURE_2D ? u.texture2D : u.textureCubeMap, texture)) return;
  }
  qkapi::glBindTexture(target, QkGLObjectMapName(&g_qkGLTextures, texture));
}

void QkGLDeleteTextures(GLsizei n, const GLuint* textures) {
  // The layer's bindings are cleared on every unit before the registry drops the handles, and this
  // happens even when mapping is off.
  if (n > 0 && textures) {
    QkGLStateForgetTextures(n, textures);
    // Like the driver's bindings, the layer's revert to 0.
    QkGLTextureCurrent& current = g_qkGLTextureCurrent;
    for (GLsizei i = 0; i < n; ++i) {
      // A 0 in the list is skipped, so it never matches an unbound slot and clears nothing.
      if (textures[i] == 0) continue;
      for (int unit = 0; unit < QK_GL_MAX_UNITS; ++unit) {
        if (current.texture2D[unit] == textures[i]) current.texture2D[unit] = 0;
        if (current.textureCubeMap[unit] == textures[i]) current.textureCubeMap[unit] = 0;
      }
    }
  }
  if (!QkGLObjectMappingOn() || n < 0) return qkapi::glDeleteTextures(n, textures);
  if (!textures) return;
  for (GLsizei i = 0; i < n; ++i) QkGLObjectMapDelete(&g_qkGLTextures, textures[i]);
}

void QkGLTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels) {
  // The copy is taken from the caller's pixels before the upload, whatever the driver then does
  // with them.
  if (QkGLKeptTexture* record = boundTextureRecord(target))
    QkGLKeptTextureStoreLevel(record, target, level, width, height, format, type, pixels);
  uploadImage(target, level, internalformat, width, height, border, format, type, pixels);
}

void QkGLTexImage2DHandOver(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, void* pixels, size_t size,
                            void (*release)(void*)) {
  // After the upload, the buffer's ownership passes on: either the record takes it together with
  // its release function, or it is released here at once. A null buffer is never released.
  uploadImage(target, level, internalformat, width, height, border, format, type, pixels);
  if (QkGLKeptTexture* record = boundTextureRecord(target))
    QkGLKeptTextureTakeLevel(record, target, level, width, height, format, type, pixels, size, release);
  else if (pixels)
    release(pixels);
}

void QkGLCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                              GLint border, GLsizei imageSize, const void* data) {
  if (QkGLKeptTexture* record = boundTextureRecord(target))
    QkGLKeptTextureStoreCompressed(record, target, level, internalformat, width, height, imageSize, data);
  qkapi::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void QkGLTexParameteri(GLenum target, GLenum pname, GLint param) {
  // The parameter is recorded before the driver call. The GLfixed variant stores the raw
  // fixed-point value as a GLint.
  storeParameter(target, pname, param);
  qkapi::glTexParameteri(target, pname, param);
}

void QkGLTexParameterx(GLenum target, GLenum pname, GLfixed param) {
  storeParameter(target, pname, param);
  qkapi::glTexParameterx(target, pname, param);
}

void QkGLGenerateMipmap(GLenum target) {
  qkapi::glGetError();  // so that the error below is this call's
  qkapi::glGenerateMipmap(target);
  // mipmapsGenerated becomes true only when the driver raised nothing, so a failing call also
  // clears an earlier true.
  const GLenum error = QkGLPollError();
  if (QkGLKeptTexture* record = boundTextureRecord(target)) record->mipmapsGenerated = error == GL_NO_ERROR;
}

bool QkGLAnswerTextureBinding2D(GLint* values) {
  // With caching off this writes nothing and returns false.
  if (!cacheTextures()) return false;
  values[0] = GLint(QkGLBoundTexture(GL_TEXTURE_2D));
  return true;
}

// Same as the 2D answer, taken from the layer's cube-map binding.
bool QkGLAnswerTextureBindingCubeMap(GLint* values) {
  if (!cacheTextures()) return false;
  values[0] = GLint(QkGLBoundTexture(GL_TEXTURE_CUBE_MAP));
  return true;
}
