/*
 * Builds sprite frames, each a texture rectangle with its rotation flag, trim offset and untrimmed
 * size, kept both in pixels and in points. Every init goes through setPixelValues, the one place
 * where point values are derived, so the two sets always agree. A frame either holds a retained
 * texture or only a file name, and in the second case getTexture fetches the texture from the
 * texture cache on each call.
 */
#include "module/framework/sprites/cc_sprite_frame.h"

#include "module/framework/base/cc_content_scale.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {

CCSpriteFrame::~CCSpriteFrame() {
  if (texture_) texture_->release();
}

void CCSpriteFrame::setPixelValues(const CCRect& rect, bool rotated, const CCPoint& offset,
                                   const CCSize& originalSize) {
  const float scale = ccContentScaleFactor();
  rectInPixels_ = rect;
  // Example: at scale 2, pixels (10, 20, 64, 32) become points (5, 10, 32, 16). The rotation flag
  // is not scaled.
  rect_ = CCRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
  rotated_ = rotated;
  offsetInPixels_ = offset;
  offset_ = CCPoint(offset.x / scale, offset.y / scale);
  originalSizeInPixels_ = originalSize;
  originalSize_ = CCSize(originalSize.width / scale, originalSize.height / scale);
}

bool CCSpriteFrame::initWithTexturePixels(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                                          const CCSize& originalSize) {
  // Retaining the new texture before releasing the old one keeps a re-init with the same texture
  // from freeing it.
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  setPixelValues(rect, rotated, offset, originalSize);
  return true;
}

bool CCSpriteFrame::initWithFilePixels(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                       const CCSize& originalSize) {
  if (texture_) texture_->release();
  texture_ = nullptr;
  textureFilename_ = filename ? filename : "";
  setPixelValues(rect, rotated, offset, originalSize);
  return true;
}

CCSpriteFrame* CCSpriteFrame::makeWithTexturePixels(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                    const CCPoint& offset, const CCSize& originalSize) {
  auto* frame = new CCSpriteFrame;
  frame->initWithTexturePixels(texture, rect, rotated, offset, originalSize);
  frame->autorelease();
  return frame;
}

CCObject* CCSpriteFrame::duplicate() const {
  auto* copy = new CCSpriteFrame;
  copy->initWithFilePixels(textureFilename_.c_str(), rectInPixels_, rotated_, offsetInPixels_, originalSizeInPixels_);
  // The copy's init left it without a texture. It now shares this frame's texture under an extra
  // retain, which its destructor releases.
  if (texture_) texture_->retain();
  copy->texture_ = texture_;
  return copy;
}

CCTexture2D* CCSpriteFrame::getTexture() const {
  if (texture_) return texture_;
  // The texture is returned without a retain, so the frame does not keep it alive.
  if (!textureFilename_.empty()) return CCTextureCache::shared()->addImage(textureFilename_.c_str());
  return nullptr;
}

}  // namespace scene2d
