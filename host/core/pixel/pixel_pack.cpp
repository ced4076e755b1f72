// Packing one colour into a pixel value and back, by the layout table.
#include "host/core/pixel/pixel.h"

namespace {

// Where each component sits in a layout: its width in bits and the shift
// of its lowest bit, plus the bits always set.
struct LayoutFields {
  uint8_t redBits, redShift;
  uint8_t greenBits, greenShift;
  uint8_t blueBits, blueShift;
  uint32_t fill;
};

// Indexed by layout; row 0 and rows 8-15 are no layout.
constexpr LayoutFields kLayouts[8] = {
    {0, 0, 0, 0, 0, 0, 0},
    {4, 8, 4, 4, 4, 0, 0},              // 1: 4:4:4
    {5, 11, 6, 5, 5, 0, 0},             // 2: 5:6:5
    {5, 10, 5, 5, 5, 0, 0x8000},        // 3: 1:5:5:5
    {6, 12, 6, 6, 6, 0, 0xFF000000u},   // 4: 6:6:6
    {8, 16, 8, 8, 8, 0, 0xFF000000u},   // 5: 8:8:8
    {5, 11, 5, 6, 5, 1, 0},             // 6: 5:5:5:1
    {8, 24, 8, 16, 8, 8, 0xFF},         // 7: 8:8:8:8
};

const LayoutFields* fieldsOf(qvoPixelType type) {
  const uint32_t layout = type & QVO_PIXEL_LAYOUT_MASK;
  if (layout == 0 || layout >= 8) return nullptr;
  return &kLayouts[layout];
}

bool bgr(qvoPixelType type) { return !(type & QVO_PIXEL_ORDER_RGB); }
bool ordered(qvoPixelType type) { return (type & (QVO_PIXEL_ORDER_RGB | QVO_PIXEL_ORDER_BGR)) != 0; }

uint32_t put(uint8_t component, uint8_t bits, uint8_t shift) { return uint32_t(component >> (8 - bits)) << shift; }

uint8_t take(uint32_t pixel, uint8_t bits, uint8_t shift) {
  const uint32_t mask = (1u << bits) - 1;
  return uint8_t(((pixel >> shift) & mask) << (8 - bits));
}

}  // namespace

int32_t qvoPixelTypeBytes(qvoPixelType type) {
  const int32_t bytes = int32_t((type & QVO_PIXEL_BYTES_MASK) >> 4);
  return bytes <= 4 ? bytes : 0;
}

uint32_t qvoPixelPack(qvoPixelType type, uint8_t r, uint8_t g, uint8_t b) {
  const LayoutFields* f = fieldsOf(type);
  if (!f || !ordered(type)) return 0;
  // BGR order puts blue where RGB order puts red.
  const uint8_t first = bgr(type) ? b : r;
  const uint8_t third = bgr(type) ? r : b;
  return f->fill | put(first, f->redBits, f->redShift) | put(g, f->greenBits, f->greenShift) |
         put(third, f->blueBits, f->blueShift);
}

void qvoPixelUnpack(qvoPixelType type, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (!ordered(type)) return;
  const LayoutFields* f = fieldsOf(type);
  const uint8_t first = f ? take(pixel, f->redBits, f->redShift) : 0;
  const uint8_t second = f ? take(pixel, f->greenBits, f->greenShift) : 0;
  const uint8_t third = f ? take(pixel, f->blueBits, f->blueShift) : 0;
  if (r) *r = bgr(type) ? third : first;
  if (g) *g = second;
  if (b) *b = bgr(type) ? first : third;
}
