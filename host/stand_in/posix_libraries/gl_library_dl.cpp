// The GL binding's libraries through the dynamic loader.
#include <dlfcn.h>
#include <sys/stat.h>

#include "host/core/util/qvo_string.h"
#include "host/devices/gl/gl_library_platform.h"

namespace {
char g_lastError[512] = "";

void keepError() {
  const char* text = dlerror();
  qvoStrLCopy(g_lastError, text ? text : "", sizeof g_lastError);
}
}  // namespace

void* qvoGLLibraryOpen_platform(const char* path) {
  if (!path || !*path) return nullptr;
  // Local binding: the libraries' names never stand in for the host's.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) keepError();
  return library;
}

void* qvoGLLibrarySymbol_platform(void* library, const char* name) {
  if (!library || !name) return nullptr;
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) keepError();
  return symbol;
}

void qvoGLLibraryClose_platform(void* library) {
  if (library) dlclose(library);
}

const char* qvoGLLibraryError_platform() { return g_lastError; }

bool qvoGLFolderExists_platform(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
