#include "host/core/boot/ext_library.h"

#include <dlfcn.h>

#include "abi/qvo_abi.h"
#include "host/core/boot/api_record.h"
#include "host/core/boot/boot_steps.h"
#include "host/core/boot/ext_registry.h"
#include "host/core/boot/library_file_check.h"
#include "host/core/device/debug.h"
#include "host/core/device/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/file_api.h"
#include "host/core/util/qvo_string.h"
#include "host/stand_in/win32/module_path.h"

namespace {

constexpr int kPathSize = 256;

void* openResolved(const char* path) {
  // A name without a folder would make the dynamic linker search the
  // system's library folders.
  char local[kPathSize + 2];
  if (!qvoStrChr(path, '/')) {
    qvoStrLCopy(local, "./", sizeof local);
    qvoStrLCat(local, path, sizeof local);
    path = local;
  }
  // A file the dynamic loader would map and then fault on is a library
  // that cannot be loaded, told the way the loader tells its own reasons.
  if (const char* problem = qvoLibraryFileProblem(path)) {
    qvoDebugTraceFormat("%s: %s", path, problem);
    return nullptr;
  }
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    qvoDebugOutputString(dlerror());
    qvoDebugOutputString("\n");
  }
  return library;
}

}  // namespace

void* qvoLibraryOpen(const char* path) {
  if (!path) return nullptr;
  // Drive paths and names in another case resolve to the file on disk.
  char resolved[kPathSize];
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
  return library && name ? dlsym(library, name) : nullptr;
}

int32_t qvoLibraryClose(void* library) { return library && dlclose(library) == 0 ? 0 : 1; }

const char* qvoLibraryError() { return ""; }

void qvoLibraryExtRegister() {
  static const void* const table[] = {
      reinterpret_cast<const void*>(&qvoLibraryOpen),  reinterpret_cast<const void*>(&qvoLibraryClose),
      reinterpret_cast<const void*>(&qvoLibraryError), reinterpret_cast<const void*>(&qvoLibraryGetSymbol),
      reinterpret_cast<const void*>(&qvoLibraryOpen),  reinterpret_cast<const void*>(&qvoLibraryClose),
      reinterpret_cast<const void*>(&qvoLibraryError), reinterpret_cast<const void*>(&qvoLibraryGetSymbol),
  };
  static const uint32_t flags[8] = {};
  qvoExtRegister("qvoLibrary", table, sizeof table, flags, nullptr, nullptr, 0);
  qvoExtRegister("qvoExtLoadLibaray", table, sizeof table, flags, nullptr, nullptr, 0);
}

// Each library of the extensions folder beside the host gets an API record
// of its own and registers itself.
int qvoExtLoadDlls() {
  char folder[kPathSize] = "raw://";
  char exePath[kPathSize];
  qvoModulePath(exePath, sizeof exePath);
  if (char* slash = qvoStrRChr(exePath, '/')) *slash = '\0';
  qvoStrLCat(folder, exePath, sizeof folder);
  qvoStrLCat(folder, "/extensions", sizeof folder);

  qvoFileList* listing;
  {
    qvoErrorSuspendScope quiet;
    listing = qvoFileListDirectory(folder);
  }
  if (!listing) return 0;
  char name[128];
  while (qvoFileListNext(listing, name, sizeof name) == 0) {
    char path[kPathSize];
    qvoStrLCopy(path, folder, sizeof path);
    qvoStrLCat(path, "/", sizeof path);
    qvoStrLCat(path, name, sizeof path);
    void* library = qvoLibraryOpen(path);
    if (!library) continue;
    auto entry = reinterpret_cast<qvoExtMainFn>(qvoLibraryGetSymbol(library, QVO_EXT_MAIN_NAME));
    if (!entry) continue;

    const char* text;
    {
      qvoErrorSuspendScope quiet;
      qvoApiRecord record{};
      qvoApiRecordBuildInto(&record);
      text = entry(&record);
      qvoApiRecordFreeTables(&record);
    }
    if (text) {
      qvoDebugErrorShow(0, text);
      continue;
    }
    auto registerExt = reinterpret_cast<qvoExtRegisterFn>(qvoLibraryGetSymbol(library, QVO_EXT_REGISTER_NAME));
    if (!registerExt) {
      qvoLibraryClose(library);
      continue;
    }
    registerExt();
    if (qvoExtRecord* record = qvoExtLastRecord()) record->library = library;
  }
  qvoFileListClose(listing);
  return 0;
}
