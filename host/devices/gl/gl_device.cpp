// The GL device: start and stop, properties, the GL events.
#include "host/devices/gl/gl_device.h"

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/main_window.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_warm_up.h"

namespace {

// The one GL device state. qvoGLInit hands it to the state block, qvoGLTerminate releases it, and
// qvoGLDevice gives the EGL functions access to it.
qvoGLDeviceState g_device;

// The answers for properties 0 and 1 while the GL subsystem runs. The flavour picks between the
// two OpenGL ES values.
constexpr int32_t kEs2Version = 0x200;
constexpr int32_t kEs1Version = 0x101;
constexpr int32_t kEglVersion = 0x104;

// Builds a GL event for this device and passes it straight to qvoCallbacksInvoke. The registered
// handlers therefore see it before the caller goes on, as the full-screen test's event list shows.
void invokeNow(int32_t id) {
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_GL, id);
  qvoCallbacksInvoke(&event, nullptr);
}

// The EGL objects the game left behind, released through the host's own
// EGL functions (which keep the bookkeeping right).
void releaseContext() {
  // The binding is released first, whether or not a display was ever obtained.
  qvoGLReleaseBinding();
  qvoGLDeviceState& d = g_device;
  // No eglGetDisplay succeeded, so there is no context or display to release.
  if (!d.display) return;
  // The host's context goes before the display is terminated, giving the log
  // "eglDestroyContext(...);eglTerminate(...)" at shutdown.
  if (d.hostContext) eglDestroyContext(d.display, d.hostContext);
  eglTerminate(d.display);
}

}  // namespace

qvoGLDeviceState& qvoGLDevice() { return g_device; }

int qvoGLInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_GL, &g_device, sizeof g_device);
  // Set after the state block is registered, so property 2 answers 1 while the subsystem runs.
  g_device.property2 = 1;
  qvoErrorSuspendScope internal;
  g_device.suspendWithApp = qvoSettingGetBoolDefault("SysGlesSuspendWithApp", false) ? 1 : 0;
  return 0;
}

int qvoGLTerminate() {
  {
    qvoErrorSuspendScope internal;
    releaseContext();
  }
  qvoGLWarmUpRelease();
  // The windows go with the device: a later start makes its own.
  qvoGLWindowState& w = qvoGLWindowStateGet();
  // In full screen, window holds the popup and windowed holds the child. The popup is destroyed
  // here and the child is destroyed by the next line.
  if (w.windowed) {
    qvoWindowDestroy(w.window);
    w.window = w.windowed;
  }
  if (w.window) qvoWindowDestroy(w.window);
  // Cleared so qvoGLGetWindow answers null after shutdown and a later start makes its own window.
  w = qvoGLWindowState{};
  qvoStateBlockRelease(QVO_STATE_BLOCK_GL, &g_device, sizeof g_device);
  return 0;
}

int32_t qvoGLGetInt(int32_t property) {
  const bool active = qvoGLIsAvailable();
  switch (property) {
    case QVO_GL_PROP_GLES_VERSION:
      if (!active) return 0;
      return qvoGLGetFlavour() == QVO_GL_FLAVOUR_ES2 ? kEs2Version : kEs1Version;
    case QVO_GL_PROP_EGL_VERSION:
      return active ? kEglVersion : 0;
    case QVO_GL_PROP_CAN_LOSE_CONTEXT:
      // Property 2 is answered only while active. Inactive, it falls through to PARAM and -1, as
      // in the case {"2", false, 2, -1, true}.
      if (active) return g_device.property2;
      break;
    default:
      break;
  }
  // Reached for any unknown property, and for property 2 while inactive.
  qvoErrorRecord(QVO_DEVICE_GL, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  return -1;
}

bool qvoGLIsReady() { return qvoGLIsAvailable() && g_device.eglInitialised; }
bool qvoGLIsAngle() { return qvoGLGetFlavour() == QVO_GL_FLAVOUR_ES2; }
bool qvoGLSuspendsWithApp() { return qvoGLIsAvailable() && g_device.suspendWithApp; }

int32_t qvoGLSendSuspendResume() {
  // 1 without a current application thread or for ES 1.x. Otherwise 0, even when EGL is not
  // initialised and no event is sent.
  if (!qvoThreadGetCurrent() || !qvoGLIsAngle()) return 1;
  if (g_device.eglInitialised) {
    invokeNow(QVO_GL_CALLBACK_SUSPEND);
    invokeNow(QVO_GL_CALLBACK_RESUME);
  }
  return 0;
}
