// What tests read of CCConfiguration beyond its public face.
#pragma once

#include "module/framework/gl/cc_configuration.h"

namespace scene2d {

struct CCConfigurationTestAccess {
  static int32_t getMaxTextureUnits(const CCConfiguration& self) { return self.maxTextureUnits_; }
  static bool supportsPVRTC(const CCConfiguration& self) { return self.supportsPVRTC_; }
  static bool supportsDiscardFramebuffer(const CCConfiguration& self) { return self.supportsDiscardFramebuffer_; }
  static bool supportsShareableVAO(const CCConfiguration& self) { return self.supportsShareableVAO_; }
  // The extension string as the driver gave it; null when it gave none.
  static const char* getGLExtensions(const CCConfiguration& self) { return self.glExtensions_; }
  // Stands in for a driver that offers BGRA8888 textures, which Mesa does not.
  static void setSupportsBGRA8888(CCConfiguration& self, bool supported) { self.supportsBGRA8888_ = supported; }
};

}  // namespace scene2d
