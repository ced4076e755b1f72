// The extension libraries of the extensions folder beside the host.
#include "host/boot/extension_libraries.h"

#include "abi/qvo_abi.h"
#include "host/boot/api_record.h"
#include "host/core/debug/debug.h"
#include "host/core/device/api/device_platform.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_library.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/core/util/qvo_string.h"

// Each library of the extensions folder beside the host gets an API record
// of its own and registers itself.
int qvoExtLoadDlls() {
  char folder[QVO_FILE_RAW_PATH_SIZE] = "raw://";
  char exePath[QVO_FILE_HOST_PATH_SIZE];
  qvoModulePath_platform(exePath, sizeof exePath);
  if (char* slash = qvoStrRChr(exePath, '/')) *slash = '\0';
  qvoStrLCat(folder, exePath, sizeof folder);
  qvoStrLCat(folder, "/extensions", sizeof folder);

  qvoFileList* listing;
  {
    // Errors are held back while listing, so a missing folder is not reported; with no listing the
    // step returns 0.
    qvoErrorSuspendScope quiet;
    listing = qvoFileListDirectory(folder);
  }
  if (!listing) return 0;
  char name[128];
  while (qvoFileListNext(listing, name, sizeof name) == 0) {
    char path[QVO_FILE_RAW_PATH_SIZE];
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
      // A fresh record is built for each library, and its tables are freed once the entry has
      // returned.
      qvoApiRecord record{};
      qvoApiRecordBuildInto(&record);
      text = entry(&record);
      qvoApiRecordFreeTables(&record);
    }
    // Non-null text from the entry is an error; it is shown and that library is not registered.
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
    // The handle goes to whichever record the library's register call added last.
    if (qvoExtRecord* record = qvoExtLastRecord()) record->library = library;
  }
  qvoFileListClose(listing);
  return 0;
}
