// Test helpers: texture images in the formats the layer keeps, and what a
// texture draws on the window, texel for pixel.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/test/fake_host_gl.h"

namespace qkprobe {

using namespace qkgl;

struct Format {
  const char* what;
  GLenum format, type;
  int bytes;  // per pixel
};

inline const Format kRGBA8888 = {"RGBA 8888", GL_RGBA, GL_UNSIGNED_BYTE, 4};
inline const Format kRGB888 = {"RGB 888", GL_RGB, GL_UNSIGNED_BYTE, 3};
inline const Format kRGBA4444 = {"RGBA 4444", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
inline const Format kRGB565 = {"RGB 565", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
inline const Format kAlpha8 = {"alpha 8", GL_ALPHA, GL_UNSIGNED_BYTE, 1};

// An image of distinct texels, rows padded to the alignment with 0xEE.
inline std::vector<uint8_t> pattern(const Format& f, int width, int height, int alignment, int seed = 0) {
  const size_t row = size_t(width) * size_t(f.bytes);
  const size_t stride = (row + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
  std::vector<uint8_t> out(stride * size_t(height - 1) + row, 0xEE);
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < row; ++i) out[size_t(y) * stride + i] = uint8_t(seed * 61 + y * 37 + int(i) * 11 + 5);
  return out;
}

// What the driver samples for a texel (0xRRGGBBAA).
inline uint32_t sampled(const Format& f, const uint8_t* p) {
  const auto rgba = [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r << 24 | g << 16 | b << 8 | a; };
  uint16_t v = 0;
  if (f.bytes == 2) std::memcpy(&v, p, 2);
  if (f.format == GL_ALPHA) return rgba(0, 0, 0, p[0]);
  if (f.type == GL_UNSIGNED_BYTE) return rgba(p[0], p[1], p[2], f.format == GL_RGBA ? p[3] : 255);
  if (f.type == GL_UNSIGNED_SHORT_4_4_4_4)
    return rgba((v >> 12) * 17u, (v >> 8 & 15) * 17u, (v >> 4 & 15) * 17u, (v & 15) * 17u);
  const uint32_t r = v >> 11, g = v >> 5 & 63, b = v & 31;  // 5 6 5
  return rgba(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255);
}

// Every texel of an image as the driver samples it, rows in texture order.
inline std::vector<uint32_t> sampledImage(const Format& f, const std::vector<uint8_t>& image, int width, int height,
                                          int alignment) {
  const size_t row = size_t(width) * size_t(f.bytes);
  const size_t stride = (row + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(sampled(f, &image[size_t(y) * stride + size_t(x) * size_t(f.bytes)]));
  return out;
}

// A texture of the image, sampled texel for pixel.
inline GLuint makeTexture(const Format& f, int width, int height, int alignment, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.format), width, height, 0, f.format, f.type, pixels);
  return texture;
}

// The texture drawn with the built-in quad at the window's corner and read
// back, rows in texture order (0xRRGGBBAA).
inline std::vector<uint32_t> drawn(GLuint texture, int width, int height) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_BLEND);
  glBindBuffer(GL_ARRAY_BUFFER, 0);  // the quad's corners are in client memory
  if (!g_qkEGL.es2) glEnable(GL_TEXTURE_2D);
  QkGLDrawQuad(0, 0, width, height, 0.0f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255);
  const std::vector<uint8_t> p = qkfake::FakeGL::get().readPixels(0, 0, width, height);
  std::vector<uint32_t> out;
  for (int y = height - 1; y >= 0; --y)  // the texture's first row is at the top
    for (int x = 0; x < width; ++x) {
      const uint8_t* q = &p[(size_t(y) * size_t(width) + size_t(x)) * 4];
      out.push_back(uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]);
    }
  return out;
}

}  // namespace qkprobe
