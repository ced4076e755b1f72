// The host extension "qvoVFS".
#include "host/core/file/api/vfs_extension.h"

#include "abi/qvo_abi.h"
#include "host/core/boot/ext_registry.h"
#include "host/core/device/error.h"
#include "host/core/file/drives/drives.h"

namespace {

constexpr const char* kName = "qvoVFS";

int32_t extensionId() { return int32_t(qvoHashNameFolded(kName)); }
int32_t initialise() { return 0; }
void terminate() {}

}  // namespace

const char* qvoVFSGetErrorString() { return qvoEdkErrorGetString(extensionId()); }
int32_t qvoVFSGetError() { return qvoEdkErrorGet(extensionId()); }
int32_t qvoVFSMount(const char* hostFolder, const char* prefix) { return qvoFileMountFolder(hostFolder, prefix); }
int32_t qvoVFSUnmount(const char* prefix) { return qvoFileUnmountFolder(prefix); }

void qvoVFSRegister() {
  static const qvoExtFunction kTable[] = {
      reinterpret_cast<qvoExtFunction>(qvoVFSGetErrorString),
      reinterpret_cast<qvoExtFunction>(qvoVFSGetError),
      reinterpret_cast<qvoExtFunction>(qvoVFSMount),
      reinterpret_cast<qvoExtFunction>(qvoVFSUnmount),
  };
  static const uint32_t kFlags[] = {0, 0, 0, 0};
  qvoExtRegister(kName, kTable, sizeof kTable, kFlags, initialise, terminate, 0);
}
