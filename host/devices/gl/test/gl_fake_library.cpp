// A stand-in EGL and OpenGL ES library for the binding's tests: every
// function the host forwards, each writing its name and arguments to a log
// and answering a fixed value. It leaves out glHint, so that a function the
// library lacks can be seen, and its glFlush calls back whatever hook the
// test set, to make a GL call from inside a GL call. eglQueryString gives
// the extension lists the test set (a display's, and the client's for no
// display), eglQueryAPI OpenGL ES, and eglGetProcAddress the two
// platform-display functions. Calls from several threads are logged
// whole, one after another.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>

#include "host/devices/gl/gl_procedure.h"

namespace {

std::string g_log;
std::mutex g_logGuard;
void (*g_flushHook)() = nullptr;
const void* g_lastStackAddress = nullptr;
std::string g_extensions = "EGL_KHR_no_config_context";
std::string g_clientExtensions = "EGL_EXT_platform_base EGL_KHR_platform_x11";

void put(std::ostringstream& out, uint8_t value) { out << unsigned(value); }
void put(std::ostringstream& out, const char* value) { out << (value ? value : "null"); }
template <typename T>
void put(std::ostringstream& out, T value) {
  if constexpr (std::is_pointer_v<T>)
    out << "0x" << std::hex << reinterpret_cast<uintptr_t>(value) << std::dec;
  else
    out << value;
}

template <typename... Args>
void note(const char* name, Args... args) {
  int marker = 0;
  g_lastStackAddress = &marker;
  std::ostringstream out;
  out << name << "(";
  const char* separator = "";
  ((out << separator, put(out, args), separator = ","), ...);
  (void)separator;
  out << ")";
  std::lock_guard hold(g_logGuard);
  g_log += out.str();
  g_log += ";";
}

template <typename Result>
Result answer() {
  if constexpr (std::is_void_v<Result>)
    return;
  else if constexpr (std::is_pointer_v<Result>)
    return reinterpret_cast<Result>(uintptr_t{0x7000});
  else
    return Result(7);
}

int32_t twice(int32_t value) { return value * 2; }

void* getPlatformDisplay(uint32_t platform, void* native, const intptr_t* attributes) {
  note("eglGetPlatformDisplay", platform, native, attributes);
  return answer<void*>();
}
void* getPlatformDisplayExt(uint32_t platform, void* native, const int32_t* attributes) {
  note("eglGetPlatformDisplayEXT", platform, native, attributes);
  return answer<void*>();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* fakeGLLog() { return g_log.c_str(); }
__attribute__((visibility("default"))) void fakeGLClearLog() {
  std::lock_guard hold(g_logGuard);
  g_log.clear();
}
// Whether the log holds `text` by now, while other threads may still call.
__attribute__((visibility("default"))) bool fakeGLLogHas(const char* text) {
  std::lock_guard hold(g_logGuard);
  return g_log.find(text) != std::string::npos;
}
__attribute__((visibility("default"))) void fakeGLSetFlushHook(void (*hook)()) { g_flushHook = hook; }
__attribute__((visibility("default"))) const void* fakeGLLastStackAddress() { return g_lastStackAddress; }
__attribute__((visibility("default"))) void fakeGLSetExtensions(const char* extensions) { g_extensions = extensions; }
__attribute__((visibility("default"))) void fakeGLSetClientExtensions(const char* extensions) {
  g_clientExtensions = extensions;
}

// Every function but five from the host's own table; the five get names
// of no use here and their own definitions below.
#define glHint glHint_left_out
#define glFlush glFlush_replaced
#define eglGetProcAddress eglGetProcAddress_replaced
#define eglQueryString eglQueryString_replaced
#define eglQueryAPI eglQueryAPI_replaced
#define QVO_GL_COMMA_ARGUMENTS(...) __VA_OPT__(, ) __VA_ARGS__
#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) \
  __attribute__((visibility("default"))) result name parameters {    \
    note(#name QVO_GL_COMMA_ARGUMENTS arguments);                     \
    return answer<result>();                                          \
  }
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY
#undef glHint
#undef glFlush
#undef eglGetProcAddress
#undef eglQueryString
#undef eglQueryAPI

__attribute__((visibility("default"))) void glFlush() {
  note("glFlush");
  if (g_flushHook) g_flushHook();
}

__attribute__((visibility("default"))) void* eglGetProcAddress(const char* name) {
  note("eglGetProcAddress", name);
  if (std::strcmp(name, "fakeTwice") == 0) return reinterpret_cast<void*>(&twice);
  if (std::strcmp(name, "eglGetPlatformDisplay") == 0) return reinterpret_cast<void*>(&getPlatformDisplay);
  if (std::strcmp(name, "eglGetPlatformDisplayEXT") == 0) return reinterpret_cast<void*>(&getPlatformDisplayExt);
  return nullptr;
}

__attribute__((visibility("default"))) const char* eglQueryString(void* display, int32_t name) {
  note("eglQueryString", display, name);
  constexpr int32_t kExtensions = 0x3055;
  if (name != kExtensions) return "";
  return display ? g_extensions.c_str() : g_clientExtensions.c_str();
}

__attribute__((visibility("default"))) uint32_t eglQueryAPI() {
  note("eglQueryAPI");
  return 0x30A0;  // EGL_OPENGL_ES_API
}

}  // extern "C"
