// A label drawn with a bitmap font: one sprite per character inside a
// sprite batch node over the font's page image, so a whole label is one
// draw call. The text arrives as UTF-8 and is laid out as UTF-16 units;
// the label wraps its lines to a width and aligns them. Sprites are kept
// and reused by the index of their character; surplus ones stay hidden.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_rgba_protocol.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_protocol.h"
#include "module/framework/text/cc_utf8.h"

namespace scene2d {

class CCBMFontConfiguration;

// The width of a label that does not wrap.
constexpr float kCCLabelAutomaticWidth = -1.0f;

class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
 public:
  CCLabelBMFont() = default;
  ~CCLabelBMFont() override;

  // Not wrapped, left-aligned, no image offset.
  static CCLabelBMFont* create(const char* text, const char* fntFile);
  static CCLabelBMFont* createWithWidth(const char* text, const char* fntFile, float width);
  // Autoreleased; null when the font or its page cannot be loaded.
  static CCLabelBMFont* createWithAlignment(const char* text, const char* fntFile, float width, int32_t alignment,
                                            const CCPoint& imageOffset);

  // The font's configuration and page texture (without a file, an empty
  // texture), the batch, the settings, then the text; false when the font
  // or its page cannot be loaded.
  bool initWithString(const char* text, const char* fntFile, float width, int32_t alignment,
                      const CCPoint& imageOffset);

  // ---- node slots: a change of scale or anchor lays the label out again ----
  void setScale(float scale) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setAnchorPoint(const CCPoint& anchor) override;

  // ---- slots 86-92 ----
  // Shows the text, remembered as the label's; `fromUpdate` skips the
  // wrapping and alignment (they are what calls it).
  virtual void setString(const char* text, bool fromUpdate);
  // Hides every glyph, places the displayed string's, then (unless from
  // the update) wraps and aligns.
  virtual void updateString(bool fromUpdate);
  virtual void setCString(const char* text);
  // The remembered text again, wrapped to the width and aligned.
  virtual void updateLabel();
  virtual void setAlignment(int32_t alignment);
  virtual void setWidth(float width);
  virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

  // ---- the label part ----
  void setString(const char* text) override { setString(text, false); }
  const char* getString() const override { return initialString_.c_str(); }

  // ---- the colour part: passed to every glyph ----
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() const override { return color_; }
  uint8_t getOpacity() const override { return opacity_; }
  void setOpacity(uint8_t opacity) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

  const char* getFntFile() const { return fntFile_.c_str(); }
  int32_t getAlignment() const { return alignment_; }
  float getWidth() const { return width_; }

 private:
  friend struct CCLabelBMFontTestAccess;
  // One sprite a defined character, at its place; the content size.
  void createFontChars();
  // Inserts line feeds where the glyphs pass the width.
  void wrapToWidth();
  // Moves each line sideways by the alignment.
  void alignLines();
  // The visible glyph of the character at that index, or null.
  CCSprite* glyphAt(size_t index) const;

  ccUtf16List string_;
  ccText initialString_;
  ccText fntFile_;
  int32_t alignment_ = 0;
  float width_ = kCCLabelAutomaticWidth;
  bool lineBreakWithoutSpaces_ = false;
  CCPoint imageOffset_;
  CCBMFontConfiguration* configuration_ = nullptr;
  uint8_t opacity_ = 255;
  ccColor3B color_ = ccWHITE;
  bool opacityModifyRGB_ = false;
};

}  // namespace scene2d
