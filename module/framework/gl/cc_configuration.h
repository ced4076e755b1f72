// What the GL implementation offers that the texture code asks about: two
// limits and five capabilities, read once after the GL context exists.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCConfiguration : public CCObject {
 public:
  // The instance, made and filled by init() on first use.
  static CCConfiguration* shared();
  // Releases the instance; the next shared() reads GL again.
  static void purgeShared();

  // Reads the extension string and the limits and runs the tests. True.
  bool init();

  int32_t getMaxTextureSize() const { return maxTextureSize_; }
  bool supportsNPOT() const { return supportsNPOT_; }
  bool supportsBGRA8888() const { return supportsBGRA8888_; }
  // Tests only: Mesa lacks the extension name this system tests for.

 private:
  friend struct CCConfigurationTestAccess;
  CCConfiguration() = default;
  ~CCConfiguration() override;

  // A plain substring search; false without an extension string.
  bool checkForGLExtension(const char* name) const;

  int32_t maxTextureSize_ = 0;
  int32_t maxTextureUnits_ = 0;
  bool supportsPVRTC_ = false;
  bool supportsNPOT_ = false;
  bool supportsBGRA8888_ = false;
  bool supportsDiscardFramebuffer_ = false;
  bool supportsShareableVAO_ = false;
  char* glExtensions_ = nullptr;  // our copy: the driver's may go with its context
};

}  // namespace scene2d
