// The touch a screen follows when the touch dispatcher hands it a set.
#pragma once

#include "module/framework/base/cc_set.h"
#include "module/framework/input/cc_touch.h"

// The set's first touch; null for no set or an empty one.
inline scene2d::CCTouch* firstTouch(scene2d::CCSet* touches) {
  return touches ? dynamic_cast<scene2d::CCTouch*>(touches->anyObject()) : nullptr;
}
