// Text drawn straight into the drawing surface with the built-in font, in
// the surface's own pixels (16-bit, or 32-bit for a type with bit 0x40).
// Nothing is written outside the surface: a glyph cell reaching past the
// right edge is cut there.
#include <cstring>

#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/surface/surface.h"

namespace {

// The surface as the print sees it: pitch is the byte length of one row, bytes the size of one
// pixel (2 or 4).
struct Target {
  uint8_t* pixels;
  int32_t width, height, pitch, bytes;
};

// The pen state set by the backquote escapes; once a flag is set within a call, it stays set for
// the rest of the text.
struct Pen {
  uint32_t colour;
  bool colourSet;
  bool opaque;
  bool invert;
  bool exclusiveOr;
};

// Pixels are read and written through memcpy, so the access needs no alignment whatever the row
// pitch is.
uint32_t readPixel(const uint8_t* at, int32_t bytes) {
  if (bytes == 2) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
  }
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

void writePixel(uint8_t* at, int32_t bytes, uint32_t value) {
  if (bytes == 2) {
    const uint16_t narrow = uint16_t(value);
    std::memcpy(at, &narrow, 2);
  } else {
    std::memcpy(at, &value, 4);
  }
}

// Each glyph bit fills an s-by-s block; a cell spans 8 columns though the pen advances 6, and an
// opaque pen adds an eighth row with no bits, so the extra columns and row get the background.
void drawGlyph(const Target& target, const Pen& pen, int32_t x, int32_t y, int32_t s, unsigned glyph) {
  const uint32_t white = target.bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  const int32_t rows = pen.opaque ? 8 : 7;
  for (int32_t row = 0; row < rows; ++row) {
    uint32_t bits = row < QVO_DEBUG_GLYPH_ROWS ? qvoDebugFont[glyph][row] : 0;
    // Inverting flips only the six drawn columns: the glyph's own pixels get 0 and its background
    // the pen colour, while columns 6 and 7 are written 0.
    if (pen.invert) bits = ~bits & 0x3F;
    for (int32_t column = 0; column < 8; ++column) {
      const bool set = (bits >> column) & 1;
      if (!set && !pen.invert && !pen.opaque) continue;  // transparent
      for (int32_t dy = 0; dy < s; ++dy) {
        const int32_t py = y + row * s + dy;
        if (py < 0 || py >= target.height) continue;
        uint8_t* line = target.pixels + size_t(py) * size_t(target.pitch);
        for (int32_t dx = 0; dx < s; ++dx) {
          const int32_t px = x + column * s + dx;
          if (px < 0 || px >= target.width) continue;
          uint8_t* at = line + size_t(px) * size_t(target.bytes);
          uint32_t value;
          if (pen.invert)
            value = set ? pen.colour : 0;
          else if (!set)
            value = 0;  // opaque background
          else if (pen.colourSet)
            value = pen.colour;
          else if (pen.exclusiveOr)
            value = readPixel(at, target.bytes) ^ white;
          else
            value = white;
          writePixel(at, target.bytes, value);
        }
      }
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Uppercase hex letters fall into this case as well, since only lowercase ones are checked.
  return 0;  // anything else counts as a 0 digit
}

// The next multiple of `step` strictly right of `x`.
int32_t nextTabStop(int32_t x, int32_t step) {
  // Rounds down toward minus infinity, then steps one further: with step 32, x 32 gives 64, x -5
  // gives 0, and x -33 gives -32.
  const int32_t below = x >= 0 ? x / step : -((-x + step - 1) / step);
  return (below + 1) * step;
}

}  // namespace

void qvoDebugPrint(int32_t x, int32_t y, const char* text, uint8_t wrap) {
  qvoPixelImage image{};
  if (!text || qvoSurfaceGetDeviceImage(&image) != 0) return;
  int32_t s;
  {
    qvoErrorSuspendScope internal;
    // scale() turns a stored zero into 1, so s is never 0 here.
    s = qvoDebugGetInt(QVO_DEBUG_PROP_FONT_SCALE);
  }
  // Bit 0x40 of the image type selects 4-byte pixels; every other type is drawn as 16-bit.
  const Target target{static_cast<uint8_t*>(image.data), int32_t(image.width), int32_t(image.height), image.pitch,
                      (image.type & 0x40) ? 4 : 2};
  const int32_t W = target.width, H = target.height;
  // A first line that cannot fit 8 scaled rows draws nothing: with H 240 and s 2, y must lie
  // between 0 and 224.
  if (y < 0 || y > H - 8 * s) return;

  const uint32_t allOnes = target.bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  Pen pen{allOnes, false, false, false, false};
  int32_t penX = x, penY = y;
  const char* p = text;
  // The loop runs while the pen is more than 7 scaled rows above the bottom, but glyphs are drawn
  // only with at least 9 left; characters in between still move the pen without drawing.
  while (*p && penY < H - 7 * s) {
    char c = *p++;
    if (c == '\t') {
      penX = nextTabStop(penX, 32 * s);
      continue;
    }
    if (c == '\n') {
      penX = x;
      penY += 9 * s;
      continue;
    }
    if (c == '\r') continue;
    if (c == '`') {
      const char escape = *p;
      bool handled = true;
      switch (escape) {
        case 'x': {
          ++p;
          uint32_t rgb = 0;
          // Up to six hex digits follow, fewer at the end of the text: "`xff8000" gives red 255,
          // green 128 and blue 0, while a final "`xff" gives only blue 255.
          for (int i = 0; i < 6 && *p; ++i) rgb = rgb << 4 | uint32_t(hexDigit(*p++));
          pen.colour = uint32_t(qvoSurfaceConvertRGB(int32_t(rgb >> 16 & 0xFF), int32_t(rgb >> 8 & 0xFF),
                                                     int32_t(rgb & 0xFF)));
          pen.colourSet = true;
          break;
        }
        case '1':
          ++p;
          pen.colour = allOnes;
          pen.colourSet = true;
          break;
        // The opaque escape also marks the colour as set, so glyph pixels take the current pen
        // colour (all ones unless changed) instead of the exclusive-or.
        case 'a':
          ++p;
          pen.opaque = true;
          pen.colourSet = true;
          break;
        case 'i':
          ++p;
          pen.invert = true;
          break;
        case 's':
          ++p;
          pen.exclusiveOr = true;
          break;
        default: handled = false;  // the backquote is drawn as a glyph
      }
      if (handled) continue;
    }
    // Once fewer than 8 scaled columns remain, the wrapped line starts 2 pixels right of x, not at
    // x.
    if (wrap && penX > W - 8 * s) {
      penX = x + 2;
      penY += 9 * s;
    }
    // Characters above 127 are drawn as glyph 0.
    const unsigned glyph = static_cast<unsigned char>(c) > 127 ? 0 : static_cast<unsigned char>(c);
    // A glyph is drawn only when its 6 columns fit; drawGlyph clips the rest of its 8-column cell
    // at the right edge, and the pen moves on whether or not the glyph was drawn.
    if (penX >= 0 && penX <= W - 6 * s && penY <= H - 9 * s) drawGlyph(target, pen, penX, penY, s, glyph);
    penX += 6 * s;
  }
}
