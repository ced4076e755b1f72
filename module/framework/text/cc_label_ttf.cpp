/*
 * Makes labels whose text is rendered with a TrueType font into a texture that the sprite base
 * draws. The create functions fill in missing dimensions and alignments and all end in
 * createWithAlignment, which allocates, initialises and autoreleases. initWithString stores the
 * settings before it sets the text, so the first render uses them. The setters render again only
 * when a value changes, and updateTexture renders in pixels by multiplying font size and
 * dimensions by the content scale factor.
 */
#include "module/framework/text/cc_label_ttf.h"

#include "module/framework/base/cc_content_scale.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/textures/cc_texture2d.h"

namespace scene2d {

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize) {
  return createWithAlignment(text, fontName, fontSize, CCSize(), kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::createWithDimensions(const char* text, const char* fontName, float fontSize,
                                             const CCSize& dimensions, int32_t horizontalAlignment) {
  return createWithAlignment(text, fontName, fontSize, dimensions, horizontalAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::createWithAlignment(const char* text, const char* fontName, float fontSize,
                                            const CCSize& dimensions, int32_t horizontalAlignment,
                                            int32_t verticalAlignment) {
  // A failed init releases the new label, which holds the only reference, and the caller gets null
  // instead.
  auto* label = new CCLabelTTF;
  if (!label->initWithString(text, fontName, fontSize, dimensions, horizontalAlignment, verticalAlignment)) {
    label->release();
    return nullptr;
  }
  label->autorelease();
  return label;
}

bool CCLabelTTF::init() {
  return initWithString("", "Helvetica", 12.0f, CCSize(), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithFont(const char* text, const char* fontName, float fontSize) {
  return initWithString(text, fontName, fontSize, CCSize(), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                                int32_t horizontalAlignment, int32_t verticalAlignment) {
  if (!CCSprite::init()) return false;
  setShaderProgram(CCShaderCache::shared()->findProgram(kCCShaderPositionTextureColor));
  dimensions_ = dimensions;
  horizontalAlignment_ = horizontalAlignment;
  verticalAlignment_ = verticalAlignment;
  fontName_ = fontName ? fontName : "";
  fontSize_ = fontSize;
  // Called last, since rendering reads the fields above. An empty text equals the empty string_ a
  // new label starts with, so nothing is rendered and the texture stays null.
  setString(text);
  return true;
}

void CCLabelTTF::setString(const char* text) {
  if (!text) text = "";
  // An unchanged text skips both the render and the texture upload.
  if (string_ == text) return;
  string_ = text;
  updateTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dimensions) {
  if (dimensions.width == dimensions_.width && dimensions.height == dimensions_.height) return;
  dimensions_ = dimensions;
  // With no text only the value is stored; it takes effect at the next setString.
  if (!string_.empty()) updateTexture();
}

void CCLabelTTF::setFontSize(float fontSize) {
  if (fontSize == fontSize_) return;
  fontSize_ = fontSize;
  if (!string_.empty()) updateTexture();
}

bool CCLabelTTF::updateTexture() {
  const float scale = ccContentScaleFactor();
  auto* texture = new CCTexture2D;
  // Example: at scale 2, font size 10 with dimensions 30 by 15 renders at 20 with 60 by 30 pixels.
  // That is the same texture as scale 1 with font size 20 and dimensions 60 by 30.
  const CCSize pixels(dimensions_.width * scale, dimensions_.height * scale);
  // A texture that cannot be made has released itself.
  if (!texture->initWithString(string_.c_str(), fontName_.c_str(), fontSize_ * scale, pixels, horizontalAlignment_,
                               verticalAlignment_))
    return false;
  setTexture(texture);
  texture->release();
  const CCSize size = texture->getContentSize();
  // The rect spans the whole texture, so the label's size follows each render.
  setTextureRect(CCRect(0.0f, 0.0f, size.width, size.height));
  return true;
}

}  // namespace scene2d
