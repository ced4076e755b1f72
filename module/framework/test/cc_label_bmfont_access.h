// What tests read of CCLabelBMFont beyond its public face.
#pragma once

#include "module/framework/text/cc_label_bmfont.h"

namespace scene2d {

struct CCLabelBMFontTestAccess {
  static CCBMFontConfiguration* getConfiguration(const CCLabelBMFont& self) { return self.configuration_; }
  // The units laid out, wrapping line feeds included.
  static const ccUtf16List& getDisplayedString(const CCLabelBMFont& self) { return self.string_; }
};

}  // namespace scene2d
