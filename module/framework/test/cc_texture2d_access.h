// What tests read of CCTexture2D beyond its public face.
#pragma once

#include "module/framework/textures/cc_texture2d.h"

namespace scene2d {

struct CCTexture2DTestAccess {
  static bool hasMipmaps(const CCTexture2D& self) { return self.hasMipmaps_; }
  // In pixels.
  static const CCSize& getContentSizeInPixels(const CCTexture2D& self) { return self.contentSize_; }
};

}  // namespace scene2d
