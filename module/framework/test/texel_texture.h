// A texture of known texels for the tests that read frames back: decoded
// from a PNG made at test time, as the game's own pictures are.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "module/framework/images/cc_image.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/textures/cc_texture2d.h"

// A texture of `width` x `height` RGBA texels (rows from the top; with
// `alpha` false the texels' alpha is left out of the file). The caller
// holds its one reference.
inline scene2d::CCTexture2D* texelTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba,
                                          bool alpha) {
  test_images::PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colorType = alpha ? 6 : 2;
  for (uint32_t texel : rgba)
    for (int shift = 24; shift >= (alpha ? 0 : 8); shift -= 8) spec.pixels.push_back(uint8_t(texel >> shift));
  const test_images::Bytes file = test_images::png(spec);
  auto* image = new scene2d::CCImage;
  EXPECT_TRUE(image->decode(file.data(), uint32_t(file.size()), scene2d::kImageFormatPng));
  auto* texture = new scene2d::CCTexture2D;
  EXPECT_TRUE(texture->initWithImage(image));
  image->release();
  return texture;
}
