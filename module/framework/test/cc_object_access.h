// What tests read of CCObject beyond its public face.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

struct CCObjectTestAccess {
  static int32_t getScriptHandle(const CCObject& self) { return self.scriptHandle_; }
};

}  // namespace scene2d
