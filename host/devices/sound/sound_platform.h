// The platform's audio output and capture, behind one table of functions so
// that the generic sound device never sees the platform's headers. The SDL
// stand-in (host/stand_in/sdl_audio) fills the default table; tests may
// install their own.
#pragma once

#include <cstdint>

// The platform asks for `frames` interleaved 16-bit frames (pairs when
// stereo); the fill writes every value. Runs on the platform's audio thread.
using qvoSoundPlatformFill = void (*)(void* context, int16_t* buffer, int32_t frames);
// Hands captured mono 16-bit samples over; runs on the platform's thread.
using qvoSoundPlatformCapture = void (*)(void* context, const int16_t* samples, int32_t count);

struct qvoSoundPlatformFormat {
  int32_t rate;
  int32_t channels;  // 1 or 2
  int32_t frames;    // per fill
};

struct qvoSoundPlatform {
  // Brings the platform's audio up; false when there is none at all.
  bool (*init)();
  void (*quit)();  // pairs with a successful init
  // Opens the output in exactly the asked format (the platform converts when
  // the device differs) and starts calling `fill`. False when no device.
  bool (*outputOpen)(const qvoSoundPlatformFormat& format, qvoSoundPlatformFill fill, void* context);
  // Closes it; no fill runs any more once this returns.
  void (*outputClose)();
  // No fill runs between lock and unlock.
  void (*outputLock)();
  void (*outputUnlock)();
  // Opens a mono capture at `rate` Hz (after init) and starts calling `capture`.
  bool (*captureOpen)(int32_t rate, qvoSoundPlatformCapture capture, void* context);
  // Closes it; no capture call runs any more once this returns.
  void (*captureClose)();
  const char* (*lastError)();
};

// The platform's own table (the SDL stand-in), bound when the program is
// linked.
const qvoSoundPlatform* qvoSoundBackEnd_platform();
// The table in use: the platform's own, bound at first use, unless a test
// put its own in.
const qvoSoundPlatform* qvoSoundPlatformGet();
