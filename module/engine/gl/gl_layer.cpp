/*
 * Starts and ends the GL layer under a count kept in g_qkEGL, and carries it across the host's GL
 * events, where the context is lost (0) and may come back (1). QkGLInit brings up EGL, registers
 * the two event callbacks only when the host says the context can be lost, loads the settings and
 * then starts each registry and the state, while QkGLTerminate releases them when the count
 * returns to 0. QkGLSuspend and QkGLResume run in turn: the suspended flag lets each run once per
 * loss. Shaders start only on ES 2.0, framebuffer registries only where framebuffer objects exist.
 */
#include "module/engine/gl/gl_layer.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_buffer_records.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_host_surface.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_surface_transform.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

constexpr int32_t kGLSuspend = 0, kGLResume = 1;  // GL events

// The host can lose the context, and says so with GL events 0 and 1.
bool suspendable() { return qkapi::qvoGLGetInt(QVO_GL_PROP_CAN_LOSE_CONTEXT) != 0; }

// ES 2.0 has framebuffer objects in its core; ES 1.1 has them only through the OES extension.
bool framebuffersExist() { return g_qkEGL.es2 || QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT); }

// Adapts the host's callback signature to QkGLSuspend; both arguments are ignored.
int32_t suspendCallback(void*, void*) {
  QkGLSuspend();
  return 0;
}

int32_t resumeCallback(void*, void*) {
  QkGLResume();
  return 0;
}

// The window goes blank before the context goes, so that no stale frame
// shows while the host replaces it.
void blankWindow() {
  // On ANGLE one clear of colour and depth is all the blank does; elsewhere the quad is drawn over
  // the whole device surface in transparent black with texture 0 bound.
  if (g_qkEGL.angle) return QkGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  QkGLClear(GL_DEPTH_BUFFER_BIT);
  QkGLBindTexture(GL_TEXTURE_2D, 0);
  // ES 1.1 is fixed-function, so texturing is turned off there as well as unbinding the texture.
  if (!g_qkEGL.es2) QkGLDisable(GL_TEXTURE_2D);
  QkGLDrawQuad(0, 0, qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_WIDTH),
               qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_HEIGHT), 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0);
}

}  // namespace

bool QkGLInit() {
  QkEGLState& s = g_qkEGL;
  // The post-increment counts every call, the first included. The first call sees 0 and goes on to
  // start; any later one sees at least 1 and only reports whether that start succeeded, even when
  // it failed.
  if (s.initCount++ > 0) return s.initialised;
  if (!QkEGLInit()) return false;
  const bool canLose = suspendable();
  if (canLose) {
    qkapi::qvoGLRegister(kGLSuspend, suspendCallback, nullptr);
    qkapi::qvoGLRegister(kGLResume, resumeCallback, nullptr);
  }
  QkGLSettingsLoad(canLose);
  QkGLDetectExtensions();
  QkGLFramebufferTableFill();
  QkGLSurfaceSetup();
  QkGLTexturesStart();
  QkGLBuffersStart();
  if (s.es2) QkGLShadersStart();
  if (framebuffersExist()) {
    QkGLFramebuffersStart();
    // Reading the error here takes away the error the framebuffer query left, so the caller's
    // first glGetError does not report it.
    if (QkGLFramebufferQueryRaisesError()) QkGLGetError();
  }
  QkGLQuadProgram();
  QkGLStateStart();
  // The first GL event 0 after a start must find the layer running, or QkGLSuspend would skip it.
  s.suspended = false;
  return true;
}

void QkGLTerminate() {
  QkEGLState& s = g_qkEGL;
  // A terminate without a start has nothing to balance.
  if (s.initCount <= 0) return;
  // A start that failed still counted, so the count drops; with nothing started there is nothing
  // to release.
  if (--s.initCount > 0 || !s.initialised) return;
  if (suspendable()) {
    qkapi::qvoGLUnRegister(kGLSuspend, suspendCallback);
    qkapi::qvoGLUnRegister(kGLResume, resumeCallback);
  }
  QkGLQuadProgramRelease();
  if (s.es2) QkGLShadersRelease();
  if (framebuffersExist()) QkGLFramebuffersRelease();
  QkGLTexturesRelease();
  QkGLBuffersRelease();
  QkGLStateDelete();
  QkGLSurfaceRelease();
  // Not forced: an adopted context, surface and display stay with their owner after the end.
  QkEGLTerminate(false);
  // Marks the layer as not running, so a GL event 0 arriving after the end is skipped.
  s.suspended = true;
}

bool QkGLIsInitialised() { return g_qkEGL.initialised; }

void QkGLSwapBuffers() {
  const QkEGLState& s = g_qkEGL;
  if (s.display) qkapi::eglSwapBuffers(s.display, s.surface);
}

void QkGLSuspend() {
  QkEGLState& s = g_qkEGL;
  if (s.suspended) return;
  // The state is read back while the old context still answers, so QkGLStateResume can give it to
  // the new one; shadowing goes off after that.
  QkGLStateReadBack();
  QkGLStateSetShadowing(false);
  if (s.es2) QkGLShadersSuspend();
  if (framebuffersExist()) QkGLFramebuffersSuspend();
  QkGLTexturesSuspend();
  QkGLBuffersSuspend();
  blankWindow();
  // The blanked frame is presented only for recognised driver kinds; with QK_GL_DRIVER_OTHER no
  // swap is made.
  if (s.driverKind != QK_GL_DRIVER_OTHER) QkGLSwapBuffers();
  // Forced: even an adopted context is destroyed, since the host replaces it.
  QkEGLTerminate(true);
  s.suspended = true;
}

void QkGLResume() {
  QkEGLState& s = g_qkEGL;
  if (!s.suspended) return;
  // Nothing below can work on a dead context, but the host gives no way to
  // refuse the event: say so where a developer looks.
  if (!QkEGLInit()) qkapi::qvoDebugOutputString("QkGL: EGL did not come back at resume; drawing goes nowhere\n");
  // Extension entry points and the framebuffer function table belong to the context, so both are
  // filled again for the new one.
  QkGLDetectExtensions();
  QkGLFramebufferTableFill();
  if (s.es2) QkGLShadersResume();
  QkGLTexturesResume();
  QkGLBuffersResume();
  if (framebuffersExist()) QkGLFramebuffersResume();
  QkGLStateResume();
  s.suspended = false;
  // Shadowing comes back only after the state was given to the new context, and only when
  // "CacheState" is on.
  QkGLStateSetShadowing(QkGLSettingGet(QK_GL_CACHE_STATE) != 0);
}
