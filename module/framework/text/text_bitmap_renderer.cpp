/*
 * Renders text into an RGBA bitmap with FreeType through one shared renderer, made on first use.
 * render first makes sure a face with the requested file name and pixel size is open, going
 * through the fallback paths and keeping each font file's bytes in fontFiles_. splitLines then
 * wraps the text into lines_ and tracks the widest line in bitmapWidth_. After that a zeroed
 * bitmap is allocated and drawLines writes glyph coverage into it. lines_ is emptied after every
 * render, while the bitmap stays until takeBitmap hands it over or the next render or destruction
 * frees it.
 */
#include "module/framework/text/text_bitmap_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/images/image_pixels.h"
#include "module/framework/text/cc_utf8.h"

namespace scene2d {
namespace {

TextBitmapRenderer* g_renderer = nullptr;
// The exit hook is registered once; destroyAtExit clears the flag so that a renderer made after
// exit cleanup registers it again.
bool g_exitHookSet = false;

void destroyAtExit() {
  TextBitmapRenderer::destroyShared();
  g_exitHookSet = false;
}

// FreeType's 26.6 measures in whole pixels.
int32_t pixels(FT_Pos value) { return int32_t(value >> 6); }

bool loadGlyph(FT_Face face, int32_t character, FT_Int32 flags) {
  return FT_Load_Char(face, FT_ULong(uint32_t(character)), flags) == 0;
}

constexpr char kFontFolder[] = "fonts/";
constexpr char kLastResortFont[] = "fonts/Arial.ttf";

}  // namespace

const char* ccFileNamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The renderer's own memory comes from ccAllocate and goes back through ccFree.
void* TextBitmapRenderer::operator new(size_t size) { return ccAllocate(size); }

void TextBitmapRenderer::operator delete(void* block) { ccFree(block); }

TextBitmapRenderer* TextBitmapRenderer::shared() {
  if (!g_renderer) {
    g_renderer = new TextBitmapRenderer;
    // If qkcrt::atexit fails, the flag stays false and the next creation tries again.
    if (!g_exitHookSet) g_exitHookSet = qkcrt::atexit(destroyAtExit) == 0;
  }
  return g_renderer;
}

TextBitmapRenderer* TextBitmapRenderer::sharedIfAny() { return g_renderer; }

void TextBitmapRenderer::destroyShared() {
  delete g_renderer;
  g_renderer = nullptr;
}

// A nonzero libraryError_ makes render refuse every call.
TextBitmapRenderer::TextBitmapRenderer() { libraryError_ = FT_Init_FreeType(&library_); }

TextBitmapRenderer::~TextBitmapRenderer() {
  freeBitmap();
  closeFace();
  // library_ stays null when FreeType failed to initialise.
  if (library_) FT_Done_FreeType(library_);
}

void TextBitmapRenderer::closeFace() {
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  fontFileName_.clear();
  fontSize_ = 0;
}

void TextBitmapRenderer::freeBitmap() {
  qkcrt::free(bitmap_);
  bitmap_ = nullptr;
  bitmapWidth_ = bitmapHeight_ = 0;
}

// Ownership passes to the caller, and the fields are reset so freeBitmap cannot free the
// handed-over block.
unsigned char* TextBitmapRenderer::takeBitmap(int32_t* width, int32_t* height) {
  *width = bitmapWidth_;
  *height = bitmapHeight_;
  unsigned char* bitmap = bitmap_;
  bitmap_ = nullptr;
  bitmapWidth_ = bitmapHeight_ = 0;
  return bitmap;
}

int32_t TextBitmapRenderer::loadFont(const char* fontPath, int32_t size) {
  const char* fileName = ccFileNamePart(fontPath);
  // The open face is matched by file name part and size only, so the same file name in another
  // folder counts as already loaded.
  if (face_ && fontFileName_ == fileName && fontSize_ == size) return 0;
  const FileData* bytes = fontFile(fontPath);
  if (!bytes) return FT_Err_Cannot_Open_Resource;
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Memory_Face(library_, bytes->data(), FT_Long(bytes->size()), 0, &face);
  if (error) return error;
  // The old face is closed only after the new one opened, so a failed load leaves the current face
  // in place.
  closeFace();
  face_ = face;
  fontFileName_ = fileName;
  fontSize_ = size;
  return 0;
}

const FileData* TextBitmapRenderer::fontFile(const char* fontPath) {
  // Cached files are found by exact path, with a linear search.
  for (const FontFile& kept : fontFiles_)
    if (kept.path == fontPath) return &kept.bytes;
  // A file that cannot be read is not kept: it may be there next time.
  FileData bytes = CCFileUtils::shared()->getFileData(fontPath, "rb");
  if (!bytes) return nullptr;
  // Moving an entry keeps its block, so an open face still reads it.
  fontFiles_.push_back(FontFile{ccText(fontPath), std::move(bytes)});
  return &fontFiles_.back().bytes;
}

bool TextBitmapRenderer::loadFontOrFallback(const char* fontPath, int32_t size) {
  if (loadFont(fontPath, size) == 0) return true;
  // Compares only the six characters of "fonts/".
  if (std::strncmp(fontPath, kFontFolder, sizeof kFontFolder - 1) != 0) {
    ccText inFolder(kFontFolder);
    inFolder += fontPath;
    if (loadFont(inFolder.c_str(), size) == 0) return true;
  }
  // For example, "Mono.ttf" tries "Mono.ttf", then "fonts/Mono.ttf", then "fonts/Arial.ttf";
  // "fonts/Missing.ttf" skips the middle step.
  return loadFont(kLastResortFont, size) == 0;
}

bool TextBitmapRenderer::render(const char* text, int32_t width, int32_t height, int32_t alignment,
                                const char* fontPath, int32_t fontSize) {
  if (libraryError_ || !text || !fontPath) return false;
  // A bitmap that was never taken is freed here, and bitmapWidth_ drops to 0 so splitting can grow
  // it again.
  freeBitmap();
  lines_.clear();
  // The charmap and pixel size are set only when a face is newly loaded; a matching face is reused
  // as it is.
  if (!face_ || fontFileName_ != ccFileNamePart(fontPath) || fontSize_ != fontSize) {
    if (!loadFontOrFallback(fontPath, fontSize)) return false;
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) ||
        FT_Set_Pixel_Sizes(face_, FT_UInt(fontSize), FT_UInt(fontSize))) {
      // A face without the size asked for is no current face.
      closeFace();
      return false;
    }
  }

  // When splitting fails, the bitmap is still built from the lines made so far and then freed at
  // the end.
  const bool split = splitLines(face_, text, width);
  const int32_t ascender = pixels(face_->size->metrics.ascender);
  const int32_t lineHeight = ascender - pixels(face_->size->metrics.descender);
  // For example, a width of 200 with a widest line of 30 gives 240.
  const int32_t bitmapWidth = std::max(width, bitmapWidth_) + kBitmapMargin;
  const int64_t textHeight = int64_t(lines_.size()) * lineHeight;
  const int64_t bitmapHeight = std::max<int64_t>(height, textHeight);
  // The size is cleared so that a failure below leaves no size without a bitmap.
  bitmapWidth_ = bitmapHeight_ = 0;
  // A font's metrics are a stranger's numbers: a bitmap larger than any
  // texture can hold is refused before it is allocated.
  if (bitmapHeight > 0 &&
      !ccImageSizeUsable("Text", uint32_t(bitmapWidth), uint32_t(std::min<int64_t>(bitmapHeight, UINT32_MAX)), 4)) {
    lines_.clear();
    return false;
  }
  // Heights above 0xFFFF are never allocated, which makes the render fail.
  bitmap_ = bitmapHeight <= 0xFFFF ? allocateImagePixels(uint32_t(bitmapWidth), uint32_t(bitmapHeight), 4) : nullptr;
  if (!bitmap_) {
    lines_.clear();
    return false;
  }
  std::memset(bitmap_, 0, size_t(bitmapWidth) * size_t(bitmapHeight) * 4);
  bitmapWidth_ = bitmapWidth;
  bitmapHeight_ = int32_t(bitmapHeight);
  drawLines(alignment, ascender, lineHeight);
  lines_.clear();
  if (!split) freeBitmap();
  return split;
}

void TextBitmapRenderer::drawLines(int32_t alignment, int32_t ascender, int32_t lineHeight) {
  // Each baseline sits ascender pixels below the top of its line, starting with the first.
  int32_t penY = ascender;
  for (const WrappedLine& line : lines_) {
    int32_t penX = -1;
    // Only the line's first byte is looked up for the bearing; if that glyph fails to load, penX
    // stays -1.
    if (loadGlyph(face_, uint8_t(line.text.empty() ? 0 : line.text[0]), FT_LOAD_DEFAULT)) {
      const int32_t bearing = pixels(face_->glyph->metrics.horiBearingX);
      if (alignment == 0x13)
        penX = (bitmapWidth_ - line.width) / 2 - bearing;
      else if (alignment == 0x12)
        penX = bitmapWidth_ - bearing - line.width;
      else
        penX = 0;
    }
    const char* p = line.text.c_str();
    while (*p) {
      // A line feed and a line feed or carriage return paired with it draw nothing.
      if (*p == '\n') {
        p += p[1] == '\r' ? 2 : 1;
        continue;
      }
      if (*p == '\r' && p[1] == '\n') {
        p += 2;
        continue;
      }
      const int32_t character = ccUtf8NextChar(&p);
      // A glyph that fails to load is skipped and does not advance the pen.
      if (!loadGlyph(face_, character, FT_LOAD_RENDER)) continue;
      const FT_GlyphSlot glyph = face_->glyph;
      const FT_Bitmap& coverage = glyph->bitmap;
      for (uint32_t r = 0; r < coverage.rows; ++r) {
        // bitmap_top is measured up from the baseline, so row r lands at penY - top + r; rows
        // outside the bitmap are clipped.
        const int32_t y = penY - glyph->bitmap_top + int32_t(r);
        if (y < 0 || y >= bitmapHeight_) continue;
        const unsigned char* row = coverage.buffer + ptrdiff_t(r) * coverage.pitch;
        for (uint32_t c = 0; c < coverage.width; ++c) {
          const int32_t x = penX + glyph->bitmap_left + int32_t(c);
          const unsigned char v = row[c];
          if (v == 0 || x < 0 || x >= bitmapWidth_) continue;
          // Sets all four channels to the coverage, so the pixel is white premultiplied by it.
          std::memset(bitmap_ + (size_t(y) * size_t(bitmapWidth_) + size_t(x)) * 4, v, 4);
        }
      }
      // Uses the same advance-plus-spacing step as splitLines, so drawn widths match the measured
      // ones.
      penX += pixels(glyph->metrics.horiAdvance) + glyphSpacing_;
    }
    penY += lineHeight;
  }
}

// Greedy word wrap. Characters collect in word until a space, which stays in the word, then the
// word moves into line. When the next glyph's ink would reach maxWidth, line is emitted without
// the pending word, which carries over. A word wider than maxWidth therefore emits an empty line
// for each character that still overflows. start is the negated left bearing of the line's first
// glyph.
bool TextBitmapRenderer::splitLines(FT_Face face, const char* text, int32_t maxWidth) {
  ccText line, word;
  int32_t lineWidth = 0, wordWidth = 0, start = 0, previous = 0;
  const char* peek = text;
  if (!loadGlyph(face, ccUtf8NextChar(&peek), FT_LOAD_DEFAULT)) return false;
  start = -pixels(face->glyph->metrics.horiBearingX);

  const char* p = text;
  while (*p) {
    const bool lineFeed = *p == '\n';
    const bool space = *p == ' ';
    const char* first = p;
    const int32_t character = ccUtf8NextChar(&p);
    if (!loadGlyph(face, character, FT_LOAD_DEFAULT)) return false;
    // addLine loads a glyph of its own.
    const FT_Glyph_Metrics metrics = face->glyph->metrics;
    if (lineFeed) {
      line += word;
      addLine(line, face, start + lineWidth + wordWidth, previous);
      word.clear();
      line.clear();
      // previous carries into the next line and is used there for trimming until a non-space
      // character replaces it.
      previous = '\n';
      wordWidth = lineWidth = 0;
      start = -pixels(metrics.horiBearingX);
      continue;
    }
    // The check uses the glyph's ink width, not its advance.
    if (maxWidth > 0 && pixels(metrics.width) + start + wordWidth + lineWidth >= maxWidth) {
      addLine(line, face, start + lineWidth, previous);
      line.clear();
      lineWidth = 0;
      start = -pixels(metrics.horiBearingX);
    }
    word.append(first, p);
    wordWidth += pixels(metrics.horiAdvance) + glyphSpacing_;
    // previous is not updated for a space, so trimming uses the last non-space character.
    if (!space) {
      previous = character;
    } else {
      line += word;
      word.clear();
      lineWidth += wordWidth;
      wordWidth = 0;
    }
  }
  // Whatever is left becomes the final line; empty text still gives one empty line.
  line += word;
  addLine(line, face, start + lineWidth + wordWidth, previous);
  return true;
}

void TextBitmapRenderer::addLine(const ccText& text, FT_Face face, int32_t width, int32_t lastCharacter) {
  if (loadGlyph(face, lastCharacter, FT_LOAD_DEFAULT)) {
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // Subtracts the last character's advance minus its ink width plus its left bearing; if that
    // glyph cannot load, the width is left as given.
    width -= pixels(m.horiAdvance - m.width + m.horiBearingX);
  }
  // bitmapWidth_ holds the widest line so far, which render then reads.
  bitmapWidth_ = std::max(bitmapWidth_, width);
  lines_.push_back(WrappedLine{text, width});
}

}  // namespace scene2d
