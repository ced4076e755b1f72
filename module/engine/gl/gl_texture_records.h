// Textures: the handles bound on each unit, and with "CacheTextures" a
// kept copy of every image level with the parameters needed to upload it
// again after a context loss. Textures drawn into through a framebuffer
// have no valid copy; they are read back from the driver at suspend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_types.h"

// The handles bound on each unit, and the active unit.
struct QkGLTextureCurrent {
  GLuint texture2D[QK_GL_MAX_UNITS];
  GLuint textureCubeMap[QK_GL_MAX_UNITS];
  int32_t activeUnit;  // index: unit minus GL_TEXTURE0
};
extern QkGLTextureCurrent g_qkGLTextureCurrent;

constexpr int QK_GL_KEPT_LEVELS = 12;  // levels 0-11 keep copies
constexpr int QK_GL_CUBE_FACES = 6;

// Frees a block with the allocator it came from.
using QkGLReleaseFn = void (*)(void* block);

// One kept image level. A copy is laid out as GL reads the caller's
// pixels: rows padded to `alignment`, the last row unpadded.
struct QkGLTextureLevel {
  uint8_t* copy;  // owned; null without a copy
  size_t size;    // bytes
  GLsizei width, height;
  GLint alignment;
  // How a copy handed over by its uploader goes; null for a block of the
  // layer's own heap.
  QkGLReleaseFn release;
};

struct QkGLKeptTexture {
  GLint magFilter, minFilter, wrapS, wrapT;
  GLint generateMipmap;
  bool cubeMap;
  bool compressed;
  bool mipmapsGenerated;
  bool readBack;  // read back from the driver at every suspend
  GLsizei width, height;  // level 0
  GLenum format;          // the internal format for compressed images
  GLenum type;
  GLint unpackAlignment;  // in force at the last upload, 0 before one
  // 12 entries for a 2D texture, 72 for a cube map (6 faces in
  // GL_TEXTURE_CUBE_MAP_POSITIVE_X order, 12 levels each); null before the
  // first image.
  QkGLTextureLevel* levels;
  int32_t levelCount;
};

// Bytes per pixel times the pixel count: GL_RGBA with GL_UNSIGNED_BYTE 4,
// with another type 2; GL_BGRA_EXT 4; GL_RGB with GL_UNSIGNED_BYTE 3, else
// 2; GL_LUMINANCE_ALPHA 2; any other format 1.
size_t QkGLTextureBytes(size_t pixels, GLenum format, GLenum type);
// The bytes GL reads for an image of that size, rows padded to the
// alignment and the last row not; false for a negative size or a count
// that does not fit.
bool QkGLImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment, size_t* out);

// The unpack alignment in force, known whether or not the state is
// shadowed (copies are laid out by it).
GLint QkGLUnpackAlignment();
void QkGLNoteUnpackAlignment(GLint alignment);
// The active unit changed (GL_TEXTURE0 + index).
void QkGLNoteActiveTexture(GLenum unit);

// The texture bound to the target of a call (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP
// or a cube face) on the active unit.
GLuint QkGLBoundTexture(GLenum target);
// The record of a texture handle, made on first use; null without
// "CacheTextures", for handles naming no texture, or when none can be made.
QkGLKeptTexture* QkGLKeptTextureOf(GLuint handle);

// Stores one uncompressed or compressed level in a record.
void QkGLKeptTextureStoreLevel(QkGLKeptTexture* record, GLenum target, GLint level, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels);
// As QkGLKeptTextureStoreLevel for pixels the caller hands over: a buffer
// of `size` bytes laid out as the copy would be becomes the copy, and goes
// with `release`; any other is copied, then released.
void QkGLKeptTextureTakeLevel(QkGLKeptTexture* record, GLenum target, GLint level, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, void* pixels, size_t size, QkGLReleaseFn release);
void QkGLKeptTextureStoreCompressed(QkGLKeptTexture* record, GLenum target, GLint level, GLenum internalFormat,
                                    GLsizei width, GLsizei height, GLsizei size, const void* data);
// Releases a texture's level copies: its pixels are then read back from the
// driver at the next suspend (a texture attached to a framebuffer).
void QkGLTextureReleaseCopies(GLuint handle);
// Makes a level's copy `size` bytes of the layer's heap, keeping what fits
// of its bytes; false, the copy as it was, when no memory is to be had.
bool QkGLTextureLevelResize(QkGLTextureLevel* entry, size_t size);
// Reads level 0 back from the driver into the record's copy by drawing
// the texture on the window in tiles; false when the format cannot be
// converted or no memory is to be had (the copy is kept as it was).
bool QkGLTextureReadBack(QkGLKeptTexture* record, GLuint name);

// The binding queries the layer answers with handles (with "CacheTextures";
// otherwise the driver answers).
bool QkGLAnswerTextureBinding2D(GLint* values);
bool QkGLAnswerTextureBindingCubeMap(GLint* values);

// Layer start, suspend (a fresh default state sent, kept textures read
// back when needed, the others deleted), resume (kept textures built
// again) and end.
void QkGLTexturesStart();
void QkGLTexturesSuspend();
void QkGLTexturesResume();
void QkGLTexturesRelease();
