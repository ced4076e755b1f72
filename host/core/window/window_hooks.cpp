#include "host/core/window/window_hooks.h"

#include "host/core/callbacks/callbacks.h"
#include "host/core/device/api/device_api.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_platform.h"

namespace {

uint32_t keepVirtualKey(uint32_t virtualKey, uint32_t) { return virtualKey; }
int32_t noKey(uint32_t, int32_t) { return 0; }
void noChar(uint32_t) {}
void noReset(int32_t) {}
bool mouseNotRouted() { return false; }
void noMotion(int32_t, int32_t) {}
void noButton(int32_t, int32_t, int32_t, int32_t) {}
void noRelease() {}
bool noCameraFilter(qvoWindow, uint32_t, uintptr_t, intptr_t) { return false; }
void noMediaEvent(void*) {}
// The GL library of this host is the OpenGL ES 2.0 flavour.
bool es2Flavour() { return true; }
bool glNotReady() { return false; }
int32_t noGlSwitch(const qvoDisplayMode*) { return 1; }
qvoWindow noGlWindow() { return nullptr; }

void queueNotification(int32_t callbackId) {
  qvoCallbacksQueue(qvoWindowExtId(), callbackId, nullptr, 0, 0, 0, nullptr, nullptr);
}

void unbranded(const char* text, char* out, size_t size) { qvoStrLCopy(out, text ? text : "", size); }

int currentOnOSThread(qvoDisplayMode* mode) {
  return qvoOSThreadInvoke([mode] { return qvoDisplayGetCurrent_platform(mode); }, 1);
}

int modesOnOSThread(qvoDisplayMode* out, int capacity) {
  return qvoOSThreadInvoke([out, capacity] { return qvoDisplayListModes_platform(out, capacity); }, -1);
}

constexpr qvoWindowHooks kDefaults = {
    .keyboardTranslateVirtualKey = keepVirtualKey,
    .keyboardOnVirtualKey = noKey,
    .keyboardOnChar = noChar,
    .keyboardReset = noReset,
    .pointerMouseEnabled = mouseNotRouted,
    .pointerOnMotion = noMotion,
    .pointerOnButton = noButton,
    .pointerReleaseAll = noRelease,
    .deviceRequestQuit = qvoDeviceRequestQuit,
    .deviceRequestPause = qvoDeviceRequestPause,
    .deviceRequestResume = qvoDeviceRequestResume,
    .cameraCommandFilter = noCameraFilter,
    .mediaDeviceEvent = noMediaEvent,
    .glIsEs2Flavour = es2Flavour,
    .glIsReady = glNotReady,
    .glSwitchFullscreen = noGlSwitch,
    .glWindow = noGlWindow,
    .notify = queueNotification,
    .brand = unbranded,
    .displayCurrent = currentOnOSThread,
    .displayModes = modesOnOSThread,
};

qvoWindowHooks g_hooks = kDefaults;

}  // namespace

qvoWindowHooks& qvoWindowHooksGet() { return g_hooks; }
void qvoWindowHooksReset() { g_hooks = kDefaults; }
