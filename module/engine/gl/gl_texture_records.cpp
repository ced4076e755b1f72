#include "module/engine/gl/gl_texture_records.h"

#include <algorithm>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"

using namespace qkgl;

QkGLTextureCurrent g_qkGLTextureCurrent = {};

namespace {

constexpr GLint kDefaultAlignment = 4;

GLint g_unpackAlignment = kDefaultAlignment;

bool isCubeFace(GLenum target) {
  return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

// The entry of a level of the call's target, or null when the target or
// level keeps no copy.
QkGLTextureLevel* entryOf(QkGLKeptTexture* record, GLenum target, GLint level) {
  if (level < 0 || level >= QK_GL_KEPT_LEVELS || !record->levels) return nullptr;
  const int face = isCubeFace(target) ? int(target - GL_TEXTURE_CUBE_MAP_POSITIVE_X) : 0;
  return &record->levels[face * QK_GL_KEPT_LEVELS + level];
}

void releaseCopy(QkGLTextureLevel& entry) {
  if (entry.copy && entry.release)
    entry.release(entry.copy);
  else
    QkGLFree(entry.copy);
  entry.copy = nullptr;
  entry.size = 0;
  entry.release = nullptr;
}

void releaseLevels(QkGLKeptTexture* record) {
  for (int32_t i = 0; i < record->levelCount; ++i) releaseCopy(record->levels[i]);
  QkGLFree(record->levels);
  record->levels = nullptr;
  record->levelCount = 0;
}

// The level table for a 2D target or a cube face: a table of the other
// kind goes with its copies.
bool levelTableFor(QkGLKeptTexture* record, GLenum target) {
  const bool cube = isCubeFace(target);
  const int32_t entries = cube ? QK_GL_CUBE_FACES * QK_GL_KEPT_LEVELS : QK_GL_KEPT_LEVELS;
  if (record->levels && record->cubeMap == cube) return true;
  releaseLevels(record);
  record->levels = static_cast<QkGLTextureLevel*>(QkGLAllocZeroed(size_t(entries), sizeof(QkGLTextureLevel)));
  if (!record->levels) return false;
  record->levelCount = entries;
  record->cubeMap = cube;
  return true;
}

// The level-0 size a level's size means; absurd sizes stop at the largest.
GLsizei levelZeroSize(GLsizei size, GLint level) {
  const int64_t scaled = int64_t(size) << level;
  return scaled > INT32_MAX ? INT32_MAX : GLsizei(scaled);
}

// A new copy of `size` bytes from `bytes` (zeros without them). On any
// failure the entry keeps no copy.
void fillEntry(QkGLTextureLevel& entry, size_t size, const void* bytes, GLsizei width, GLsizei height,
               GLint alignment) {
  releaseCopy(entry);
  entry.width = width;
  entry.height = height;
  entry.alignment = alignment;
  if (size == 0) return;
  entry.copy = static_cast<uint8_t*>(QkGLAlloc(size));
  if (!entry.copy) return;
  entry.size = size;
  if (bytes)
    std::memcpy(entry.copy, bytes, size);
  else
    std::memset(entry.copy, 0, size);
}

// The entry an uncompressed upload of that level goes to, once the record
// has noted it, and the bytes GL reads for it; null when the level keeps
// nothing: a target, level or size the driver refuses (the record then
// keeps what it had, as the driver does), no level table, or more bytes
// than can be kept (the level's copy then goes).
QkGLTextureLevel* levelEntryFor(QkGLKeptTexture* record, GLenum target, GLint level, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, size_t* bytes) {
  if (level < 0 || level >= QK_GL_KEPT_LEVELS || width < 0 || height < 0) return nullptr;
  if (target != GL_TEXTURE_2D && !isCubeFace(target)) return nullptr;
  const GLint alignment = QkGLUnpackAlignment();
  if (!levelTableFor(record, target)) return nullptr;
  if (record->format == 0 || level == 0) {
    record->format = format;
    record->type = type;
    record->compressed = false;
    record->width = levelZeroSize(width, level);
    record->height = levelZeroSize(height, level);
  }
  record->unpackAlignment = alignment;
  QkGLTextureLevel* entry = entryOf(record, target, level);
  if (!QkGLImageBytes(width, height, format, type, alignment, bytes)) {
    releaseCopy(*entry);
    return nullptr;
  }
  return entry;
}

// ---- the registry's view of a texture ------------------------------------------------
void destroyTexture(GLuint name) { qkapi::glDeleteTextures(1, &name); }

void* makeTexture() {
  auto* record = static_cast<QkGLKeptTexture*>(QkGLAllocZeroed(1, sizeof(QkGLKeptTexture)));
  if (!record) return nullptr;
  record->magFilter = GL_LINEAR;
  record->minFilter = GL_NEAREST_MIPMAP_LINEAR;
  record->wrapS = GL_REPEAT;
  record->wrapT = GL_REPEAT;
  return record;
}

void freeTexture(void* block) {
  auto* record = static_cast<QkGLKeptTexture*>(block);
  releaseLevels(record);
  QkGLFree(record);
}

GLuint rebuildTexture(void* block);

const QkGLObjectKind kTextureKind = {QK_GL_CACHE_TEXTURES, destroyTexture, makeTexture, freeTexture, rebuildTexture};

// One kept level uploaded again, when its copy holds all GL reads for it.
void uploadLevel(const QkGLKeptTexture* record, GLenum target, GLint level, const QkGLTextureLevel& entry,
                 GLint* alignment) {
  if (!entry.copy) return;
  if (entry.alignment != 0 && entry.alignment != *alignment) {
    *alignment = entry.alignment;
    QkGLPixelStorei(GL_UNPACK_ALIGNMENT, *alignment);
  }
  if (record->compressed) {
    QkGLCompressedTexImage2D(target, level, record->format, entry.width, entry.height, 0, GLsizei(entry.size),
                             entry.copy);
    return;
  }
  size_t needed = 0;
  if (!QkGLImageBytes(entry.width, entry.height, record->format, record->type, *alignment, &needed) ||
      needed > entry.size)
    return;  // a level of another format or size than the copy was made for
  QkGLTexImage2D(target, level, GLint(record->format), entry.width, entry.height, 0, record->format, record->type,
                 entry.copy);
}

GLuint rebuildTexture(void* block) {
  const auto* record = static_cast<const QkGLKeptTexture*>(block);
  // The uploads below must not be recorded again.
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 0);
  GLuint name = 0;
  qkapi::glGenTextures(1, &name);
  GLint alignment = record->unpackAlignment ? record->unpackAlignment : kDefaultAlignment;
  QkGLPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  const GLenum target = record->cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  qkapi::glBindTexture(target, name);
  const QkEGLState& egl = g_qkEGL;
  if (!egl.es2 && egl.glVersion > 0x100) QkGLTexParameterx(target, GL_GENERATE_MIPMAP, record->generateMipmap);
  if (record->levels) {
    const int faces = record->cubeMap ? QK_GL_CUBE_FACES : 1;
    for (int face = 0; face < faces; ++face) {
      const GLenum faceTarget = record->cubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : GL_TEXTURE_2D;
      for (GLint level = 0; level < QK_GL_KEPT_LEVELS; ++level)
        uploadLevel(record, faceTarget, level, record->levels[face * QK_GL_KEPT_LEVELS + level], &alignment);
    }
  }
  const GLenum names[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
  const GLint values[4] = {record->magFilter, record->minFilter, record->wrapS, record->wrapT};
  for (int i = 0; i < 4; ++i) {
    if (egl.es2)
      QkGLTexParameteri(target, names[i], values[i]);
    else
      QkGLTexParameterx(target, names[i], values[i]);
  }
  if (record->mipmapsGenerated) QkGLGenerateMipmap(target);
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 1);
  return name;
}

void keepTexture(void* block, GLuint name) {
  auto* record = static_cast<QkGLKeptTexture*>(block);
  if (!record->levels) return;
  if (record->levels[0].size == 0 || record->readBack) QkGLTextureReadBack(record, name);
}

}  // namespace

size_t QkGLTextureBytes(size_t pixels, GLenum format, GLenum type) {
  switch (format) {
    case GL_RGBA: return pixels * (type == GL_UNSIGNED_BYTE ? 4 : 2);
    case GL_BGRA_EXT: return pixels * 4;
    case GL_RGB: return pixels * (type == GL_UNSIGNED_BYTE ? 3 : 2);
    case GL_LUMINANCE_ALPHA: return pixels * 2;
    default: return pixels;
  }
}

bool QkGLImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment, size_t* out) {
  *out = 0;
  if (width < 0 || height < 0) return false;
  if (width == 0 || height == 0) return true;
  if (alignment < 1) alignment = 1;
  // Below 2^31 pixels a row fits easily in 64 bits, and so does the image.
  const uint64_t row = QkGLTextureBytes(size_t(width), format, type);
  const uint64_t padded = (row + uint64_t(alignment) - 1) / uint64_t(alignment) * uint64_t(alignment);
  const uint64_t total = padded * uint64_t(height - 1) + row;
  if (total > uint64_t(SIZE_MAX) || total > uint64_t(INT32_MAX)) return false;
  *out = size_t(total);
  return true;
}

GLint QkGLUnpackAlignment() { return g_unpackAlignment; }

void QkGLNoteUnpackAlignment(GLint alignment) {
  // The driver refuses any other value and keeps its own.
  if (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8) g_unpackAlignment = alignment;
}

void QkGLNoteActiveTexture(GLenum unit) {
  // The driver refuses a unit it lacks and keeps the active one.
  if (unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + QK_GL_MAX_UNITS)
    g_qkGLTextureCurrent.activeUnit = int32_t(unit - GL_TEXTURE0);
}

GLuint QkGLBoundTexture(GLenum target) {
  const QkGLTextureCurrent& current = g_qkGLTextureCurrent;
  if (target == GL_TEXTURE_2D) return current.texture2D[current.activeUnit];
  if (target == GL_TEXTURE_CUBE_MAP || isCubeFace(target)) return current.textureCubeMap[current.activeUnit];
  return 0;
}

QkGLKeptTexture* QkGLKeptTextureOf(GLuint handle) {
  if (QkGLSettingGet(QK_GL_CACHE_TEXTURES) == 0) return nullptr;
  return static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, handle, true));
}

void QkGLKeptTextureStoreLevel(QkGLKeptTexture* record, GLenum target, GLint level, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels) {
  size_t bytes = 0;
  if (QkGLTextureLevel* entry = levelEntryFor(record, target, level, width, height, format, type, &bytes))
    fillEntry(*entry, bytes, pixels, width, height, QkGLUnpackAlignment());
}

void QkGLKeptTextureTakeLevel(QkGLKeptTexture* record, GLenum target, GLint level, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, void* pixels, size_t size, QkGLReleaseFn release) {
  size_t bytes = 0;
  QkGLTextureLevel* entry = levelEntryFor(record, target, level, width, height, format, type, &bytes);
  const GLint alignment = QkGLUnpackAlignment();
  if (entry && pixels && bytes != 0 && bytes == size) {
    releaseCopy(*entry);
    *entry = {static_cast<uint8_t*>(pixels), size, width, height, alignment, release};
    return;
  }
  // A buffer shorter than GL reads keeps zeros rather than bytes past its end.
  if (entry) fillEntry(*entry, bytes, size >= bytes ? pixels : nullptr, width, height, alignment);
  if (pixels) release(pixels);
}

void QkGLKeptTextureStoreCompressed(QkGLKeptTexture* record, GLenum target, GLint level, GLenum internalFormat,
                                    GLsizei width, GLsizei height, GLsizei size, const void* data) {
  if (level < 0 || level >= QK_GL_KEPT_LEVELS || width < 0 || height < 0 || size < 0) return;
  if (target != GL_TEXTURE_2D && !isCubeFace(target)) return;
  const GLint alignment = QkGLUnpackAlignment();
  if (!levelTableFor(record, target)) return;
  if (record->format == 0) {
    record->format = internalFormat;
    record->compressed = true;
    record->width = levelZeroSize(width, level);
    record->height = levelZeroSize(height, level);
  }
  record->unpackAlignment = alignment;
  fillEntry(*entryOf(record, target, level), size_t(size), data, width, height, alignment);
}

bool QkGLTextureLevelResize(QkGLTextureLevel* entry, size_t size) {
  uint8_t* copy = nullptr;
  if (entry->release) {
    // A handed-over block cannot be resized by the layer's allocator.
    copy = static_cast<uint8_t*>(QkGLAlloc(size));
    if (copy && entry->copy) std::memcpy(copy, entry->copy, std::min(size, entry->size));
    if (copy) releaseCopy(*entry);
  } else {
    copy = static_cast<uint8_t*>(QkGLRealloc(entry->copy, size));
  }
  if (!copy) return false;
  entry->copy = copy;
  entry->size = size;
  return true;
}

void QkGLTextureReleaseCopies(GLuint handle) {
  auto* record = static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, handle, false));
  if (!record) return;
  for (int32_t i = 0; i < record->levelCount; ++i) releaseCopy(record->levels[i]);
}

void QkGLTexturesStart() {
  g_qkGLTextureCurrent = {};
  g_unpackAlignment = kDefaultAlignment;
  QkGLObjectMapInit(&g_qkGLTextures, "Texture", &kTextureKind);
}

void QkGLTexturesSuspend() {
  // The read-back draws start from GL's initial pipeline state.
  QkGLStateSendDefaults();
  QkGLObjectMapSuspend(&g_qkGLTextures, keepTexture);
}

void QkGLTexturesResume() { QkGLObjectMapResume(&g_qkGLTextures); }

void QkGLTexturesRelease() {
  QkGLObjectMapReleaseAll(&g_qkGLTextures);
  g_qkGLTextureCurrent = {};
}
