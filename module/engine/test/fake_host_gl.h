// The fake host's GL mode: its EGL and GL slots reach Mesa (libEGL.so.1,
// libGLESv2.so.2, or libGLESv1_CM.so.1 for ES 1.1) on the surfaceless
// platform, where a pbuffer stands in for the GL window. Every driver call
// made through the record is recorded; a test may put its own function in
// any slot. The GL, surface and device services answer from the pbuffer,
// and the mode fires surface event 1 and loses the context on demand.
// Without the mode started, a GL slot fails the test loudly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"

namespace qkfake {

struct GLCall {
  const char* name;
  std::vector<double> args;  // numbers as given; pointers as their address
};

struct GLRegistration {
  qvoCallback function;
  void* userData;
};

struct GLStart {
  bool es2 = true;
  int32_t width = 64;
  int32_t height = 64;
  // Make a pbuffer context current before the layer starts (the layer
  // adopts it); without, the layer makes its own on the native window.
  bool current = true;
  // The least depth buffer the pbuffer's config has; 0 takes one without.
  int32_t depthBits = 16;
  // With `current` and ES 2.0: the context an earlier such start left,
  // brought back to a new context's state (fake_host_gl_kept.h), in place
  // of a new one. Tests of how contexts are made, adopted and lost keep
  // making their own.
  bool reuse = false;
};

class FakeGL {
 public:
  static FakeGL& get();

  // Loads Mesa and, as asked, makes a pbuffer context current; false (with
  // the reason added as a test failure) when it cannot.
  bool start(const GLStart& how = GLStart{});
  // Lets go of every EGL object; the slots fail loudly again.
  void stop();
  bool running() const { return running_; }

  // ---- driver calls through the record --------------------------------------------
  std::vector<GLCall> calls;
  bool recording = true;
  int count(const std::string& name) const;
  std::vector<GLCall> callsOf(const std::string& name) const;
  // The recorded names in order, from `from` on, joined by blanks.
  std::string names(size_t from = 0) const;

  // Later calls through the slot go to `function` (recorded all the same).
  void replace(const std::string& name, void* function);
  // Every EGL and GL slot answers 0 and does nothing.
  void answerZero();
  // Mesa's own function of a name, unrecorded (null when it has none).
  void* driver(const std::string& name) const;
  template <typename Function>
  Function driverAs(const std::string& name) const {
    return reinterpret_cast<Function>(driver(name));
  }

  // ---- the services the GL mode answers --------------------------------------------
  int32_t glVersion = 0x200;    // qvoGLGetInt (0)
  int32_t canLoseContext = 1;   // qvoGLGetInt (2)
  uintptr_t nativeWindow = 0x51DE;
  std::map<int32_t, std::vector<GLRegistration>> glEvents, surfaceEvents, deviceEvents;
  std::vector<std::vector<int32_t>> surfaceSetups;
  int registrations(const std::map<int32_t, std::vector<GLRegistration>>& events, int32_t event) const;

  // Sends GL event 0 or 1 to its registrations, directly.
  void fireGL(int32_t event);
  // The surface takes that size (the pbuffer stays) and surface event 1 is sent.
  void fireSurfaceChanged(int32_t width, int32_t height, int32_t rotation = 0);
  // GL event 0; the display initialised again, a new pbuffer and context
  // made current and a few objects of each kind made in it, so that
  // driver names differ from before; GL event 1.
  void loseContext();

  // RGBA pixels of the current read surface, unrecorded, rows bottom-up.
  std::vector<uint8_t> readPixels(int32_t x, int32_t y, int32_t width, int32_t height) const;
  uint32_t pixel(int32_t x, int32_t y) const;  // 0xRRGGBBAA

  // The harness's own EGL objects.
  void* display = nullptr;
  void* config = nullptr;
  void* surface = nullptr;
  void* context = nullptr;
  int32_t width = 0, height = 0;

 private:
  FakeGL() = default;
  bool load(bool es2);
  bool chooseConfig();
  bool makeContext();
  bool running_ = false;
  bool reusing_ = false;
};

}  // namespace qkfake
