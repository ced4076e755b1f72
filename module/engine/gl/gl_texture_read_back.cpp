// A texture whose copy is stale (drawn into through a framebuffer) is read
// back from the driver before the context goes: drawn on the window with
// the built-in quad one tile at a time, each tile read and put in place,
// converted to the texture's own format.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_host_surface.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

using Convert = void (*)(const uint8_t* rgba, uint8_t* out);

void asRGBA8888(const uint8_t* p, uint8_t* out) { std::memcpy(out, p, 4); }
void asRGB888(const uint8_t* p, uint8_t* out) { std::memcpy(out, p, 3); }

void store16(uint8_t* out, uint16_t value) { std::memcpy(out, &value, sizeof value); }

void asRGBA4444(const uint8_t* p, uint8_t* out) {
  store16(out, uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | p[3] >> 4));
}

void asRGB565(const uint8_t* p, uint8_t* out) {
  store16(out, uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3));
}

struct Conversion {
  GLenum format, type;
  Convert convert;
  int bytes;
};

const Conversion kConversions[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE, asRGBA8888, 4},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, asRGBA4444, 2},
    {GL_RGB, GL_UNSIGNED_BYTE, asRGB888, 3},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, asRGB565, 2},
};

const Conversion* conversionOf(GLenum format, GLenum type) {
  for (const Conversion& c : kConversions)
    if (c.format == format && c.type == type) return &c;
  return nullptr;
}

// The largest power of two below both the texture's size (or reaching it)
// and half the device's.
int32_t tileSize(int32_t texture, int32_t device) {
  int32_t size = 1;
  while (size < texture && 2 * size < device) size *= 2;
  return size;
}

}  // namespace

bool QkGLTextureReadBack(QkGLKeptTexture* record, GLuint name) {
  record->readBack = true;  // read back at every later suspend too
  // Only 2D images the window's pixels can be turned into.
  const Conversion* conversion = conversionOf(record->format, record->type);
  if (!conversion || record->compressed || record->cubeMap || !record->levels) return false;

  QkGLTextureLevel& level0 = record->levels[0];
  const int32_t width = record->width, height = record->height;
  const GLint alignment = level0.alignment ? level0.alignment : record->unpackAlignment ? record->unpackAlignment : 4;
  size_t size = 0;
  if (!QkGLImageBytes(width, height, record->format, record->type, alignment, &size) || size == 0) return false;
  if (size != level0.size && !QkGLTextureLevelResize(&level0, size)) return false;
  level0.width = width;
  level0.height = height;
  level0.alignment = alignment;

  const int32_t deviceWidth = qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_WIDTH);
  const int32_t deviceHeight = qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_HEIGHT);
  const int32_t tw = tileSize(width, deviceWidth), th = tileSize(height, deviceHeight);
  auto* tile = static_cast<uint8_t*>(QkGLAlloc(size_t(tw) * size_t(th) * 4));
  if (!tile) return false;

  // The quad draws in device pixels: the whole window is the viewport,
  // whatever the caller's was (it is given again at resume).
  qkapi::glViewport(0, 0, deviceWidth, deviceHeight);
  qkapi::glBindTexture(GL_TEXTURE_2D, name);
  if (!g_qkEGL.es2) QkGLEnable(GL_TEXTURE_2D);

  const size_t rowBytes = size_t(width) * size_t(conversion->bytes);
  const size_t stride = (rowBytes + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
  const int32_t rows = (height + th - 1) / th, columns = (width + tw - 1) / tw;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      QkGLDrawQuad(0, 0, tw, th, float(c * tw) / float(width), float(r * th) / float(height), float(tw) / float(width),
                   float(th) / float(height), 255, 255, 255, 255);
      qkapi::glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, tile);
      const int32_t validWidth = width - c * tw < tw ? width - c * tw : tw;
      const int32_t validHeight = height - r * th < th ? height - r * th : th;
      // The tile's top row on the window is the texture's first row of it.
      for (int32_t y = 0; y < validHeight; ++y) {
        const uint8_t* from = tile + size_t(th - 1 - y) * size_t(tw) * 4;
        uint8_t* to = level0.copy + size_t(r * th + y) * stride + size_t(c * tw) * size_t(conversion->bytes);
        for (int32_t x = 0; x < validWidth; ++x)
          conversion->convert(from + size_t(x) * 4, to + size_t(x) * size_t(conversion->bytes));
      }
    }
  }
  QkGLFree(tile);
  return true;
}
