// What tests read of CCDictionary beyond its public face.
#pragma once

#include "module/framework/base/cc_dictionary.h"

namespace scene2d {

struct CCDictionaryTestAccess {
  static CCDictionary::KeyType getKeyType(const CCDictionary& self) { return self.keyType_; }
};

}  // namespace scene2d
