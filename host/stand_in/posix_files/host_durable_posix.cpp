// The host's own records over POSIX: whole files read and written with
// plain system calls, synced, and replaced by rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/core/file/drives/file_platform.h"
#include "host/stand_in/posix_files/posix_files_internal.h"

namespace {

// Resumes after partial writes: for 4000 bytes with a first write of 1500, it asks again for the
// other 2500. An interrupted call is retried; an error or a zero-byte write returns false.
bool writeAllBytes(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    size -= size_t(wrote);
  }
  return true;
}

}  // namespace

int qvoFileHostSync_platform(const char* hostPath) { return qvoPosixSyncPath(hostPath, O_RDONLY) == 0 ? 0 : 1; }

int qvoFileHostReplace_platform(const char* source, const char* target) {
  if (std::rename(source, target) != 0) return 1;
  // The rename itself reaches the disk with the folder; a refusal here
  // loses nothing that was there before.
  qvoPosixSyncPath(qvoPosixFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  return 0;
}

// New files get mode 0600. The sync runs only after every byte is written, and the descriptor is
// closed even when either step failed; a failed close also returns 1.
int qvoFileHostWritePrivate_platform(const char* hostPath, const void* data, size_t size) {
  const int fd = open(hostPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  const bool written = writeAllBytes(fd, static_cast<const uint8_t*>(data), size) && qvoPosixSync(fd) == 0;
  const bool closed = close(fd) == 0;
  return written && closed ? 0 : 1;
}

int qvoFileHostRemove_platform(const char* hostPath) { return unlink(hostPath) == 0 ? 0 : 1; }

qvoFileHostRead qvoFileHostReadWhole_platform(const char* hostPath, size_t maxSize, std::vector<uint8_t>* out) {
  const int fd = open(hostPath, O_RDONLY | O_CLOEXEC);
  // A missing file is kAbsent; any other failure to open is kUnreadable.
  if (fd < 0) return errno == ENOENT ? qvoFileHostRead::kAbsent : qvoFileHostRead::kUnreadable;
  struct stat info {};
  // Directories and other non-regular files are refused before their size is used.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return qvoFileHostRead::kUnreadable;
  }
  if (uint64_t(info.st_size) > maxSize) {
    close(fd);
    return qvoFileHostRead::kTooLarge;
  }
  // The buffer is sized from fstat: a file that shrinks meanwhile reads short and yields
  // kUnreadable with out left at full size, and bytes added meanwhile are not read.
  out->assign(size_t(info.st_size), 0);
  size_t got = 0;
  while (got < out->size()) {
    const ssize_t part = read(fd, out->data() + got, out->size() - got);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) break;
    got += size_t(part);
  }
  close(fd);
  return got == out->size() ? qvoFileHostRead::kRead : qvoFileHostRead::kUnreadable;
}
