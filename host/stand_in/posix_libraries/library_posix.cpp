// The game module, the extension libraries and the system libraries that
// the host loads by name, over the dynamic loader.
#include <dlfcn.h>

#include <cstdio>

#include "host/core/debug/debug.h"
#include "host/core/ext/library_platform.h"
#include "host/stand_in/posix_libraries/library_file_check.h"

namespace {

thread_local char t_loadError[512];

void keepLoadError(const char* text) {
  std::snprintf(t_loadError, sizeof t_loadError, "%s", text ? text : "unknown reason");
}

void* openOrTell(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    keepLoadError(dlerror());
    qvoDebugOutputString(t_loadError);
    qvoDebugOutputString("\n");
  }
  return library;
}

}  // namespace

void* qvoLibraryOpenFile_platform(const char* path) {
  // A file the dynamic loader would map and then fault on is a library
  // that cannot be loaded, told the way the loader tells its own reasons.
  if (const char* problem = qvoLibraryFileProblem(path)) {
    std::snprintf(t_loadError, sizeof t_loadError, "%s: %s", path, problem);
    qvoDebugTraceFormat("%s", t_loadError);
    return nullptr;
  }
  return openOrTell(path);
}

const char* qvoLibraryLoadError_platform() { return t_loadError; }

void* qvoLibraryOpenSystem_platform(const char* name) { return openOrTell(name); }

void* qvoLibrarySymbol_platform(void* library, const char* name) { return dlsym(library, name); }

int32_t qvoLibraryClose_platform(void* library) { return dlclose(library) == 0 ? 0 : 1; }
