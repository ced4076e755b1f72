// The application object: owns the game's frame loop. Each pass pumps the
// host, feeds input and the accelerometer to the framework, runs one
// director frame and waits out the rest of the frame time, until a quit
// is requested. The game's application delegate derives from it and
// implements the launch and the background moves.
#pragma once

#include <cstdint>

#include "module/framework/platform/cc_application_protocol.h"

namespace scene2d {

class CCApplication : public CCApplicationProtocol {
 public:
  // The object becomes the process's application.
  CCApplication();
  ~CCApplication() override;

  // The application, or null while none exists.
  static CCApplication* shared();
  static CCApplication* instance() { return shared(); }

  // The frame time in whole milliseconds, truncated: 1/60 s gives 16.
  void setAnimationInterval(double seconds) override;
  // The host's language and platform numbers mapped to the framework's.
  int32_t getCurrentLanguage() override;
  int32_t getTargetPlatform() override;
  // The frame loop: 0 when the launch fails, else -1 once a quit request
  // has ended the director and the loop.
  virtual int32_t run();
  // One pass of the loop without its wait: the host's events, the
  // accelerometer and a director frame. False on the pass after a quit
  // request has ended the director; the caller then deletes the director.
  bool runPass();

  // The host's pause (device callback 0) and resume (1): slots 2 and 3.
  static int32_t onSystemPause(void* systemData, void* userData);
  static int32_t onSystemResume(void* systemData, void* userData);

 private:
  friend struct CCApplicationTestAccess;
  int64_t animationIntervalMs_ = 0;
};

}  // namespace scene2d
