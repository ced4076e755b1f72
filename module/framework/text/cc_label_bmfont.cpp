/*
 * Lays a bitmap-font label out as sprites in its batch node, one per defined UTF-16 unit, each
 * tagged with that unit's index so a new text reuses the sprite at each index and leaves the rest
 * hidden. Every change of text, width, alignment, line-break mode, scale or anchor ends in
 * updateLabel. It places the remembered text's glyphs, lets wrapToWidth insert line feeds into the
 * displayed string and place them again, then lets alignLines shift each line. The configuration
 * comes from the shared cache and the label holds its own reference; colour and opacity are stored
 * and passed to every child.
 */
#include "module/framework/text/cc_label_bmfont.h"

#include <algorithm>
#include <cstring>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_content_scale.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_bmfont_configuration.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {
namespace {

void append(ccUtf16List* to, const ccUtf16List& units) { to->insert(to->end(), units.begin(), units.end()); }

template <class Visit>
void forEachChild(const CCNode* node, Visit visit) {
  if (const CCArray* children = node->getChildren()) {
    for (CCObject* child : *children) visit(static_cast<CCNode*>(child));
  }
}

}  // namespace

CCLabelBMFont::~CCLabelBMFont() {
  if (configuration_) configuration_->release();
}

// ---- creation ----

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fntFile) {
  return createWithAlignment(text, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPoint());
}

CCLabelBMFont* CCLabelBMFont::createWithWidth(const char* text, const char* fntFile, float width) {
  return createWithAlignment(text, fntFile, width, kCCTextAlignmentLeft, CCPoint());
}

CCLabelBMFont* CCLabelBMFont::createWithAlignment(const char* text, const char* fntFile, float width,
                                                  int32_t alignment, const CCPoint& imageOffset) {
  auto* label = new CCLabelBMFont;
  if (!label->initWithString(text, fntFile, width, alignment, imageOffset)) {
    label->release();
    return nullptr;
  }
  label->autorelease();
  return label;
}

bool CCLabelBMFont::initWithString(const char* text, const char* fntFile, float width, int32_t alignment,
                                   const CCPoint& imageOffset) {
  CCTexture2D* texture;
  if (fntFile) {
    // The label takes its own reference, so it keeps its configuration after
    // ccFNTConfigRemoveCache; the new one is retained before the old is released in case both are
    // the same object.
    CCBMFontConfiguration* configuration = ccFNTConfigLoadFile(fntFile);
    if (!configuration) return false;
    configuration->retain();
    if (configuration_) configuration_->release();
    configuration_ = configuration;
    fntFile_ = fntFile;
    // A font without its page draws nothing: the label fails.
    texture = CCTextureCache::shared()->addImage(configuration_->getAtlasName());
    if (!texture) return false;
  } else {
    // Without a file configuration_ stays null, so createFontChars places nothing and the label
    // has no glyphs.
    texture = new CCTexture2D;
    texture->autorelease();
  }
  if (!text) text = "";
  if (!CCSpriteBatchNode::initWithTexture(texture, uint32_t(std::strlen(text)))) return false;
  // The settings are stored before the anchor and the text are set, because both of those lay the
  // label out and read them.
  alignment_ = alignment;
  width_ = width;
  imageOffset_ = imageOffset;
  opacity_ = 255;
  color_ = ccWHITE;
  setContentSize(CCSize());
  opacityModifyRGB_ = texture->hasPremultipliedAlpha();
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  setString(text);
  return true;
}

// ---- node slots ----

void CCLabelBMFont::setScale(float scale) {
  // Wrapping measures glyph edges times the horizontal scale, so a new scale can move the line
  // breaks.
  CCSpriteBatchNode::setScale(scale);
  updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX) {
  CCSpriteBatchNode::setScaleX(scaleX);
  updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY) {
  CCSpriteBatchNode::setScaleY(scaleY);
  updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& anchor) {
  const CCPoint& current = getAnchorPoint();
  if (anchor.x == current.x && anchor.y == current.y) return;
  CCSpriteBatchNode::setAnchorPoint(anchor);
  updateLabel();
}

// ---- the text ----

void CCLabelBMFont::setString(const char* text, bool fromUpdate) {
  if (!text) text = "";
  string_ = ccUtf8ToUtf16(text);
  // When updateLabel passes initialString_'s own buffer, the two compare equal and the text is
  // never assigned from itself.
  if (initialString_ != text) initialString_ = text;
  updateString(fromUpdate);
}

void CCLabelBMFont::updateString(bool fromUpdate) {
  forEachChild(this, [](CCNode* child) { child->setVisible(false); });
  createFontChars();
  // Calls from inside the update pass true, so the chain setString, updateString, updateLabel lays
  // out again only once instead of recursing.
  if (!fromUpdate) updateLabel();
}

void CCLabelBMFont::setCString(const char* text) { setString(text, false); }

void CCLabelBMFont::updateLabel() {
  // Each layout restarts from the unwrapped text and left-aligned positions, so wrapping and
  // alignment never see their own earlier results.
  setString(initialString_.c_str(), true);
  if (width_ > 0) wrapToWidth();
  if (alignment_ != kCCTextAlignmentLeft) alignLines();
}

void CCLabelBMFont::setAlignment(int32_t alignment) {
  alignment_ = alignment;
  updateLabel();
}

void CCLabelBMFont::setWidth(float width) {
  width_ = width;
  updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  lineBreakWithoutSpaces_ = breakWithoutSpace;
  updateLabel();
}

CCSprite* CCLabelBMFont::glyphAt(size_t index) const {
  auto* glyph = static_cast<CCSprite*>(getChildByTag(int32_t(index)));
  return glyph && glyph->isVisible() ? glyph : nullptr;
}

void CCLabelBMFont::createFontChars() {
  if (string_.empty() || !configuration_) return;
  const float scale = ccContentScaleFactor();
  const float lineHeight = float(configuration_->getCommonHeight());
  size_t lineFeeds = 0;
  // Line feeds are counted before the last unit only, so a trailing one adds no line: "ab\n" is
  // one line high, "ab\n\n" two.
  for (size_t i = 0; i + 1 < string_.size(); ++i) lineFeeds += string_[i] == '\n';
  const float totalHeight = lineHeight * float(lineFeeds + 1);
  float penX = 0.0f;
  // The pen starts on the top line, lineFeeds line heights up, and drops one line height per line
  // feed, so the bottom line's pen is at 0.
  float penY = float(lineFeeds) * lineHeight;
  float longest = 0.0f;
  const ccBMFontDef* last = nullptr;

  for (size_t i = 0; i < string_.size(); ++i) {
    const uint16_t unit = string_[i];
    if (unit == '\n') {
      penX = 0.0f;
      penY -= lineHeight;
      continue;
    }
    // An undefined unit gets no sprite and no advance, so the next glyph follows directly after
    // the previous one.
    const ccBMFontDef* definition = configuration_->definitionOf(unit);
    if (!definition) continue;
    const CCRect& pixels = definition->rect;
    const CCRect rect(pixels.origin.x / scale + imageOffset_.x, pixels.origin.y / scale + imageOffset_.y,
                      pixels.size.width / scale, pixels.size.height / scale);
    // Tags count every unit, line feeds included, so the sprite at an index is reused whatever
    // character now sits there.
    const auto tag = int32_t(i);
    auto* glyph = static_cast<CCSprite*>(getChildByTag(tag));
    if (glyph) {
      glyph->setTextureRectRotated(rect, false, rect.size);
      glyph->setVisible(true);
      glyph->setOpacity(255);
    } else {
      glyph = new CCSprite;
      glyph->initWithTextureRect(getTexture(), rect);
      addChildZTag(glyph, tag, tag);
      glyph->release();
    }
    // Positions are glyph centres in pixels, then divided by the scale: a block-font "a" at pen 0
    // with xoffset 1, width 8, yoffset 2, height 16 and line height 20 lands at (0+1+4, 20-2-8) =
    // (5, 10).
    const float x = penX + float(definition->xOffset) + pixels.size.width / 2.0f;
    const float y = penY + (lineHeight - float(definition->yOffset)) - rect.size.height * scale / 2.0f;
    glyph->setPosition(CCPoint(x / scale, y / scale));
    penX += float(definition->xAdvance);
    longest = std::max(longest, penX);
    glyph->setOpacityModifyRGB(opacityModifyRGB_);
    glyph->setColor(color_);
    if (opacity_ != 255) glyph->setOpacity(opacity_);
    last = definition;
  }

  float width = longest;
  // The string's last defined glyph adds any part of its rect past its advance: a glyph 12 wide
  // advancing 10 adds 2, while "a." stays 16 because "." is 4 wide and advances 6.
  if (last && float(last->xAdvance) < last->rect.size.width)
    width = longest + last->rect.size.width - float(last->xAdvance);
  setContentSize(CCSize(width / scale, totalHeight / scale));
}

void CCLabelBMFont::wrapToWidth() {
  const float scaleX = getScaleX();
  auto leftOf = [scaleX](const CCSprite* glyph) {
    return glyph->getPosition().x * scaleX - glyph->getContentSize().width * scaleX * glyph->getAnchorPoint().x;
  };
  auto rightOf = [scaleX](const CCSprite* glyph) {
    return glyph->getPosition().x * scaleX + glyph->getContentSize().width * scaleX * glyph->getAnchorPoint().x;
  };

  // Works on a copy because glyphAt(i) must find the sprite the layout just made for unit i;
  // string_ is replaced only at the end.
  const ccUtf16List units = string_;
  ccUtf16List result, word;
  bool wordStarted = false, lineStarted = false;
  float wordStart = -1.0f, lineStart = -1.0f;
  // The unit after a line feed is measured against a line start of -1 and
  // starts neither word nor line; the next glyph does.
  bool afterLineFeed = false;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint16_t unit = units[i];
    const CCSprite* glyph = glyphAt(i);
    const bool startsNothing = afterLineFeed;
    afterLineFeed = false;
    if (glyph && !startsNothing) {
      if (!wordStarted) {
        wordStart = leftOf(glyph);
        wordStarted = true;
      }
      if (!lineStarted) {
        lineStart = wordStart;
        lineStarted = true;
      }
    }
    if (unit == '\n') {
      ccUtf16TrimTrailingSpace(&word);
      word.push_back('\n');
      append(&result, word);
      word.clear();
      wordStarted = lineStarted = false;
      wordStart = lineStart = -1.0f;
      afterLineFeed = true;
      continue;
    }
    // A space ends the word but not the line; it stays in the text until a break trims it.
    if (ccIsUnicodeSpace(unit)) {
      word.push_back(unit);
      append(&result, word);
      word.clear();
      wordStarted = false;
      wordStart = -1.0f;
      continue;
    }
    // With the block font at width 100, "aaaa bbbb cccc" starts its line at x 1; the second "c"
    // ends at 111, past 100 from there, so "cccc" moves down, giving "aaaa bbbb\ncccc".
    if (glyph && rightOf(glyph) - lineStart > width_) {
      if (!lineBreakWithoutSpaces_) {
        // The word goes to a new line whole.
        word.push_back(unit);
        // A line feed already ending the result is trimmed as space, so repeated overflows of one
        // long word leave one line feed; an empty result gets none, so an overlong first word
        // stays on one line. The word stays open, so the next glyph starts the line at its left
        // edge.
        ccUtf16TrimTrailingSpace(&result);
        if (!result.empty()) result.push_back('\n');
        lineStarted = false;
        lineStart = -1.0f;
        continue;
      }
      // A glyph wider than the width on its own stays where it is: cutting
      // before it again would never end.
      if (!word.empty()) {
        ccUtf16TrimTrailingSpace(&word);
        word.push_back('\n');
        append(&result, word);
        word.clear();
        wordStarted = lineStarted = false;
        wordStart = lineStart = -1.0f;
        --i;  // the same glyph begins the new line
        continue;
      }
    }
    word.push_back(unit);
  }
  append(&result, word);
  string_ = result;
  // The displayed string now holds the inserted line feeds while the remembered text does not;
  // laying it out again renumbers the glyphs to the new indexes.
  updateString(true);
}

void CCLabelBMFont::alignLines() {
  if (alignment_ != kCCTextAlignmentCenter && alignment_ != kCCTextAlignmentRight) return;
  const float contentWidth = getContentSize().width;
  size_t lineBegin = 0;
  for (size_t i = 0; i <= string_.size(); ++i) {
    if (i < string_.size() && string_[i] != '\n') continue;
    // A line's width is the right edge of its last unit's glyph; a line that is empty, or ends in
    // a unit without a visible glyph, is not moved.
    const CCSprite* last = i > lineBegin ? glyphAt(i - 1) : nullptr;
    if (last) {
      const float lineWidth = last->getPosition().x + last->getContentSize().width / 2.0f;
      // With "a\nbbbb" the label is 40 wide and the line "a" ends at 5 + 4 = 9, so centre shifts
      // it by 20 - 4.5 = 15.5 and right by 31.
      const float shift =
          alignment_ == kCCTextAlignmentCenter ? contentWidth / 2.0f - lineWidth / 2.0f : contentWidth - lineWidth;
      if (shift != 0.0f) {
        for (size_t j = lineBegin; j < i; ++j) {
          if (CCNode* glyph = getChildByTag(int32_t(j)))
            glyph->setPosition(CCPoint(glyph->getPosition().x + shift, glyph->getPosition().y));
        }
      }
    }
    lineBegin = i + 1;
  }
}

// ---- the colour part ----

void CCLabelBMFont::setColor(const ccColor3B& color) {
  // The stored value is also given by createFontChars to glyphs placed later; hidden children are
  // changed too.
  color_ = color;
  forEachChild(this, [&](CCNode* child) {
    if (CCRGBAProtocol* rgba = ccRGBAOf(child)) rgba->setColor(color);
  });
}

void CCLabelBMFont::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  forEachChild(this, [&](CCNode* child) {
    if (CCRGBAProtocol* rgba = ccRGBAOf(child)) rgba->setOpacity(opacity);
  });
}

void CCLabelBMFont::setOpacityModifyRGB(bool modify) {
  opacityModifyRGB_ = modify;
  forEachChild(this, [&](CCNode* child) {
    if (CCRGBAProtocol* rgba = ccRGBAOf(child)) rgba->setOpacityModifyRGB(modify);
  });
}

}  // namespace scene2d
