// The host extension "qvoVFS".
#include "host/core/file/api/vfs_extension.h"

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/drives.h"

namespace {

// Init and terminate have nothing to set up or release.
int32_t vfsInit() { return 0; }
void vfsTerminate() {}

}  // namespace

// Mount and unmount pass their arguments and results straight through to the drive layer's folder
// mounting.
int32_t qvoVFSMount(const char* hostFolder, const char* prefix) { return qvoFileMountFolder(hostFolder, prefix); }
int32_t qvoVFSUnmount(const char* prefix) { return qvoFileUnmountFolder(prefix); }

namespace {
// kVFSFlags holds one zero flag for each of these four entries, in the same order.
const qvoExtFunction kVFSFunctions[] = {
    reinterpret_cast<qvoExtFunction>(qvoHostExtGetErrorString<QVO_VFS_EXT_ID>),
    reinterpret_cast<qvoExtFunction>(qvoHostExtGetError<QVO_VFS_EXT_ID>),
    reinterpret_cast<qvoExtFunction>(qvoVFSMount),
    reinterpret_cast<qvoExtFunction>(qvoVFSUnmount),
};
const uint32_t kVFSFlags[] = {0, 0, 0, 0};
}  // namespace

// The size of the function table is passed in bytes, not as an entry count.
const qvoExtBuiltin qvoVFSExtension = {QVO_VFS_EXT_NAME, nullptr, kVFSFunctions, sizeof kVFSFunctions,
                                       kVFSFlags,        vfsInit, vfsTerminate,  0};
