// The exec stack: executables queued to run after the current one.
#include <cstring>

#include "host/boot/loader.h"
#include "host/boot/loader_state.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/memory/memory.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr const char* kRawPrefix = "raw://";

// Copies the text to the OS heap, which qvoExecPop frees again. Null text gives null, and so does
// a failed allocation.
char* heapCopy(const char* text) {
  if (!text) return nullptr;
  const size_t size = qvoStrLen(text) + 1;
  auto* copy = static_cast<char*>(qvoMallocOS(size, 0));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// This uses the part after the last '/', or after the last '\\' only when there is no '/'.
const char* lastComponent(const char* path) {
  const char* slash = qvoStrRChr(path, '/');
  if (!slash) slash = qvoStrRChr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

int qvoExecPush(const char* name, const char* folder, const char* append, const char* prepend) {
  qvoLoaderState& loader = qvoLoaderStateBlock();
  char wanted[QVO_LOADER_PATH_SIZE];
  if (name) {
    const size_t length = qvoStrLen(name);
    if (length >= QVO_LOADER_PATH_SIZE) return 1;
    qvoStrLCopy(wanted, name, sizeof wanted);
    // Only the last component is checked, so "dir.v/game" becomes "dir.v/game.q86". No extension
    // is added to names of 124 characters or more.
    if (!qvoStrChr(lastComponent(wanted), '.') && length < 124) qvoStrLCat(wanted, ".q86", sizeof wanted);
  } else {
    // A null name queues the running module again, which fails when no module is loaded.
    if (!loader.module) return 1;
    wanted[0] = '\0';
    if (qvoStrNCompare(loader.module->path, kRawPrefix, 6) != 0) qvoStrLCopy(wanted, kRawPrefix, sizeof wanted);
    qvoStrLCat(wanted, loader.module->path, sizeof wanted);
  }

  char resolved[QVO_LOADER_PATH_SIZE];
  if (qvoFileResolveHostPath(resolved, wanted, QVO_FILE_MODE_READ, sizeof resolved, QVO_DEVICE_DEVICE) != 0) return 1;

  char folderText[sizeof(qvoExecEntry::folder)] = "";
  if (folder)
    qvoStrLCopy(folderText, folder, sizeof folderText);
  else if (name && qvoStrNCompare(name, kRawPrefix, 6) != 0) {
    char directory[QVO_LOADER_PATH_SIZE];
    qvoStrLCopy(folderText, qvoPathDirName(name, directory), sizeof folderText);
  }

  // Both a full stack and a resolved path too long for the entry's 512 bytes are recorded as the
  // same error.
  if (loader.execCount >= QVO_EXEC_STACK_DEPTH || qvoStrLen(resolved) >= sizeof(qvoExecEntry::path)) {
    qvoErrorRecord(QVO_DEVICE_DEVICE, QVO_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, "Exec Stack is Full.");
    return 1;
  }
  // The entries move up one place so the new one sits at index 0, and the last one pushed runs
  // first.
  std::memmove(&loader.exec[1], &loader.exec[0], sizeof(qvoExecEntry) * loader.execCount);
  qvoExecEntry& entry = loader.exec[0];
  std::memset(&entry, 0, sizeof entry);
  qvoStrLCopy(entry.path, resolved, sizeof entry.path);
  qvoStrLCopy(entry.folder, folderText, sizeof entry.folder);
  entry.append = heapCopy(append);
  entry.prepend = heapCopy(prepend);
  ++loader.execCount;
  return 0;
}

void qvoExecPop() {
  qvoLoaderState& loader = qvoLoaderStateBlock();
  if (loader.execCount == 0) return;
  qvoFreeOS(loader.exec[0].append);
  qvoFreeOS(loader.exec[0].prepend);
  --loader.execCount;
  std::memmove(&loader.exec[0], &loader.exec[1], sizeof(qvoExecEntry) * loader.execCount);
  // The slot left free at the end is zeroed so it keeps no freed text pointers.
  std::memset(&loader.exec[loader.execCount], 0, sizeof(qvoExecEntry));
}

int qvoExecCount() { return qvoLoaderStateBlock().execCount; }

const qvoExecEntry* qvoExecFront() {
  qvoLoaderState& loader = qvoLoaderStateBlock();
  return loader.execCount > 0 ? &loader.exec[0] : nullptr;
}

int32_t qvoDeviceExecPushNext(const char* path, const char* append, const char* prepend) {
  // Modules older than 4.8 knew no configuration texts.
  const qvoDeviceCoreBlock& device = qvoDeviceBlock();
  // For example, 4.7 counts as old and gets no configuration texts, while 4.8 and 5.0 get them.
  const bool old = device.moduleVersionMajor < 4 || (device.moduleVersionMajor == 4 && device.moduleVersionMinor < 8);
  return old ? qvoExecPush(path, nullptr, nullptr, nullptr) : qvoExecPush(path, nullptr, append, prepend);
}
