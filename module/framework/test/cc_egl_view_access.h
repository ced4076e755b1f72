// What tests read of CCEGLView beyond its public face.
#pragma once

#include "module/framework/platform/cc_egl_view.h"

namespace scene2d {

struct CCEGLViewTestAccess {
  static bool isMouseButtonHeld(const CCEGLView& self) { return self.mouseButtonHeld_; }
  static bool isMultiTouch(const CCEGLView& self) { return self.multiTouch_; }
  static int32_t getLastKeyCode(const CCEGLView& self) { return self.lastKeyCode_; }
  static void setInputBlocked(CCEGLView& self, bool blocked) { self.inputBlocked_ = blocked; }
};

}  // namespace scene2d
