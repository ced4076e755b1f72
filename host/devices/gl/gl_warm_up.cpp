// The EGL display's start on a thread of its own (see gl_warm_up.h).
#include "host/devices/gl/gl_warm_up.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/core/thread/thread_platform.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_library_internal.h"
#include "host/devices/gl/gl_library_platform.h"
#include "host/devices/gl/gl_platform_display.h"

namespace {

using GetDisplay = void* (*)(void*);
using Initialize = uint32_t (*)(void*, int32_t*, int32_t*);
using Terminate = uint32_t (*)(void*);
using CreateContext = void* (*)(void*, void*, void*, const int32_t*);
using DestroyContext = uint32_t (*)(void*, void*);
using MakeCurrent = uint32_t (*)(void*, void*, void*, void*);
using ReleaseThread = uint32_t (*)();
using GetProcAddress = void* (*)(const char*);
using QueryString = const char*(void*, int32_t);
using QueryApi = uint32_t();
using CreateShader = uint32_t (*)(uint32_t);
using ShaderSource = void (*)(uint32_t, int32_t, const char* const*, const int32_t*);
using CompileShader = void (*)(uint32_t);
using DeleteShader = void (*)(uint32_t);

constexpr int32_t kEglContextClientVersion = 0x3098;
constexpr int32_t kEglNone = 0x3038;
constexpr int32_t kEglExtensions = 0x3055;
constexpr uint32_t kEglOpenGLESApi = 0x30A0;
constexpr char kNoConfigContext[] = "EGL_KHR_no_config_context";
constexpr uint32_t kGlVertexShader = 0x8B31;
constexpr const char* kWarmUpShader = "attribute vec4 position; void main() { gl_Position = position; }";

// Plain data, with no destructor: a process that ends with the thread
// still running (an exit from elsewhere) ends without waiting for it.
struct WarmUp {
  qvoNativeThread thread;
  char eglPath[QVO_GL_LIBRARY_PATH_SIZE];
  void* (*nativeDisplay)();
  // Written by the thread: the library and the display before the display
  // is announced, the context before the thread ends.
  void* library;
  void* display;
  bool initialised;
  void* context;
};
WarmUp g_warmUp;
// Set while a thread may run: the first of the binding and the stops to
// look after a start pays for the join, under the guard.
std::atomic<bool> g_running{false};
std::mutex g_joinGuard;
// The display's part is over (made and initialised, or given up): what the
// binding waits for.
std::atomic<bool> g_displayDone{false};
// A context of the warm-up's own is kept until the game's first picture
// (or until the game takes it).
std::atomic<bool> g_contextKept{false};

void* symbol(const WarmUp& w, const char* name) { return qvoGLLibrarySymbol_platform(w.library, name); }

void startDisplay(WarmUp& w) {
  // Kept open for the life of the process, as the binding keeps it: the
  // display made here outlives this thread.
  w.library = qvoGLLibraryOpen_platform(w.eglPath);
  if (!w.library) return;
  auto getDisplay = reinterpret_cast<GetDisplay>(symbol(w, "eglGetDisplay"));
  auto initialize = reinterpret_cast<Initialize>(symbol(w, "eglInitialize"));
  if (!getDisplay || !initialize) return;
  // Without its native display the game's would be another one.
  void* native = w.nativeDisplay();
  if (!native) return;
  const qvoEglLookups lookups = {reinterpret_cast<void* (*)(const char*)>(symbol(w, "eglGetProcAddress")),
                                 reinterpret_cast<QueryString*>(symbol(w, "eglQueryString"))};
  if (const qvoEglGetPlatformDisplay platformDisplay = qvoGLX11PlatformDisplayFunction(lookups))
    w.display = platformDisplay(QVO_EGL_PLATFORM_X11, native, nullptr);
  else
    w.display = getDisplay(native);
  int32_t major = 0, minor = 0;
  w.initialised = w.display && initialize(w.display, &major, &minor) != 0;
}

// The shader compiler's first use in the process builds what every later
// compile shares, for as long as a context that compiled lives: a context
// of the thread's own, with no configuration and no surface, compiles one
// small shader and is kept until the game's first picture, by when the
// game's own context has compiled, unless the game takes it as its own. A
// library that refuses such a context or lacks a function is left as it
// is.
void startCompiler(WarmUp& w) {
  auto createContext = reinterpret_cast<CreateContext>(symbol(w, "eglCreateContext"));
  auto makeCurrent = reinterpret_cast<MakeCurrent>(symbol(w, "eglMakeCurrent"));
  auto releaseThread = reinterpret_cast<ReleaseThread>(symbol(w, "eglReleaseThread"));
  auto getProcAddress = reinterpret_cast<GetProcAddress>(symbol(w, "eglGetProcAddress"));
  if (!createContext || !makeCurrent || !releaseThread || !getProcAddress) return;
  const int32_t attributes[] = {kEglContextClientVersion, 2, kEglNone};
  w.context = createContext(w.display, nullptr, nullptr, attributes);
  if (!w.context) return;
  if (makeCurrent(w.display, nullptr, nullptr, w.context)) {
    // Through EGL, or the library's own export where it has the GL part.
    auto gl = [&w, getProcAddress](const char* name) {
      void* procedure = getProcAddress(name);
      return procedure ? procedure : symbol(w, name);
    };
    auto createShader = reinterpret_cast<CreateShader>(gl("glCreateShader"));
    auto shaderSource = reinterpret_cast<ShaderSource>(gl("glShaderSource"));
    auto compileShader = reinterpret_cast<CompileShader>(gl("glCompileShader"));
    auto deleteShader = reinterpret_cast<DeleteShader>(gl("glDeleteShader"));
    if (createShader && shaderSource && compileShader && deleteShader) {
      const uint32_t shader = createShader(kGlVertexShader);
      shaderSource(shader, 1, &kWarmUpShader, nullptr);
      compileShader(shader);
      deleteShader(shader);
    }
    makeCurrent(w.display, nullptr, nullptr, nullptr);
  }
  releaseThread();
}

void* warmUp(void*) {
  WarmUp& w = g_warmUp;
  startDisplay(w);
  g_displayDone.store(true);
  g_displayDone.notify_all();
  if (w.initialised) startCompiler(w);
  g_contextKept.store(w.context != nullptr);
  return nullptr;
}

// What the thread's context was made from: the client version 2, nothing
// else.
bool asksForTheThreadsContext(const int32_t* attributes) {
  return attributes && attributes[0] == kEglContextClientVersion && attributes[1] == 2 && attributes[2] == kEglNone;
}

// Whether the game's EGL calls reach the library the thread made its
// context with: a configuration may name another, whose display may even
// have the same address.
bool gameCallsTheThreadsLibrary(const WarmUp& w) {
  void* const bound = g_qvoGLEntryTable[QVO_GL_ENTRY_eglCreateContext];
  return bound && bound == symbol(w, "eglCreateContext");
}

void destroyContext() {
  WarmUp& w = g_warmUp;
  if (!w.context) return;
  if (auto destroy = reinterpret_cast<DestroyContext>(symbol(w, "eglDestroyContext"))) destroy(w.display, w.context);
  w.context = nullptr;
  g_contextKept.store(false);
}

}  // namespace

void qvoGLWarmUpStartForBoot() {
  void* (*nativeDisplay)() = qvoGLWarmUpDisplaySource_platform();
  if (!nativeDisplay) return;
  char path[QVO_GL_LIBRARY_PATH_SIZE];
  qvoGLDefaultLibraryPath(QVO_GL_FLAVOUR_ES2, 1, path);
  qvoGLWarmUpStart(path, nativeDisplay);
}

void qvoGLWarmUpStart(const char* eglPath, void* (*nativeDisplay)()) {
  if (g_running.load() || !eglPath || !eglPath[0] || !nativeDisplay) return;
  WarmUp& w = g_warmUp;
  qvoStrLCopy(w.eglPath, eglPath, sizeof w.eglPath);
  w.nativeDisplay = nativeDisplay;
  w.library = w.display = w.context = nullptr;
  w.initialised = false;
  g_displayDone.store(false);
  if (qvoNativeThreadStart_platform(&w.thread, warmUp, nullptr, 0) != 0) return;
  g_running.store(true);
}

void qvoGLWarmUpAwaitDisplay() {
  if (g_running.load()) g_displayDone.wait(false);
}

void qvoGLWarmUpFinish() {
  if (!g_running.load()) return;
  std::lock_guard hold(g_joinGuard);
  if (!g_running.load()) return;
  qvoNativeThreadJoin_platform(g_warmUp.thread);
  g_running.store(false);
}

void* qvoGLWarmUpTakeContext(void* display, void* shareContext, const int32_t* attributes) {
  if (!g_running.load() && !g_contextKept.load()) return nullptr;
  qvoGLWarmUpFinish();
  WarmUp& w = g_warmUp;
  if (!w.context || display != w.display || shareContext || !asksForTheThreadsContext(attributes)) return nullptr;
  if (!gameCallsTheThreadsLibrary(w)) return nullptr;
  auto queryApi = reinterpret_cast<QueryApi*>(symbol(w, "eglQueryAPI"));
  auto queryString = reinterpret_cast<QueryString*>(symbol(w, "eglQueryString"));
  if (!queryApi || !queryString) return nullptr;
  // As GL calls, on the GL stack: the caller's may be an application's.
  // The thread made an OpenGL ES context; the game's thread may have bound
  // another API, under which the same attributes ask for another kind.
  if (qvoGLCall<QueryApi>::through(queryApi) != kEglOpenGLESApi) return nullptr;
  const char* const extensions = qvoGLCall<QueryString>::through(queryString, display, kEglExtensions);
  if (!qvoGLExtensionListHas(extensions, kNoConfigContext)) return nullptr;
  void* const context = w.context;
  w.context = nullptr;
  g_contextKept.store(false);
  return context;
}

void qvoGLWarmUpAfterFirstPicture() {
  if (!g_running.load() && !g_contextKept.load()) return;
  qvoGLWarmUpFinish();
  destroyContext();
}

void qvoGLWarmUpRelease() {
  qvoGLWarmUpFinish();
  destroyContext();
  WarmUp& w = g_warmUp;
  if (!w.initialised) return;
  w.initialised = false;
  if (auto terminate = reinterpret_cast<Terminate>(symbol(w, "eglTerminate"))) terminate(w.display);
  w.display = nullptr;
}
