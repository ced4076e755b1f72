// What tests read of CCLabelTTF beyond its public face.
#pragma once

#include "module/framework/text/cc_label_ttf.h"

namespace scene2d {

struct CCLabelTTFTestAccess {
  static const CCSize& getDimensions(const CCLabelTTF& self) { return self.dimensions_; }
  static int32_t getHorizontalAlignment(const CCLabelTTF& self) { return self.horizontalAlignment_; }
};

}  // namespace scene2d
