// The script engine's touch registration of a layer: a hook only, as no
// script engine is ever attached.
#pragma once

#include <cstdint>

#include "module/framework/input/cc_script_handler_entry.h"

namespace scene2d {

class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry {
 public:
  // A new autoreleased entry with the next id.
  static CCTouchScriptHandlerEntry* create(int32_t handler, bool multiTouch, int32_t priority, bool swallows);

  bool isMultiTouches() const { return multiTouch_; }
  int32_t getPriority() const { return priority_; }
  bool isSwallowsTouches() const { return swallowsTouches_; }

 private:
  CCTouchScriptHandlerEntry(int32_t handler, bool multiTouch, int32_t priority, bool swallows);

  bool multiTouch_;
  int32_t priority_;
  bool swallowsTouches_;
};

}  // namespace scene2d
