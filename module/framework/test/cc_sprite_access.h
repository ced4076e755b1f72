// What tests read of CCSprite beyond its public face.
#pragma once

#include "module/framework/sprites/cc_sprite.h"

namespace scene2d {

struct CCSpriteTestAccess {
  static const CCRect& getTextureRect(const CCSprite& self) { return self.rect_; }
  static const CCPoint& getOffsetPosition(const CCSprite& self) { return self.offsetPosition_; }
};

}  // namespace scene2d
