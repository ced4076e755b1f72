/*
 * Builds a synthetic block font from a string of characters and renders it two ways: as a text
 * .fnt description and as a PNG page. blockFont lays the glyphs out and sets the page size, and
 * fntText and pagePng both read those positions and sizes. They therefore need a font built by
 * blockFont, or one laid out the same way.
 */
#include "tools/fontsample/block_font.h"

#include <cstdio>

#include "tools/bodysample/png_writer.h"
#include "tools/fontsample/block_colours.h"

namespace fontsample {
namespace {

constexpr int kCell = 12;      // page cell width; blocks are at most 8 wide
constexpr int kCellHigh = 20;  // and at most 16 high
constexpr int kColumns = 10;

}  // namespace

// Linear scan, so when ids repeat, the first glyph added wins.
const Glyph* BlockFont::find(uint32_t id) const {
  for (const Glyph& glyph : glyphs)
    if (glyph.id == id) return &glyph;
  return nullptr;
}

BlockFont blockFont(const std::string& characters) {
  BlockFont font;
  int index = 0;
  for (unsigned char character : characters) {
    Glyph glyph{};
    glyph.id = character;
    // Ten cells per row, each block 2 pixels into its cell: index 13 gives column 3, row 1, so x =
    // 38 and y = 22.
    glyph.x = (index % kColumns) * kCell + 2;
    glyph.y = (index / kColumns) * kCellHigh + 2;
    if (character == '.') {
      glyph.width = glyph.height = 4;
      glyph.xoffset = 1;
      // With the default base of 16 this is 12, so the 4-high dot ends on the base line.
      glyph.yoffset = font.base - 4;
      glyph.xadvance = 6;
    } else if (character == ' ') {
      glyph.xadvance = 6;
    } else {
      glyph.width = 8;
      glyph.height = 16;
      glyph.xoffset = 1;
      glyph.yoffset = 2;
      glyph.xadvance = 10;
    }
    // The colour repeats every 64 indices, so longer strings reuse colours.
    const BlockColour colour = blockColour(index);
    glyph.r = colour.r;
    glyph.g = colour.g;
    glyph.b = colour.b;
    font.glyphs.push_back(glyph);
    ++index;
  }
  font.pageWidth = kColumns * kCell;
  // Rows round up: 12 characters need 2 rows, 40 pixels high.
  font.pageHeight = ((index + kColumns - 1) / kColumns) * kCellHigh;
  return font;
}

std::string fntText(const BlockFont& font, const std::string& pageFile, const std::string& lineEnd) {
  std::string text;
  char line[256];
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
    text += lineEnd;
  };
  add("info face=\"Blocks\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
      "padding=0,0,0,0 spacing=1,1");
  add("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0", font.lineHeight, font.base,
      font.pageWidth, font.pageHeight);
  add("page id=0 file=\"%s\"", pageFile.c_str());
  add("chars count=%zu", font.glyphs.size());
  for (const Glyph& g : font.glyphs)
    add("char id=%-4u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d page=0  chnl=15",
        g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
  add("kernings count=1");
  // front() and back() require at least one glyph.
  add("kerning first=%u second=%u amount=-1", font.glyphs.front().id, font.glyphs.back().id);
  return text;
}

std::vector<uint8_t> pagePng(const BlockFont& font) {
  // The page starts as transparent black, so only block pixels are opaque; a space, 0 wide, draws
  // nothing.
  std::vector<uint8_t> rgba(size_t(font.pageWidth) * size_t(font.pageHeight) * 4, 0);
  for (const Glyph& g : font.glyphs) {
    for (int y = g.y; y < g.y + g.height; ++y) {
      for (int x = g.x; x < g.x + g.width; ++x) {
        uint8_t* pixel = &rgba[(size_t(y) * size_t(font.pageWidth) + size_t(x)) * 4];
        pixel[0] = g.r;
        pixel[1] = g.g;
        pixel[2] = g.b;
        pixel[3] = 255;
      }
    }
  }
  return bodysample::encodePng(font.pageWidth, font.pageHeight, rgba);
}

}  // namespace fontsample
