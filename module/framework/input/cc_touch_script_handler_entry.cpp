/*
 * Builds the script engine's touch registration of a layer, which stores whether touches come as
 * sets, the priority and whether claimed touches are swallowed, on top of the base entry's
 * handler.
 */
#include "module/framework/input/cc_touch_script_handler_entry.h"

namespace scene2d {

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int32_t handler, bool multiTouch, int32_t priority,
                                                     bool swallows)
    : CCScriptHandlerEntry(handler), multiTouch_(multiTouch), priority_(priority), swallowsTouches_(swallows) {}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int32_t handler, bool multiTouch, int32_t priority,
                                                             bool swallows) {
  auto* entry = new CCTouchScriptHandlerEntry(handler, multiTouch, priority, swallows);
  // Handed out autoreleased, so a caller that keeps the entry must retain it.
  entry->autorelease();
  return entry;
}

}  // namespace scene2d
