// File names compared without regard to ASCII case.
#pragma once

#include "module/framework/base/cc_allocator.h"

namespace scene2d {

// A copy with A-Z lowered; other bytes as they are.
inline ccText ccLowerCaseCopy(const char* text) {
  ccText lower(text ? text : "");
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

}  // namespace scene2d
