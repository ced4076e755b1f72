#include "host/core/ext/ext_library.h"

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/ext/library_platform.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/core/util/qvo_string.h"

namespace {

// Why the calling thread's last qvoLibraryOpen failed, for the loader's
// dialog and the extension kit.
thread_local char t_openError[512];

void* openResolved(const char* path) {
  // A name without a folder would make the dynamic linker search the
  // system's library folders.
  char local[QVO_FILE_HOST_PATH_SIZE + 2];
  if (!qvoStrChr(path, '/')) {
    qvoStrLCopy(local, "./", sizeof local);
    qvoStrLCat(local, path, sizeof local);
    path = local;
  }
  void* library = qvoLibraryOpenFile_platform(path);
  if (!library) qvoStrLCopy(t_openError, qvoLibraryLoadError_platform(), sizeof t_openError);
  return library;
}

}  // namespace

void* qvoLibraryOpen(const char* path) {
  t_openError[0] = 0;
  if (!path) return nullptr;
  // Drive paths and names in another case resolve to the file on disk.
  char resolved[QVO_FILE_HOST_PATH_SIZE];
  {
    qvoErrorSuspendScope quiet;
    if (qvoFileResolveHostPath(resolved, path, QVO_FILE_MODE_READ, sizeof resolved, QVO_DEVICE_EXT) == 0)
      return openResolved(resolved);
  }
  // A name that is no drive path is taken only as a path of its own.
  if (!qvoStrChr(path, '/')) return nullptr;
  return openResolved(path);
}

void* qvoLibraryGetSymbol(void* library, const char* name) {
  return library && name ? qvoLibrarySymbol_platform(library, name) : nullptr;
}

int32_t qvoLibraryClose(void* library) { return library ? qvoLibraryClose_platform(library) : 1; }

const char* qvoLibraryError() { return t_openError; }

namespace {
const void* const kLibraryTable[] = {
    reinterpret_cast<const void*>(&qvoLibraryOpen),  reinterpret_cast<const void*>(&qvoLibraryClose),
    reinterpret_cast<const void*>(&qvoLibraryError), reinterpret_cast<const void*>(&qvoLibraryGetSymbol),
    reinterpret_cast<const void*>(&qvoLibraryOpen),  reinterpret_cast<const void*>(&qvoLibraryClose),
    reinterpret_cast<const void*>(&qvoLibraryError), reinterpret_cast<const void*>(&qvoLibraryGetSymbol),
};
const uint32_t kLibraryFlags[8] = {};
}  // namespace

const qvoExtBuiltin qvoLibraryExtension = {
    "qvoLibrary", "qvoExtLoadLibaray", kLibraryTable, sizeof kLibraryTable, kLibraryFlags, nullptr, nullptr, 0};
