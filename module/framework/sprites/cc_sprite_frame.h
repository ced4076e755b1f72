// A named region of a texture and how the picture was trimmed when its
// sheet was packed: the rectangle, the offset of the trimmed rectangle, the
// untrimmed size and whether the rectangle is stored rotated. Each value is
// kept in pixels and in points (pixels over the content scale factor).
#pragma once

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_rect.h"

namespace scene2d {

class CCTexture2D;

class CCSpriteFrame : public CCObject {
 public:
  CCSpriteFrame() = default;
  // Releases the texture.
  ~CCSpriteFrame() override;

  // Slot 0: a new frame (not autoreleased) of the same file name, pixel
  // values and texture.
  CCObject* duplicate() const override;

  // Retains and keeps the texture. True.
  bool initWithTexturePixels(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                             const CCSize& originalSize);
  // No texture: the file name names it. True.
  bool initWithFilePixels(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                          const CCSize& originalSize);
  // A new autoreleased frame.
  static CCSpriteFrame* makeWithTexturePixels(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                              const CCPoint& offset, const CCSize& originalSize);

  // The frame's texture; without one, the texture cache's texture of the
  // file name (not kept), or null.
  CCTexture2D* getTexture() const;

  const CCRect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const CCPoint& getOffset() const { return offset_; }
  const CCSize& getOriginalSize() const { return originalSize_; }

 private:
  friend struct CCSpriteFrameTestAccess;
  void setPixelValues(const CCRect& rect, bool rotated, const CCPoint& offset, const CCSize& originalSize);

  CCPoint offset_;
  CCSize originalSize_;
  CCRect rectInPixels_;
  bool rotated_ = false;
  CCRect rect_;
  CCPoint offsetInPixels_;
  CCSize originalSizeInPixels_;
  CCTexture2D* texture_ = nullptr;
  ccText textureFilename_;
};

}  // namespace scene2d
