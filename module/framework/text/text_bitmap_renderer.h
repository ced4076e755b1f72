// Text drawn into an RGBA bitmap with FreeType: the text is wrapped into
// lines no wider than a requested width, and each glyph's coverage is
// written as white premultiplied by coverage. One renderer serves every
// call and keeps the FreeType library and the last face open between
// calls. The face reads its file through the file lookup, from memory, so
// fonts in drives and archives work; the bytes of every font file read are
// kept until the renderer goes, so a label of another size never reads its
// font file again.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/files/file_data.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace scene2d {

// The text after the last "/", or the whole path without one.
const char* ccFileNamePart(const char* path);

struct WrappedLine {
  ccText text;
  int32_t width;  // pixels
};

class TextBitmapRenderer {
 public:
  // Pixels added after every glyph's advance.
  static constexpr int32_t kGlyphSpacing = 2;
  // Pixels added to the width of every bitmap.
  static constexpr int32_t kBitmapMargin = 40;

  // Made on first use; destroyed when the module exits.
  static TextBitmapRenderer* shared();
  static TextBitmapRenderer* sharedIfAny();
  // Closes the face and the library; the next shared() starts afresh.
  static void destroyShared();

  // Lays the text out `width` wide (0: lines break only at line feeds) and
  // draws it into a new bitmap at least `width` x `height`. Only the
  // alignment codes 0x13 (centred) and 0x12 (right) move the text; every
  // line starts from the top. The font is the path, else "fonts/" + the
  // path, else "fonts/Arial.ttf". False when no font loads or a glyph
  // cannot be measured; the bitmap then made is freed.
  bool render(const char* text, int32_t width, int32_t height, int32_t alignment, const char* fontPath,
              int32_t fontSize);
  // FreeType's error code; 0 when the face is loaded, or was already.
  int32_t loadFont(const char* fontPath, int32_t size);
  // The text as lines no wider than `maxWidth`, appended to lines(). False
  // when a character's glyph cannot be loaded.
  bool splitLines(FT_FaceRec_* face, const char* text, int32_t maxWidth);
  // The line, its width trimmed by the last character's trailing space.
  void addLine(const ccText& text, FT_FaceRec_* face, int32_t width, int32_t lastCharacter);

  // The bitmap of the last render (rows from the top, 4 bytes a pixel, a
  // block of qkcrt::malloc), handed over with its size; the renderer
  // forgets it.
  unsigned char* takeBitmap(int32_t* width, int32_t* height);

  FT_FaceRec_* face() const { return face_; }
  const ccVector<WrappedLine>& lines() const { return lines_; }
  void clearLines() { lines_.clear(); }

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  TextBitmapRenderer();
  ~TextBitmapRenderer();

  // A font file's bytes, read once and kept while the renderer lives.
  struct FontFile {
    ccText path;
    FileData bytes;
  };

  // The path, then the fallbacks; false when all fail.
  bool loadFontOrFallback(const char* fontPath, int32_t size);
  // The kept bytes of the font file, read now if they are not kept yet;
  // null when the file cannot be read.
  const FileData* fontFile(const char* fontPath);
  void closeFace();
  void freeBitmap();
  // Every line's glyphs into the bitmap.
  void drawLines(int32_t alignment, int32_t ascender, int32_t lineHeight);

  unsigned char* bitmap_ = nullptr;
  int32_t bitmapWidth_ = 0;  // during splitting: the widest line so far
  int32_t bitmapHeight_ = 0;
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  ccVector<FontFile> fontFiles_;  // which the faces read while they are open
  ccText fontFileName_;
  int32_t fontSize_ = 0;
  int32_t libraryError_ = 0;
  int32_t glyphSpacing_ = kGlyphSpacing;
  ccVector<WrappedLine> lines_;
};

}  // namespace scene2d
