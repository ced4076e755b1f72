// What tests read of CCEGLViewProtocol beyond its public face.
#pragma once

#include "module/framework/platform/cc_egl_view_protocol.h"

namespace scene2d {

struct CCEGLViewProtocolTestAccess {
  static EGLTouchDelegate* getTouchDelegate(const CCEGLViewProtocol& self) { return self.touchDelegate_; }
  static int32_t getResolutionPolicy(const CCEGLViewProtocol& self) { return self.resolutionPolicy_; }
  static const char* getViewName(const CCEGLViewProtocol& self) { return self.viewName_; }
};

}  // namespace scene2d
