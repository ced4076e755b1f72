// The vertex layout that sprites write and the texture atlas draws:
// position, colour and texture coordinates of each corner, 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scene2d {

struct TexturedVertex {
  struct Position {
    float x, y, z;
  } position;
  struct Color {
    uint8_t r, g, b, a;
  } color;
  struct TexCoords {
    float u, v;
  } texCoords;
};

// The corners in the order sprites write them; its triangles are the
// vertices (0, 1, 2) and (3, 2, 1).
struct TexturedQuad {
  TexturedVertex tl, bl, tr, br;
};

// Every corner's colour has alpha 255.
inline bool ccQuadColoursOpaque(const TexturedQuad& quad) {
  return (quad.tl.color.a & quad.bl.color.a & quad.tr.color.a & quad.br.color.a) == 255;
}

static_assert(sizeof(TexturedVertex) == 24);
static_assert(offsetof(TexturedVertex, color) == 12);
static_assert(offsetof(TexturedVertex, texCoords) == 16);
static_assert(sizeof(TexturedQuad) == 96);

}  // namespace scene2d
