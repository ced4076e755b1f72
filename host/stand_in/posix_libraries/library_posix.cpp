// The game module, the extension libraries and the system libraries that
// the host loads by name, over the dynamic loader.
#include <dlfcn.h>

#include "host/core/debug/debug.h"
#include "host/core/ext/library_platform.h"
#include "host/stand_in/posix_libraries/library_file_check.h"

namespace {

void* openOrTell(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    qvoDebugOutputString(dlerror());
    qvoDebugOutputString("\n");
  }
  return library;
}

}  // namespace

void* qvoLibraryOpenFile_platform(const char* path) {
  // A file the dynamic loader would map and then fault on is a library
  // that cannot be loaded, told the way the loader tells its own reasons.
  if (const char* problem = qvoLibraryFileProblem(path)) {
    qvoDebugTraceFormat("%s: %s", path, problem);
    return nullptr;
  }
  return openOrTell(path);
}

void* qvoLibraryOpenSystem_platform(const char* name) { return openOrTell(name); }

void* qvoLibrarySymbol_platform(void* library, const char* name) { return dlsym(library, name); }

int32_t qvoLibraryClose_platform(void* library) { return dlclose(library) == 0 ? 0 : 1; }
