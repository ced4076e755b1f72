// What tests read of CCDictionaryElement beyond its public face.
#pragma once

#include "module/framework/base/cc_dictionary_element.h"

namespace scene2d {

struct CCDictionaryElementTestAccess {
  static int32_t getIntKey(const CCDictionaryElement& self) { return self.intKey_; }
};

}  // namespace scene2d
