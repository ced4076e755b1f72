// The stand-in EGL and OpenGL ES library (gl_fake_library.cpp) as its
// tests reach it: its call log and its hooks, from the copy the dynamic
// loader holds for the test process (the binding loads the same copy).
#pragma once

#include <dlfcn.h>

struct qvoGLFakeLibrary {
  void* handle = dlopen(QVO_GL_FAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  const char* (*log)() = reinterpret_cast<const char* (*)()>(dlsym(handle, "fakeGLLog"));
  void (*clear)() = reinterpret_cast<void (*)()>(dlsym(handle, "fakeGLClearLog"));
  // While another thread may still call the library (log() only once none does).
  bool (*logHas)(const char*) = reinterpret_cast<bool (*)(const char*)>(dlsym(handle, "fakeGLLogHas"));
  void (*setFlushHook)(void (*)()) = reinterpret_cast<void (*)(void (*)())>(dlsym(handle, "fakeGLSetFlushHook"));
  const void* (*lastStack)() = reinterpret_cast<const void* (*)()>(dlsym(handle, "fakeGLLastStackAddress"));
  // What eglQueryString gives for EGL_EXTENSIONS from now on.
  void (*setExtensions)(const char*) = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "fakeGLSetExtensions"));
  // ... and for no display, the client extensions (the platforms offered).
  void (*setClientExtensions)(const char*) =
      reinterpret_cast<void (*)(const char*)>(dlsym(handle, "fakeGLSetClientExtensions"));
};

inline qvoGLFakeLibrary& qvoGLFake() {
  static qvoGLFakeLibrary library;
  return library;
}
