// Sound output over the platform table. The platform's audio thread is the
// fill thread: each time it wants frames it calls the mixer, while output
// runs and a game module runs, and gets silence otherwise. Opening and
// closing the device run on the OS thread, like every window-system call.
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/sound_output_internal.h"

#include <atomic>
#include <cstring>

#include "host/core/debug/debug.h"
#include "host/core/device/device_core.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/trace/debug_output.h"
#include "host/devices/sound/sound_platform.h"

qvoSoundOutputBlock qvoSoundOutputState;
std::atomic<const qvoSoundPlatform*> qvoSoundPlatformInUse{nullptr};

namespace {
std::atomic<qvoSoundOutputSource> g_secondSource{nullptr};
std::atomic<void*> g_secondContext{nullptr};

// Runs `body` on the OS thread, or here when there is none.
template <typename Body>
int32_t outputOnOSThread(Body body) {
  bool ran = false;
  const int32_t result = qvoOSThreadInvoke(body, 0, &ran);
  return ran ? result : int32_t(body());
}

void fill(void*, int16_t* buffer, int32_t frames) {
  // The fill thread is a host thread: API calls made from it (generators)
  // run at once, without the API lock.
  static thread_local bool marked = false;
  if (!marked) {
    qvoStackSetDirectCalls(true);
    marked = true;
  }
  const auto mix = qvoSoundOutputState.mix.load();
  if (qvoSoundOutputState.threadRunning.load() && mix && qvoLoaderApplicationRunning()) {
    mix(qvoSoundOutputState.context.load(), buffer, frames);
    qvoSoundOutputState.written.fetch_add(uint64_t(frames));
  } else {
    std::memset(buffer, 0, size_t(frames) * size_t(qvoSoundOutputState.channels.load()) * sizeof(int16_t));
  }
  // The second source is heard whether or not the mixer runs.
  if (const auto second = g_secondSource.load())
    second(g_secondContext.load(), buffer, frames, qvoSoundOutputState.channels.load());
}

// Changes the running state between two fills.
void setRunning(bool running) {
  const qvoSoundPlatform* platform = qvoSoundOutputState.platform;
  platform->outputLock();
  if (running) qvoSoundOutputState.written.store(0);
  qvoSoundOutputState.threadRunning.store(running);
  platform->outputUnlock();
}

// No output in stereo nor in mono: said once in the process's life, with
// the platform's reason. The mixer keeps time by the device tick all the
// same, so sounds still end and their callbacks still come.
void tellSilent(const qvoSoundPlatform* platform) {
  static std::atomic<bool> told{false};
  if (told.exchange(true)) return;
  const char* reason = platform->lastError ? platform->lastError() : "";
  qvoDebugNoticeFormat("Sound: no audio output (%s); the game's sound is silent", reason && *reason ? reason : "no device");
}

}  // namespace

const qvoSoundPlatform* qvoSoundPlatformGet() {
  const qvoSoundPlatform* platform = qvoSoundPlatformInUse.load();
  if (platform) return platform;
  // Bound at first use: the back end is the stand-in's, linked elsewhere.
  const qvoSoundPlatform* backEnd = qvoSoundBackEnd_platform();
  return qvoSoundPlatformInUse.compare_exchange_strong(platform, backEnd) ? backEnd : platform;
}

void qvoSoundOutputSetSecondSource(qvoSoundOutputSource source, void* context) {
  g_secondContext.store(context);
  g_secondSource.store(source);
}

bool qvoSoundOutputOpen(const qvoSoundOutputCallback* record, bool stereo) {
  if (qvoSoundOutputState.open) return false;
  qvoSoundOutputState.context.store(record ? record->context : nullptr);
  qvoSoundOutputState.mix.store(record ? record->mix : nullptr);
  if (!qvoSoundOutputCreate(stereo)) return false;
  qvoSoundOutputStartThread();
  return true;
}

bool qvoSoundOutputCreate(bool stereo) {
  const qvoSoundPlatform* platform = qvoSoundPlatformGet();
  qvoSoundOutputState.platform = platform;
  qvoSoundOutputState.rate.store(QVO_SOUND_OUTPUT_RATE_NO_DEVICE);
  qvoSoundOutputState.channels.store(1);
  if (!outputOnOSThread([platform] { return platform->init() ? 1 : 0; })) {
    if (!stereo) tellSilent(platform);
    return false;
  }
  const int32_t channels = stereo ? 2 : 1;
  qvoSoundOutputState.rate.store(QVO_SOUND_OUTPUT_RATE);
  qvoSoundOutputState.channels.store(channels);
  const qvoSoundPlatformFormat format{QVO_SOUND_OUTPUT_RATE, channels, QVO_SOUND_OUTPUT_FRAMES};
  if (!outputOnOSThread([platform, &format] { return platform->outputOpen(format, fill, nullptr) ? 1 : 0; })) {
    if (!stereo) tellSilent(platform);
    outputOnOSThread([platform] {
      platform->quit();
      return 0;
    });
    return false;
  }
  qvoSoundOutputState.open = true;
  qvoSoundOutputState.written.store(0);
  return true;
}

void qvoSoundOutputClose() {
  if (!qvoSoundOutputState.open) return;
  qvoSoundOutputStopThread();
  const qvoSoundPlatform* platform = qvoSoundOutputState.platform;
  outputOnOSThread([platform] {
    platform->outputClose();
    platform->quit();
    return 0;
  });
  qvoSoundOutputState.open = false;
  qvoSoundOutputState.mix.store(nullptr);
  qvoSoundOutputState.context.store(nullptr);
}

void qvoSoundOutputHalt() {
  if (qvoSoundOutputState.open && qvoSoundOutputState.threadRunning.load()) qvoSoundOutputStopThread();
  qvoSoundOutputState.threadRunning.store(false);
}

void qvoSoundOutputResume() {
  if (!qvoSoundOutputState.open) return;
  // Restarts from silence with the counters at 0.
  setRunning(true);
}

void qvoSoundOutputStartThread() {
  if (qvoSoundOutputState.open) setRunning(true);
}

void qvoSoundOutputStopThread() {
  if (qvoSoundOutputState.open) setRunning(false);
}

int32_t qvoSoundOutputGetRate() { return qvoSoundOutputState.rate.load(); }
int32_t qvoSoundOutputGetChannels() { return qvoSoundOutputState.channels.load(); }
bool qvoSoundOutputIsOpen() { return qvoSoundOutputState.open; }
