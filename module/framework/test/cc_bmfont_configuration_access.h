// What tests read of CCBMFontConfiguration beyond its public face.
#pragma once

#include "module/framework/text/cc_bmfont_configuration.h"

namespace scene2d {

struct CCBMFontConfigurationTestAccess {
  static const ccBMFontPadding& getPadding(const CCBMFontConfiguration& self) { return self.padding_; }
};

}  // namespace scene2d
