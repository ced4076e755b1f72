/*
 * Routes the module's EGL and GL entry points through recording wrappers into Mesa, loaded with
 * dlopen on the surfaceless platform, and answers the host's GL, surface and device services. Each
 * wrapper appends its name and arguments to FakeGL::calls, then calls its slot's entry in
 * g_target: Mesa's function from load, a test's replacement, or nothing after stop. start calls
 * stop, loads Mesa, initialises a display, chooses a pbuffer config and either takes a kept
 * context or makes a new one; stop parks a reused context or terminates the display, then clears
 * every slot and recorded list. Two substituted slots let pbuffers pass for windows.
 */
#include "module/engine/test/fake_host_gl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl_kept.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

using namespace qkapi;

// Slots 0-33 are EGL's, 34-265 OpenGL ES's.
constexpr int kGLSlotEnd = 266;

// The EGL values this file builds attribute lists from. kEs2Bit and kWindowBit share a value
// because they belong to different attributes.
constexpr EGLint kNone = 0x3038, kSurfaceType = 0x3033, kPbufferBit = 0x0001, kWindowBit = 0x0004,
                 kRenderableType = 0x3040, kEs2Bit = 0x0004, kEsBit = 0x0001, kRedSize = 0x3024,
                 kGreenSize = 0x3023, kBlueSize = 0x3022, kAlphaSize = 0x3021, kDepthSize = 0x3025,
                 kWidth = 0x3057, kHeight = 0x3056, kClientVersion = 0x3098;
// Passed to eglBindAPI in makeContext.
constexpr EGLenum kOpenGLESApi = 0x30A0;

// windowConfigAttrib reaches Mesa through this array because its own slot's target is itself. stop
// zeroes both arrays.
void* g_driver[kGLSlotEnd];  // Mesa's function of each slot
void* g_target[kGLSlotEnd];  // what each slot calls: Mesa's, the harness's or a test's
// Set by answerZero and cleared by stop. While set, wrappers record the call and return a
// value-initialised result without calling anything.
bool g_zero = false;
// These dlopen handles are never closed. Later starts reuse them, and switching between ES 2.0 and
// 1.1 loads each GLES library at most once.
void* g_egl = nullptr;
void* g_gles2 = nullptr;
void* g_gles1 = nullptr;
// Picks the GLES library for non-EGL names, the config's renderable type and the context's client
// version.
bool g_es2 = true;
// Set by start and read by chooseConfig, including when loseContext chooses again.
int32_t g_depthBits = 16;

FakeGL& gl() { return FakeGL::get(); }

// Arguments are stored as doubles; pointers are stored as their address.
template <typename T>
double toArg(T value) {
  if constexpr (std::is_pointer_v<T>)
    return double(reinterpret_cast<uintptr_t>(value));
  else
    return double(value);
}

// The name is the macro's string literal, so the const char* kept in GLCall stays valid for the
// process.
template <typename... Args>
void record(const char* name, Args... args) {
  if (gl().recording) gl().calls.push_back(GLCall{name, {toArg(args)...}});
}

// One recording function per EGL and GL function the module calls.
#define QVO_API_CALLED(result, name, parameters, arguments)                                                        \
  result fake_##name parameters {                                                                               \
    using R = result;                                                                                           \
    using Fn = R(*) parameters;                                                                                 \
    auto note = [](auto... values) { record(#name, values...); };                                               \
    note arguments;                                                                                             \
    if (g_zero) return R();                                                                                     \
    const auto fn = QkApiSlot_##name < kGLSlotEnd ? reinterpret_cast<Fn>(g_target[QkApiSlot_##name]) : nullptr; \
    if (!fn) {                                                                                                  \
      ADD_FAILURE() << #name " reached the fake host's GL with no function behind it"                           \
                    << (gl().running() ? "" : " (the GL mode is not started)");                                 \
      return R();                                                                                               \
    }                                                                                                           \
    return fn arguments;                                                                                        \
  }
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED

// One entry per wrapper made from the same function list. Slots at or above kGLSlotEnd are not EGL
// or GL and are skipped everywhere below.
struct Wrapper {
  int slot;
  const char* name;
  void* function;
};
const Wrapper kWrappers[] = {
#define QVO_API_CALLED(result, name, parameters, arguments) {QkApiSlot_##name, #name, reinterpret_cast<void*>(fake_##name)},
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED
};

// A linear search; -1 for names outside the EGL and GL slots.
int slotOf(const std::string& name) {
  for (const Wrapper& w : kWrappers)
    if (w.slot < kGLSlotEnd && name == w.name) return w.slot;
  return -1;
}

// Calls Mesa directly, bypassing the record. The result is null when the library lacks the name;
// only the loop in loseContext checks for that.
template <typename Function>
Function mesa(const char* name) {
  return reinterpret_cast<Function>(gl().driver(name));
}

// Mesa unloads its driver, LLVM with it, when its display is terminated,
// and loads and relocates it again at the next initialisation: most of a
// GL start's cost, paid by every case. A reference of our own keeps the
// driver loaded for the process; the display is still terminated and
// initialised as before.
void keepDriverLoaded() {
  // Set only once a loaded _dri.so was found and referenced. Until then every start searches
  // again.
  static bool kept = false;
  if (kept) return;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        // Answering 1 stops the walk at the first driver found. RTLD_NOLOAD only adds a reference
        // to a library already loaded and never loads a new one.
        if (!std::string_view(info->dlpi_name).ends_with("_dri.so")) return 0;
        *static_cast<bool*>(found) = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD) != nullptr;
        return 1;
      },
      &kept);
}

// ---- what a window system would give: pbuffers stand in for windows ------------------
EGLBoolean windowConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value) {
  // Goes through g_driver, since this slot's g_target is this function and calling it would
  // recurse.
  const auto real = reinterpret_cast<EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*)>(
      g_driver[QkApiSlot_eglGetConfigAttrib]);
  const EGLBoolean ok = real(display, config, attribute, value);
  // A module that reads a config's surface type sees window support wherever Mesa offers pbuffers.
  if (ok && attribute == kSurfaceType && (*value & kPbufferBit)) *value |= kWindowBit;
  return ok;
}

// Accepts only the fake native window and ignores the module's attributes. The pbuffer takes the
// size from start, not one set later by fireSurfaceChanged.
EGLSurface windowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window, const EGLint*) {
  if (window != gl().nativeWindow) {
    ADD_FAILURE() << "a window surface on a window the fake host never gave: " << window;
    return nullptr;
  }
  const EGLint size[] = {kWidth, gl().width, kHeight, gl().height, kNone};
  // Unrecorded, because the wrapper has already recorded eglCreateWindowSurface.
  return mesa<EGLSurface (*)(EGLDisplay, EGLConfig, const EGLint*)>("eglCreatePbufferSurface")(display, config, size);
}

// ---- the GL, surface and device services -----------------------------------------------
int32_t glGetInt(int32_t property) {
  switch (property) {
    // Both versions answer 0 until start has run.
    case QVO_GL_PROP_GLES_VERSION: return gl().running() ? gl().glVersion : 0;
    case QVO_GL_PROP_EGL_VERSION: return gl().running() ? 0x104 : 0;
    case QVO_GL_PROP_CAN_LOSE_CONTEXT: return gl().canLoseContext;
    default: return -1;
  }
}

void* glGetNativeWindow() { return reinterpret_cast<void*>(gl().nativeWindow); }

// Duplicates are kept, so a function registered twice is called twice.
int32_t registerIn(std::map<int32_t, std::vector<GLRegistration>>& events, int32_t event, qvoCallback function,
                   void* userData) {
  events[event].push_back({function, userData});
  return 0;
}

// Removes the first entry with that function, whatever its userData. It answers 1 when there is
// none.
int32_t unregisterIn(std::map<int32_t, std::vector<GLRegistration>>& events, int32_t event, qvoCallback function) {
  auto& list = events[event];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->function != function) continue;
    list.erase(it);
    return 0;
  }
  return 1;
}

int32_t glRegister(int32_t e, qvoCallback f, void* u) { return registerIn(gl().glEvents, e, f, u); }
int32_t glUnRegister(int32_t e, qvoCallback f) { return unregisterIn(gl().glEvents, e, f); }
int32_t surfaceRegister(int32_t e, qvoCallback f, void* u) { return registerIn(gl().surfaceEvents, e, f, u); }
int32_t surfaceUnRegister(int32_t e, qvoCallback f) { return unregisterIn(gl().surfaceEvents, e, f); }
int32_t deviceRegister(int32_t e, qvoCallback f, void* u) { return registerIn(gl().deviceEvents, e, f, u); }
int32_t deviceUnRegister(int32_t e, qvoCallback f) { return unregisterIn(gl().deviceEvents, e, f); }

// All four arguments are kept as given, one entry per call.
int32_t surfaceSetup(int32_t pixelType, int32_t unused1, int32_t unused2, int32_t blitDirection) {
  gl().surfaceSetups.push_back({pixelType, unused1, unused2, blitDirection});
  return 0;
}

void fire(std::map<int32_t, std::vector<GLRegistration>>& events, int32_t event, void* data) {
  const std::vector<GLRegistration> list = events[event];  // a callback may change the registrations
  for (const GLRegistration& r : list) r.function(data, r.userData);
}

}  // namespace

// Only the EGL and GL wrappers are entered here, together with the service functions.
void addGLFunctions(std::map<std::string, void*>& functions) {
  for (const Wrapper& w : kWrappers)
    if (w.slot < kGLSlotEnd) functions[w.name] = w.function;
  functions["qvoGLGetInt"] = reinterpret_cast<void*>(glGetInt);
  functions["qvoGLGetNativeWindow"] = reinterpret_cast<void*>(glGetNativeWindow);
  functions["qvoGLRegister"] = reinterpret_cast<void*>(glRegister);
  functions["qvoGLUnRegister"] = reinterpret_cast<void*>(glUnRegister);
  functions["qvoSurfaceRegister"] = reinterpret_cast<void*>(surfaceRegister);
  functions["qvoSurfaceUnRegister"] = reinterpret_cast<void*>(surfaceUnRegister);
  functions["qvoSurfaceSetup"] = reinterpret_cast<void*>(surfaceSetup);
  functions["qvoDeviceRegister"] = reinterpret_cast<void*>(deviceRegister);
  functions["qvoDeviceUnRegister"] = reinterpret_cast<void*>(deviceUnRegister);
}

void resetGL() { FakeGL::get().stop(); }

// Made with new and never deleted, so it stays usable during static destruction at exit.
FakeGL& FakeGL::get() {
  static FakeGL* instance = new FakeGL;
  return *instance;
}

// Names starting with "egl" come from libEGL, others from the GLES library of the last load. The
// answer is null before any load or when the symbol is missing.
void* FakeGL::driver(const std::string& name) const {
  const bool egl = name.compare(0, 3, "egl") == 0;
  void* library = egl ? g_egl : (g_es2 ? g_gles2 : g_gles1);
  return library ? dlsym(library, name.c_str()) : nullptr;
}

// The environment variable has to be set before the first display is made.
bool FakeGL::load(bool es2) {
  // Mesa picks its platform at the first display: no X server, no GBM.
  setenv("EGL_PLATFORM", "surfaceless", 1);
  if (!g_egl) g_egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  void*& gles = es2 ? g_gles2 : g_gles1;
  if (!gles) gles = dlopen(es2 ? "libGLESv2.so.2" : "libGLESv1_CM.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!g_egl || !gles) {
    ADD_FAILURE() << "Mesa's EGL or GLES library cannot be loaded: " << dlerror();
    return false;
  }
  g_es2 = es2;
  // Each slot starts at Mesa's function. Names Mesa lacks leave a null target, which fails the
  // test if the module calls it.
  for (const Wrapper& w : kWrappers) {
    if (w.slot >= kGLSlotEnd) continue;
    g_driver[w.slot] = driver(w.name);
    g_target[w.slot] = g_driver[w.slot];
  }
  // Set after the copy so these two override Mesa's.
  g_target[QkApiSlot_eglGetConfigAttrib] = reinterpret_cast<void*>(windowConfigAttrib);
  g_target[QkApiSlot_eglCreateWindowSurface] = reinterpret_cast<void*>(windowSurface);
  return true;
}

// Asks for a pbuffer config with 8 bits per colour channel and at least g_depthBits of depth, and
// takes the first one offered. It fails when none matches.
bool FakeGL::chooseConfig() {
  const EGLint wanted[] = {kSurfaceType, kPbufferBit, kRenderableType, g_es2 ? kEs2Bit : kEsBit, kRedSize, 8,
                           kGreenSize, 8, kBlueSize, 8, kAlphaSize, 8, kDepthSize, g_depthBits, kNone};
  EGLint count = 0;
  return mesa<EGLBoolean (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*)>("eglChooseConfig")(
             display, wanted, &config, 1, &count) &&
         count >= 1;
}

// The pbuffer has the harness's width and height. A missing surface or context answers false
// before any make-current.
bool FakeGL::makeContext() {
  const EGLint size[] = {kWidth, width, kHeight, height, kNone};
  surface = mesa<EGLSurface (*)(EGLDisplay, EGLConfig, const EGLint*)>("eglCreatePbufferSurface")(display, config, size);
  if (g_es2) mesa<EGLBoolean (*)(EGLenum)>("eglBindAPI")(kOpenGLESApi);
  const EGLint version[] = {kClientVersion, g_es2 ? 2 : 1, kNone};
  context = mesa<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>("eglCreateContext")(
      display, config, nullptr, version);
  if (!surface || !context) return false;
  return mesa<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent")(display, surface,
                                                                                               surface, context);
}

// Calling stop first means every start begins with empty slots and records.
bool FakeGL::start(const GLStart& how) {
  stop();
  if (!load(how.es2)) return false;
  width = how.width;
  height = how.height;
  g_depthBits = how.depthBits;
  glVersion = how.es2 ? 0x200 : 0x101;
  // The host's surface size mirrors the pbuffer so the surface services agree with it.
  FakeHost::get().surfaceWidth = width;
  FakeHost::get().surfaceHeight = height;
  display = mesa<EGLDisplay (*)(EGLNativeDisplayType)>("eglGetDisplay")(nullptr);
  if (!display || !mesa<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>("eglInitialize")(display, nullptr, nullptr)) {
    ADD_FAILURE() << "Mesa's surfaceless display does not start";
    return false;
  }
  // Runs after eglInitialize because the driver library is only loaded by then, so the walk could
  // not find it earlier.
  keepDriverLoaded();
  if (!chooseConfig()) {
    ADD_FAILURE() << "Mesa offers no pbuffer config for " << (how.es2 ? "ES 2.0" : "ES 1.1");
    return false;
  }
  running_ = true;
  // Reuse needs both a current context and ES 2.0, whatever the test asked.
  reusing_ = how.reuse && how.current && how.es2;
  // A taken context skips makeContext entirely.
  if (reusing_ && kept::take(display, how.depthBits, width, height, config, surface, context)) {
    calls.clear();
    return true;
  }
  // Without `current` no context is made here; the layer makes its own through windowSurface.
  if (how.current && !makeContext()) {
    ADD_FAILURE() << "Mesa makes no pbuffer context";
    return false;
  }
  // A newly made context is stored for later starts with the same depth.
  if (reusing_) kept::keep(display, config, context, surface, how.depthBits);
  calls.clear();
  return true;
}

void FakeGL::stop() {
  // A kept context stays, and with it the display.
  if (display && !(reusing_ && kept::park(display, context))) {
    mesa<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent")(display, nullptr, nullptr,
                                                                                          nullptr);
    mesa<EGLBoolean (*)(EGLDisplay)>("eglTerminate")(display);
    // Terminating the display takes every kept context with it, so their records go too.
    kept::forget();
  }
  display = config = surface = context = nullptr;
  running_ = false;
  reusing_ = false;
  g_zero = false;
  // Zeroed slots make the wrappers fail loudly until the next load.
  std::memset(g_target, 0, sizeof g_target);
  std::memset(g_driver, 0, sizeof g_driver);
  calls.clear();
  // These restore the header's defaults.
  recording = true;
  glVersion = 0x200;
  canLoseContext = 1;
  glEvents.clear();
  surfaceEvents.clear();
  deviceEvents.clear();
  surfaceSetups.clear();
}

// Names are compared by content, not by pointer.
int FakeGL::count(const std::string& name) const {
  int n = 0;
  for (const GLCall& c : calls) n += name == c.name;
  return n;
}

std::vector<GLCall> FakeGL::callsOf(const std::string& name) const {
  std::vector<GLCall> out;
  for (const GLCall& c : calls)
    if (name == c.name) out.push_back(c);
  return out;
}

// With recorded calls glClear and glFlush, names(1) gives "glFlush".
std::string FakeGL::names(size_t from) const {
  std::string out;
  for (size_t i = from; i < calls.size(); ++i) out += (out.empty() ? "" : " ") + std::string(calls[i].name);
  return out;
}

// Lasts until stop or the next load, both of which rewrite g_target. Replacing eglGetConfigAttrib
// or eglCreateWindowSurface removes the window substitution.
void FakeGL::replace(const std::string& name, void* function) {
  const int slot = slotOf(name);
  if (slot < 0) {
    ADD_FAILURE() << name << " is no EGL or GL function the module calls";
    return;
  }
  g_target[slot] = function;
}

void FakeGL::answerZero() { g_zero = true; }

// Uses find, so asking about an event does not add it.
int FakeGL::registrations(const std::map<int32_t, std::vector<GLRegistration>>& events, int32_t event) const {
  auto it = events.find(event);
  return it == events.end() ? 0 : int(it->second.size());
}

void FakeGL::fireGL(int32_t event) { fire(glEvents, event, nullptr); }

// The pbuffer keeps its size. The fifth record value is the width times four, e.g. 100 gives 400.
void FakeGL::fireSurfaceChanged(int32_t newWidth, int32_t newHeight, int32_t rotation) {
  FakeHost& host = FakeHost::get();
  host.surfaceWidth = newWidth;
  host.surfaceHeight = newHeight;
  host.surfaceRotation = rotation;
  int32_t record[5] = {0, newWidth, newHeight, rotation, newWidth * 4};
  fire(surfaceEvents, 1, record);
}

void FakeGL::loseContext() {
  // Event 0 is sent while the old context is still current.
  fireGL(0);
  // Whatever the layer left of the old context goes with the display, and
  // what was kept with it.
  mesa<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent")(display, nullptr, nullptr,
                                                                                        nullptr);
  mesa<EGLBoolean (*)(EGLDisplay)>("eglTerminate")(display);
  kept::forget();
  // Configs are the display's: they are chosen again after it restarts.
  if (!mesa<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>("eglInitialize")(display, nullptr, nullptr) ||
      !chooseConfig() || !makeContext()) {
    ADD_FAILURE() << "no new context after the loss";
    return;
  }
  // Objects the new context hands out first, so that the layer's new
  // driver names differ from the old ones.
  GLuint names[3];
  // Each kind generates three names into the same array. The OES variants are used only where Mesa
  // has them.
  mesa<void (*)(GLsizei, GLuint*)>("glGenTextures")(3, names);
  mesa<void (*)(GLsizei, GLuint*)>("glGenBuffers")(3, names);
  const char* const objects[] = {"glGenFramebuffers", "glGenRenderbuffers", "glGenFramebuffersOES",
                                 "glGenRenderbuffersOES"};
  for (const char* gen : objects)
    if (const auto function = mesa<void (*)(GLsizei, GLuint*)>(gen)) function(3, names);
  // Shaders and programs share their names.
  for (int i = 0; g_es2 && i < 3; ++i) mesa<GLuint (*)(GLenum)>("glCreateShader")(0x8B31);
  // Sent once the new context is current.
  fireGL(1);
}

std::vector<uint8_t> FakeGL::readPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
  // Four bytes per pixel, w*h*4 in all.
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  mesa<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels")(x, y, w, h, 0x1908, 0x1401,
                                                                                         out.data());
  return out;
}

uint32_t FakeGL::pixel(int32_t x, int32_t y) const {
  const std::vector<uint8_t> p = readPixels(x, y, 1, 1);
  // The first byte goes highest: bytes 0x11, 0x22, 0x33, 0x44 give 0x11223344.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace qkfake
