// The pause handshake. The OS thread asks for a pause (the main window was
// suspended or lost the screen) and waits for the application to
// acknowledge it; the first application thread that yields, waits or
// sleeps meets the pending pause, tells the game, stops the other threads
// and the media, and waits until the OS thread asks for the resume.
#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_api_internal.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/thread_core.h"

namespace {

// The OS thread keeps serving posted calls while it waits: the application
// thread that handles the pause may post to it meanwhile.
void waitForAcknowledge(qvoSemaphore* acknowledge) {
  if (!acknowledge) return;
  if (qvoOSThreadIsCurrent())
    qvoOSThreadWaitServing(acknowledge, QVO_DEVICE_ACKNOWLEDGE_MS);
  else
    qvoSemWait(acknowledge, QVO_DEVICE_ACKNOWLEDGE_MS);
}

void acknowledge(qvoSemaphore* semaphore) {
  if (semaphore) qvoSemPost(semaphore);
}

void drain(qvoSemaphore* semaphore) {
  if (semaphore) qvoSemDrain(semaphore);
}

bool quitRequested() { return qvoDeviceShared(qvoDeviceBlock().quitRequested) != 0; }

int32_t pauseNesting() { return qvoDeviceShared(qvoDeviceBlock().pauseNesting); }

void addPauseNesting(int32_t delta) { std::atomic_ref<int32_t>(qvoDeviceBlock().pauseNesting).fetch_add(delta); }

bool glHasContext() { return qvoDeviceHooksGet().glHasContext(); }

}  // namespace

void qvoDeviceInvokeNow(int32_t device, int32_t id) {
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, device, id);
  qvoCallbacksInvoke(&event, nullptr);
}

bool qvoDevicePausePending() { return qvoDeviceShared(qvoDeviceBlock().pausePending) != 0; }

bool qvoDeviceRequestPause(bool wait) {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  if (qvoDeviceShared(block.paused)) return false;
  qvoDeviceShare(block.paused, uint8_t{1});
  // Acknowledges left from an earlier pause that timed out must not count.
  drain(block.pauseAcknowledge);
  drain(block.resumeAcknowledge);
  qvoDeviceShare(block.pausePending, uint8_t{1});
  if (wait) waitForAcknowledge(block.pauseAcknowledge);
  return true;
}

bool qvoDeviceRequestResume(bool wait) {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  if (!qvoDeviceShared(block.paused)) return false;
  qvoDeviceShare(block.paused, uint8_t{0});
  qvoDeviceShare(block.pausePending, uint8_t{0});
  qvoThreadResumeAll();
  if (wait) waitForAcknowledge(block.resumeAcknowledge);
  return true;
}

void qvoDeviceHandlePause() {
  qvoThreadYieldState* state = qvoDeviceYieldState();
  if (!state || state->pauseHandling || quitRequested()) return;
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  state->pauseHandling = 1;
  qvoDeviceShare(block.pauseRequested, uint8_t{1});
  qvoEngineSetState(QVO_ENGINE_PAUSED);
  qvoDeviceInvokeNow(QVO_DEVICE_DEVICE, QVO_DEVICE_CALLBACK_PAUSE);
  if (glHasContext()) qvoDeviceInvokeNow(QVO_DEVICE_GL, QVO_GL_CALLBACK_SUSPEND);

  // Other threads' pausable-thread count reads the flag.
  qvoDeviceShare(state->waitingInPause, uint8_t{1});
  addPauseNesting(1);
  qvoDeviceWaitWhilePaused();
  qvoDeviceShare(state->waitingInPause, uint8_t{0});
  state->pauseHandling = 0;
  // A resume that came before this thread stopped the application skipped
  // the media resume that sets the state back; the engine runs again all
  // the same.
  if (qvoEngineState() == QVO_ENGINE_PAUSED && !quitRequested()) qvoEngineSetState(QVO_ENGINE_RUNNING);

  if (glHasContext()) qvoDeviceInvokeNow(QVO_DEVICE_GL, QVO_GL_CALLBACK_RESUME);
  addPauseNesting(-1);
  qvoDeviceInvokeNow(QVO_DEVICE_DEVICE, QVO_DEVICE_CALLBACK_UNPAUSE);
  qvoCallbacksProcessQueue();
  if (pauseNesting() == 0) acknowledge(block.resumeAcknowledge);
}

void qvoDeviceWaitWhilePaused() {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  if (!qvoDevicePausePending()) {
    if (pauseNesting() == 0) acknowledge(block.resumeAcknowledge);
    return;
  }
  qvoThreadDrainResume();
  // The resume came between the check and the drain, which took its
  // release: waiting now would wait for the next pause's resume.
  if (!qvoDeviceShared(block.paused)) return;
  // Another thread with pause callbacks has yet to meet the pause and will
  // stop the application itself.
  if (qvoCallbacksCountPausableThreads() > 0 || !qvoDevicePausePending()) {
    qvoThreadWaitResume(true);
    return;
  }
  qvoDeviceShare(block.pausePending, uint8_t{0});
  qvoThreadSuspendOthers(QVO_DEVICE_ACKNOWLEDGE_MS);
  qvoDeviceSuspendMedia();
  qvoThreadWaitResume(true);
  qvoDeviceResumeMedia();
}

void qvoDeviceSuspendMedia() {
  qvoCallbacksProcessQueue();
  const qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  hooks.soundOnAppSuspend();
  hooks.audioOnAppSuspend();
  hooks.videoOnAppSuspend();
  qvoDevicePauseMediaDevices();
  acknowledge(qvoDeviceBlock().pauseAcknowledge);
}

void qvoDeviceResumeMedia() {
  const qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  const bool quitting = qvoDeviceCoreRunning() && quitRequested();
  if (!quitting) {
    hooks.soundOnAppResume();
    hooks.audioOnAppResume();
    hooks.videoOnAppResume();
  }
  qvoDeviceResumeMediaDevices();
  hooks.keyboardReset(1);
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_SURFACE)) hooks.surfaceInvalidateAll();
  // A quit that ended the pause keeps the engine quitting.
  if (!quitting) qvoEngineSetState(QVO_ENGINE_RUNNING);
}

void qvoDevicePauseMediaDevices() {
  qvoErrorSuspendScope internal;
  qvoDeviceShare(qvoDeviceBlock().mediaPaused, uint8_t{1});
  const qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  hooks.audioPause();
  hooks.videoPause();
}

void qvoDeviceResumeMediaDevices() {
  qvoErrorSuspendScope internal;
  qvoDeviceHooksGet().videoResume();
  qvoDeviceShare(qvoDeviceBlock().mediaPaused, uint8_t{0});
}

uint8_t qvoDeviceCheckPauseRequest() {
  return std::atomic_ref<uint8_t>(qvoDeviceBlock().pauseRequested).exchange(0) != 0;
}
