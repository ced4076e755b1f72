/*
 * One shared factory supplies two label makers, a bitmap-font one and a TrueType one, and is built
 * on first use.
 */
#include "module/framework/frame/cc_stats_label_factory.h"

#include "module/framework/text/cc_label_bmfont.h"
#include "module/framework/text/cc_label_ttf.h"

namespace scene2d {
namespace {

// The third argument is a width here, while in trueTypeLabel the same position is a font size.
CCNode* bitmapFontLabel(const char* text, const char* fontFile, float width) {
  return CCLabelBMFont::createWithWidth(text, fontFile, width);
}

CCNode* trueTypeLabel(const char* text, const char* fontName, float size) {
  return CCLabelTTF::create(text, fontName, size);
}

}  // namespace

ccStatsLabelFactory& ccStatsLabelMakers() {
  // The initializer's order must follow the factory's field order.
  static ccStatsLabelFactory makers{bitmapFontLabel, trueTypeLabel};
  return makers;
}

}  // namespace scene2d
