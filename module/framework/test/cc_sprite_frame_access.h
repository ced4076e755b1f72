// What tests read of CCSpriteFrame beyond its public face.
#pragma once

#include "module/framework/sprites/cc_sprite_frame.h"

namespace scene2d {

struct CCSpriteFrameTestAccess {
  static const CCRect& getRectInPixels(const CCSpriteFrame& self) { return self.rectInPixels_; }
  static const CCPoint& getOffsetInPixels(const CCSpriteFrame& self) { return self.offsetInPixels_; }
  static const CCSize& getOriginalSizeInPixels(const CCSpriteFrame& self) { return self.originalSizeInPixels_; }
  static const ccText& getTextureFilename(const CCSpriteFrame& self) { return self.textureFilename_; }
};

}  // namespace scene2d
