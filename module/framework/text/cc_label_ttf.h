// A sprite that shows a text rendered with a TrueType font into a texture
// of its own. Every change of the text, the dimensions or the font size
// renders the texture again; the drawing is the sprite's.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_protocol.h"

namespace scene2d {

enum CCTextAlignment : int32_t {
  kCCTextAlignmentLeft = 0,
  kCCTextAlignmentCenter = 1,
  kCCTextAlignmentRight = 2,
};

enum CCVerticalTextAlignment : int32_t {
  kCCVerticalTextAlignmentTop = 0,
  kCCVerticalTextAlignmentCenter = 1,
  kCCVerticalTextAlignmentBottom = 2,
};

class CCLabelTTF : public CCSprite, public CCLabelProtocol {
 public:
  CCLabelTTF() = default;

  // Dimensions (0, 0) (as large as the text), centred, from the top.
  static CCLabelTTF* create(const char* text, const char* fontName, float fontSize);
  // From the top.
  static CCLabelTTF* createWithDimensions(const char* text, const char* fontName, float fontSize,
                                          const CCSize& dimensions, int32_t horizontalAlignment);
  // Autoreleased; null when the label cannot be initialised.
  static CCLabelTTF* createWithAlignment(const char* text, const char* fontName, float fontSize,
                                         const CCSize& dimensions, int32_t horizontalAlignment,
                                         int32_t verticalAlignment);

  // Slot 86: an empty text in "Helvetica" 12, left, from the top.
  bool init() override;
  // Dimensions (0, 0), left, from the top.
  bool initWithFont(const char* text, const char* fontName, float fontSize);
  // The sprite's own init, the textured-and-coloured program, the
  // settings, then the text.
  bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                      int32_t horizontalAlignment, int32_t verticalAlignment);

  // ---- the label part ----
  // Renders again when the text differs (null counts as "").
  void setString(const char* text) override;
  const char* getString() const override { return string_.c_str(); }

  // Each renders again when it changes the value and the text is not empty.
  void setDimensions(const CCSize& dimensions);
  void setFontSize(float fontSize);
  float getFontSize() const { return fontSize_; }
  const char* getFontName() const { return fontName_.c_str(); }
  int32_t getVerticalAlignment() const { return verticalAlignment_; }

 protected:
  // A texture of the text, in pixels the font size and dimensions times
  // the content scale factor; on failure the label keeps the texture it
  // had.
  bool updateTexture();

 private:
  friend struct CCLabelTTFTestAccess;
  CCSize dimensions_;
  int32_t horizontalAlignment_ = kCCTextAlignmentLeft;
  int32_t verticalAlignment_ = kCCVerticalTextAlignmentTop;
  ccText fontName_;
  float fontSize_ = 0.0f;
  ccText string_;
};

}  // namespace scene2d
