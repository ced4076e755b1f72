// What the sample world's tests read its files with: a file's bytes, a
// folder's files, a PNG picture's pixels and size, a sheet's frames, the
// texts' eight languages, and how wide a label's text is in the game's
// font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sample_test {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path);

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder);

// A picture's pixels, four bytes each, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  std::vector<uint8_t> row(int y) const { return {at(0, y), at(0, y) + size_t(width) * 4}; }
};

Pixels readPng(const fs::path& path);

// A PNG picture's size from its header; 0 when it is not there.
int pngWidth(const fs::path& png);
int pngHeight(const fs::path& png);

// A sheet's frames by name: their sizes, and where they lie in the picture.
struct FrameRect {
  int x, y, width, height;
  bool operator==(const FrameRect&) const = default;
};

std::map<std::string, FrameRect> framesOf(const fs::path& plist);

// The eight languages the game offers, by their attribute names.
inline constexpr const char* kLanguages[] = {"rus", "eng", "ger", "ita", "fre", "spa", "tur", "por"};

// How wide the game's labels are, in design units, at a font size: the
// text's glyphs advance side by side, each 2 units apart, the last one's
// overhang left out, and the label carries 40 units of blank on its right.
class CaptionWidths {
 public:
  CaptionWidths() {
    const std::string font = std::string(QVO_DATA_DIR) + "/Fonts/DejaVuSans-Bold.ttf";
    ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, font.c_str(), 0, &face_) == 0;
  }
  ~CaptionWidths() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ok() const { return ok_; }

  float of(const std::string& utf8, int size) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
    long width = 0, overhang = 0;
    for (size_t at = 0; at < utf8.size();) {
      if (FT_Load_Char(face_, nextCodePoint(utf8, at), FT_LOAD_DEFAULT) != 0) return 1e9f;
      const FT_Glyph_Metrics& m = face_->glyph->metrics;
      width += (m.horiAdvance >> 6) + 2;
      overhang = (m.horiAdvance - m.width + m.horiBearingX) >> 6;
    }
    return float(width - overhang + 40);
  }

  // The height of a label's line at the size: the face's ascender to its
  // descender, as the text renderer makes its box.
  float lineHeight(int size) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
    return float((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6);
  }

 private:
  static FT_ULong nextCodePoint(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return FT_ULong(uint8_t(text[i])); };
    const FT_ULong lead = byte(at);
    const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    FT_ULong code = extra ? lead & (0x3F >> extra) : lead;
    for (size_t i = 1; i <= extra && at + i < text.size(); ++i) code = code << 6 | (byte(at + i) & 0x3F);
    at += extra + 1;
    return code;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

}  // namespace sample_test
