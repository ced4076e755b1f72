// EGL start-up and termination: adopt the context someone made current, or
// make display, context and window surface on the host's native window;
// learn the GL version and the driver; apply the start-up switches.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_host_surface.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/gl/gl_startup_flags.h"

using namespace qkgl;

QkEGLState g_qkEGL = {nullptr, nullptr, nullptr, nullptr, false, false, 0, false, QK_GL_DRIVER_OTHER, false, 0, true};

namespace {

constexpr int32_t kDeviceResumed = 1;  // device event

// The start-up switches whose callbacks are registered now.
uint32_t g_registered = 0;

int32_t recreateSurfaceCallback(void*, void*) {
  QkEGLRecreateSurface();
  return 0;
}

EGLSurface makeWindowSurface(const QkEGLState& s) {
  const auto window = reinterpret_cast<EGLNativeWindowType>(qkapi::qvoGLGetNativeWindow());
  return qkapi::eglCreateWindowSurface(s.display, s.config, window, nullptr);
}

void adopt(QkEGLState& s, EGLContext current) {
  s.createdByLayer = false;
  s.display = qkapi::eglGetCurrentDisplay();
  s.surface = qkapi::eglGetCurrentSurface(EGL_DRAW);
  s.context = current;
  EGLint id = 0;
  s.config = nullptr;
  if (qkapi::eglQueryContext(s.display, s.context, EGL_CONFIG_ID, &id)) QkEGLConfigById(s.display, id, &s.config);
}

// A software rasteriser's threads fault a new surface's pages in on their
// first pass over it. A clear of the whole surface, flushed and not waited
// for, has them do it while the game starts rather than in its first
// frame. The context is new, so the clear is its default (transparent
// black); what a surface holds is undefined until a frame draws it.
void touchNewSurface() {
  qkapi::glClear(GL_COLOR_BUFFER_BIT);
  qkapi::glFlush();
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

}  // namespace

QkGLDriverKind QkGLDriverKindOf(const char* renderer) {
  if (!renderer || !contains(renderer, "PVRVFrame")) return QK_GL_DRIVER_OTHER;
  return contains(renderer, "Intel") && contains(renderer, "GM") ? QK_GL_DRIVER_PVRVFRAME_INTEL
                                                                   : QK_GL_DRIVER_PVRVFRAME;
}

bool QkGLRendererIsAngle(const char* renderer) { return renderer && contains(renderer, "ANGLE"); }

bool QkEGLInit() {
  QkEGLState& s = g_qkEGL;
  // The version decides which config and which context creation asks for,
  // so it is known before anything is made.
  s.glVersion = qkapi::qvoGLGetInt(QVO_GL_PROP_GLES_VERSION);
  s.es2 = s.glVersion >= 0x200;
  if (EGLContext current = qkapi::eglGetCurrentContext())
    adopt(s, current);
  else if (!QkEGLCreate())
    return false;
  const auto* renderer = reinterpret_cast<const char*>(qkapi::glGetString(GL_RENDERER));
  s.driverKind = QkGLDriverKindOf(renderer);
  s.angle = QkGLRendererIsAngle(renderer);
  QkEGLStartup();
  s.initialised = true;
  return true;
}

bool QkEGLCreate() {
  QkEGLState& s = g_qkEGL;
  s.createdByLayer = true;
  s.display = qkapi::eglGetDisplay(nullptr);
  if (!qkapi::eglInitialize(s.display, nullptr, nullptr) && qkapi::eglGetError() != EGL_SUCCESS) return false;

  bool made = QkEGLChooseConfig(s.display, &s.config);
  int32_t forced = 0;
  if (qkapi::qvoConfigGetInt(QK_GL_SECTION, "ForceConfigID", &forced) == 0)
    made = QkEGLConfigById(s.display, forced, &s.config);
  if (made) {
    if ((s.glVersion & ~0xFF) > 0x100) {
      qkapi::eglBindAPI(EGL_OPENGL_ES_API);
      const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, s.glVersion >> 8, EGL_NONE};
      s.context = qkapi::eglCreateContext(s.display, s.config, nullptr, attributes);
    } else {
      s.context = qkapi::eglCreateContext(s.display, s.config, nullptr, nullptr);
    }
    made = s.context != nullptr;
  }
  if (made) {
    s.surface = makeWindowSurface(s);
    made = s.surface != nullptr;
  }
  if (made) made = qkapi::eglMakeCurrent(s.display, s.surface, s.surface, s.context) != EGL_FALSE;
  if (made) touchNewSurface();
  if (!made) QkEGLTerminate(false);
  return made;
}

void QkEGLStartup() {
  QkEGLState& s = g_qkEGL;
  g_qkGLStartupFlags = QkGLReadStartupFlags();
  if (g_qkGLStartupFlags & QK_GL_ALPHA_IN_FRAMEBUFFER) {
    // Straight to the driver, past the shadow: the window starts opaque.
    qkapi::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    qkapi::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qkapi::glClear(GL_COLOR_BUFFER_BIT);
    qkapi::eglSwapBuffers(s.display, s.surface);
    qkapi::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qkapi::glClear(GL_COLOR_BUFFER_BIT);
  }
  if (g_qkGLStartupFlags & QK_GL_SURF_RECREATE_ON_RESIZE) {
    qkapi::qvoSurfaceRegister(QK_SURFACE_EVENT_SIZE_CHANGED, recreateSurfaceCallback, nullptr);
    g_registered |= QK_GL_SURF_RECREATE_ON_RESIZE;
  }
  if (g_qkGLStartupFlags & QK_GL_SURF_RECREATE_ON_RESUME) {
    qkapi::qvoDeviceRegister(kDeviceResumed, recreateSurfaceCallback, nullptr);
    g_registered |= QK_GL_SURF_RECREATE_ON_RESUME;
  }
}

void QkEGLRecreateSurface() {
  QkEGLState& s = g_qkEGL;
  qkapi::eglDestroySurface(s.display, s.surface);
  s.surface = makeWindowSurface(s);
  qkapi::eglMakeCurrent(s.display, s.surface, s.surface, s.context);
}

void QkEGLTerminate(bool force) {
  QkEGLState& s = g_qkEGL;
  if (g_registered & QK_GL_SURF_RECREATE_ON_RESIZE)
    qkapi::qvoSurfaceUnRegister(QK_SURFACE_EVENT_SIZE_CHANGED, recreateSurfaceCallback);
  if (g_registered & QK_GL_SURF_RECREATE_ON_RESUME) qkapi::qvoDeviceUnRegister(kDeviceResumed, recreateSurfaceCallback);
  g_registered = 0;
  // Functions fetched through the display die with it.
  QkGLForgetExtensionEntries();
  // An adopted context belongs to whoever made it; the layer only stops
  // using it.
  if (force || s.createdByLayer) {
    if (s.display) {
      qkapi::eglMakeCurrent(s.display, nullptr, nullptr, nullptr);
      if (s.context) qkapi::eglDestroyContext(s.display, s.context);
      s.context = nullptr;
      if (s.surface) qkapi::eglDestroySurface(s.display, s.surface);
      s.surface = nullptr;
      qkapi::eglTerminate(s.display);
      s.display = nullptr;
    }
  }
  s.initialised = false;
}

__eglMustCastToProperFunctionPointerType QkEGLGetProcAddress(const char* name) {
  const auto procedure = qkapi::eglGetProcAddress(name);
  if (!procedure || !name) return procedure;
  // The program-binary pair goes through the layer, which keeps binaries.
  if (std::strcmp(name, "glGetProgramBinaryOES") == 0)
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(QkGLGetProgramBinaryOES);
  if (std::strcmp(name, "glProgramBinaryOES") == 0)
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(QkGLProgramBinaryOES);
  return procedure;
}
