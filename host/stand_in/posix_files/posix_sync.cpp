// Syncs of the POSIX file stand-in, every one through one replaceable call.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/core/thread/threads/thread_core.h"
#include "host/stand_in/posix_files/posix_files_internal.h"

qvoPosixSyncFn qvoPosixSyncCall = fsync;

namespace {

// A file system that cannot sync at all (EINVAL) keeps the data as well as
// it ever does: that counts as done, or nothing could be saved there.
int syncDescriptor(int descriptor) {
  if (qvoPosixSyncCall(descriptor) == 0) return 0;
  return errno == EINVAL ? 0 : errno;
}

int syncOpened(const char* path, int flags) {
  const int descriptor = open(path, flags | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = syncDescriptor(descriptor);
  close(descriptor);
  return error;
}

}  // namespace

int qvoPosixSyncOutsideEngine(int descriptor) {
  const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  int error;
  {
    qvoThreadOutsideEngine outside;
    error = syncDescriptor(copy);
  }
  close(copy);
  return error;
}

int qvoPosixSyncFolderOutsideEngine(const std::string& path) {
  const std::string folder = qvoPosixFolderOf(path);
  qvoThreadOutsideEngine outside;
  return syncOpened(folder.c_str(), O_RDONLY | O_DIRECTORY);
}

int qvoPosixSync(int descriptor) { return syncDescriptor(descriptor); }

int qvoPosixSyncPath(const char* path, int flags) { return syncOpened(path, flags); }

std::string qvoPosixFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
