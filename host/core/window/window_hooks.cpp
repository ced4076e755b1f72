#include "host/core/window/window_hooks.h"

#include "host/core/callbacks/callbacks.h"
#include "host/core/debug/debug.h"
#include "host/core/device/api/device_api.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_platform.h"
#include "host/devices/services/camera/camera.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/pointer.h"
#include "host/devices/media/media_device.h"

namespace {


void queueNotification(int32_t callbackId) {
  qvoCallbacksQueue(qvoWindowExtId(), callbackId, nullptr, 0, 0, 0, nullptr, nullptr);
}


int currentOnOSThread(qvoDisplayMode* mode) {
  return qvoOSThreadInvoke([mode] { return qvoDisplayGetCurrent_platform(mode); }, 1);
}

int modesOnOSThread(qvoDisplayMode* out, int capacity) {
  return qvoOSThreadInvoke([out, capacity] { return qvoDisplayListModes_platform(out, capacity); }, -1);
}

constexpr qvoWindowHooks kDefaults = {
    .keyboardTranslateVirtualKey = qvoKeyboardTranslateVirtualKey,
    .keyboardOnVirtualKey = qvoKeyboardOnVirtualKey,
    .keyboardOnChar = qvoKeyboardOnChar,
    .keyboardReset = qvoKeyboardReset,
    .pointerMouseEnabled = qvoPointerMouseEnabled,
    .pointerOnMotion = qvoPointerOnMotion,
    .pointerOnButton = qvoPointerOnButton,
    .pointerReleaseAll = qvoPointerReleaseAll,
    .deviceRequestQuit = qvoDeviceRequestQuit,
    .deviceRequestPause = qvoDeviceRequestPause,
    .deviceRequestResume = qvoDeviceRequestResume,
    .cameraCommandFilter = qvoCameraCaptureOnCommand,
    .mediaDeviceEvent = qvoMediaDeviceEvent,
    .glIsEs2Flavour = qvoGLIsAngle,
    .glIsReady = qvoGLIsReady,
    .glSwitchFullscreen = qvoGLSetFullscreen,
    .glWindow = qvoGLGetWindow,
    .notify = queueNotification,
    .brand = qvoBrandingFilterText,
    .displayCurrent = currentOnOSThread,
    .displayModes = modesOnOSThread,
};

qvoWindowHooks g_hooks = kDefaults;

}  // namespace

qvoWindowHooks& qvoWindowHooksGet() { return g_hooks; }
void qvoWindowHooksReset() { g_hooks = kDefaults; }
