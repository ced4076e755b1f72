// Synthetic bitmap fonts whose glyphs are solid blocks of distinct
// colours, so that a test can find every glyph of a label by its colour:
// the .fnt description and its page image, written the same byte for
// byte on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontsample {

struct Glyph {
  uint32_t id;
  int x, y, width, height;       // the block in the page, pixels
  int xoffset, yoffset, xadvance;
  uint8_t r, g, b;               // opaque
};

struct BlockFont {
  int lineHeight = 20;
  int base = 16;
  int pageWidth = 0, pageHeight = 0;
  std::vector<Glyph> glyphs;
  // The glyph of the character, or null.
  const Glyph* find(uint32_t id) const;
};

// One glyph a character (bytes, each its own character): a block of
// 8 x 16 pixels one pixel right of the pen and 2 below the line's top,
// advancing 10; "." a 4 x 4 block on the base line advancing 6; a space
// an empty rectangle advancing 6. Blocks lie 4 pixels apart in the page.
BlockFont blockFont(const std::string& characters);

// The description, its lines ended by `lineEnd`, naming the page image.
std::string fntText(const BlockFont& font, const std::string& pageFile, const std::string& lineEnd = "\n");
// The page: the blocks on a clear ground, as PNG.
std::vector<uint8_t> pagePng(const BlockFont& font);

// The characters of the director's statistics font.
inline constexpr char kFpsCharacters[] = "0123456789. ";

}  // namespace fontsample
