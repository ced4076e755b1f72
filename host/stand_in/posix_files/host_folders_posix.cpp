// Folder services of the host back end over POSIX: the current folder, the
// private temporary folder, one-level directories and file copies.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/core/file/drives/file_platform.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/util/qvo_string.h"
#include "host/stand_in/posix_files/posix_files_internal.h"

namespace {

// Copies in 16 KiB blocks until read reports end of file, resuming partial writes; interrupted
// calls are retried, and any other error or a zero-byte write returns false.
bool copyDescriptor(int from, int to) {
  char block[16384];
  for (;;) {
    ssize_t n = read(from, block, sizeof block);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = write(to, block + put, size_t(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      put += w;
    }
  }
}

}  // namespace

bool qvoFileHostIsDirectory_platform(const char* hostPath) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  struct stat info;
  if (!hostPath || qvoFileHostResolveCase_platform(hostPath, resolved, sizeof resolved) != 0) return false;
  // An empty resolved path stands for the current folder, so it is checked as ".".
  return stat(resolved[0] ? resolved : ".", &info) == 0 && S_ISDIR(info.st_mode);
}

int qvoFileHostMakeDirectory_platform(const char* hostPath) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPath || qvoFileHostResolveCase_platform(hostPath, resolved, sizeof resolved) != 0) return 1;
  // Makes one level only: a missing parent or an existing entry gives 1, and the umask trims mode
  // 0777.
  return mkdir(resolved, 0777) == 0 ? 0 : 1;
}

int qvoFileHostCurrentFolder_platform(char* out, size_t outSize) { return getcwd(out, outSize) ? 0 : 1; }

int qvoFileHostTempFolder_platform(char* out, size_t outSize) {
  // Bare paths are looked up in tmp:// before the data folders, so another
  // user must never be able to place files there: a folder of our own,
  // not the shared one.
  const char* base = std::getenv("TMPDIR");
  // A relative or unset TMPDIR falls back to /tmp.
  if (!base || base[0] != '/') base = "/tmp";
  char folder[QVO_FILE_HOST_PATH_SIZE];
  const int length = qvoStrFormat(folder, sizeof folder, "%s/qvo-%u", base, unsigned(geteuid()));
  // Two more bytes are needed for the trailing slash and the terminator: a folder name of 14
  // characters needs an outSize of at least 16.
  if (length < 0 || size_t(length) + 2 > sizeof folder || size_t(length) + 2 > outSize) return 1;
  // An existing folder is accepted here and checked next.
  if (mkdir(folder, 0700) != 0 && errno != EEXIST) return 1;
  struct stat info;
  // lstat does not follow links, so a symbolic link, or a folder owned by another user, placed at
  // the name is refused.
  if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return 1;
  // Group and other bits are cleared only when some are set.
  if ((info.st_mode & 077) != 0 && chmod(folder, 0700) != 0) return 1;
  qvoStrLCopy(out, folder, outSize);
  qvoStrLCat(out, "/", outSize);
  return 0;
}

int qvoFileHostMakePrivate_platform(const char* hostPath) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPath || qvoFileHostResolveCase_platform(hostPath, resolved, sizeof resolved) != 0) return 1;
  return chmod(resolved, 0700) == 0 ? 0 : 1;
}

int qvoFileCopyHostFile_platform(const char* source, const char* destination) {
  char from[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (qvoFileHostResolveCase_platform(source, from, sizeof from) != 0) return 1;
  // The copy takes the name the source has on disk.
  char name[QVO_FILE_HOST_PATH_SIZE];
  qvoPathFileName(from, name, true);
  char to[QVO_POSIX_RESOLVED_PATH_SIZE];
  char directory[QVO_POSIX_RESOLVED_PATH_SIZE];
  // Only the folder part of destination counts; its last component is dropped.
  qvoPathDirName(destination, directory);
  if (qvoFileHostResolveCase_platform(directory, to, sizeof to) != 0) return 1;
  qvoPathJoin(to, name, sizeof to);
  if (std::strlen(to) >= sizeof to - 1) return 1;  // cut: another name

  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  struct stat info;
  // Only regular files are copied; a directory or device source gives 1.
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return 1;
  }
  // O_EXCL never overwrites: an existing file at the target name gives 1, so the file unlinked
  // below is always one this call made.
  const int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    close(in);
    return 1;
  }
  const bool copied = copyDescriptor(in, out);
  close(in);
  // The close is checked because a write error can first show there; a partial copy is removed.
  if (close(out) != 0 || !copied) {
    unlink(to);
    return 1;
  }
  return 0;
}
