// The makers of the director's three statistics labels: a bitmap-font
// label for the frame rate and two TrueType labels. Each answers a new
// autoreleased node that is also a CCLabelProtocol, or null when its font
// cannot be loaded; the director then draws no statistics.
#pragma once

namespace scene2d {

class CCNode;

struct ccStatsLabelFactory {
  // The text in the bitmap font of the file, `width` wide.
  CCNode* (*bitmapFontLabel)(const char* text, const char* fontFile, float width);
  // The text in the TrueType font at the size.
  CCNode* (*trueTypeLabel)(const char* text, const char* fontName, float size);
};

// The makers in use; a test may put its own in and restore them.
ccStatsLabelFactory& ccStatsLabelMakers();

}  // namespace scene2d
