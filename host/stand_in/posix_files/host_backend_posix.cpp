// The operations of host-folder drives over POSIX: descriptors in 33 host
// file slots, directories through opendir, sizes and times through stat.
// Every operation maps its path to a host path of its drive first and then
// to the name stored on disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/util/qvo_string.h"
#include "host/stand_in/posix_files/posix_files_internal.h"

namespace {

// When all 33 slots are in use, takeHostFile returns null and hostOpen returns 0.
constexpr int kHostFileSlots = 33;

// A handle given to callers is the address of one of these slots.
struct HostFile {
  uint8_t inUse;
  uint8_t atEnd;  // the last read stopped at the end of the file
  int descriptor;
};

HostFile g_hostFiles[kHostFileSlots];
uint32_t g_nextHostFile;

// The slots are taken round robin, as a fresh slot is less likely to be
// confused with a file just closed.
HostFile* takeHostFile() {
  // The search starts at g_nextHostFile modulo 33, and the counter goes up by one per take, not to
  // the slot taken: with the counter at 5 and slots 5 and 6 busy, slot 7 is taken and the counter
  // becomes 6.
  for (int i = 0; i < kHostFileSlots; ++i) {
    HostFile& file = g_hostFiles[(g_nextHostFile + i) % kHostFileSlots];
    if (file.inUse) continue;
    ++g_nextHostFile;
    file = HostFile{1, 0, -1};
    return &file;
  }
  return nullptr;
}

HostFile* fileOf(uintptr_t handle) { return reinterpret_cast<HostFile*>(handle); }
const char* textOf(uintptr_t word) { return reinterpret_cast<const char*>(word); }

// Fails when the drive cannot map the path or the case resolution does not fit the buffer; the
// resolved name is what every call then passes to the system.
bool hostPathOf(const qvoFileDrive* drive, uintptr_t path, char (&resolved)[QVO_POSIX_RESOLVED_PATH_SIZE]) {
  char hostPath[QVO_FILE_HOST_PATH_SIZE];
  if (qvoFileHostPathOfDrive(drive, textOf(path), hostPath) != 0) return false;
  return qvoFileHostResolveCase_platform(hostPath, resolved, sizeof resolved) == 0;
}

// The detail goes through "%s" rather than being used as the format, so a percent sign in it is
// printed as it stands.
void hostFileFail(int32_t code, int32_t severity, const char* detail = nullptr) {
  qvoErrorRecord(QVO_DEVICE_FILE, code, severity, detail ? "%s" : nullptr, detail);
}

// The six modes match fopen's "r", "w", "r+", "w+", "a" and "a+"; an unknown code gives -1 and
// hostOpen returns 0.
int openFlags(int32_t modeCode) {
  switch (modeCode) {
    case QVO_FILE_MODE_READ: return O_RDONLY;
    case QVO_FILE_MODE_WRITE: return O_WRONLY | O_CREAT | O_TRUNC;
    case QVO_FILE_MODE_READ_UPDATE: return O_RDWR;
    case QVO_FILE_MODE_WRITE_UPDATE: return O_RDWR | O_CREAT | O_TRUNC;
    case QVO_FILE_MODE_APPEND: return O_WRONLY | O_CREAT | O_APPEND;
    case QVO_FILE_MODE_APPEND_UPDATE: return O_RDWR | O_CREAT | O_APPEND;
    default: return -1;
  }
}

// Returns 0 on every failure and the slot address otherwise; O_CLOEXEC keeps the descriptor out of
// programs this process starts.
int64_t hostOpen(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t modeCode, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 0;
  const int flags = openFlags(int32_t(modeCode));
  if (flags < 0) return 0;
  HostFile* file = takeHostFile();
  if (!file) return 0;
  file->descriptor = open(resolved, flags | O_CLOEXEC, 0666);
  struct stat info;
  // open can succeed on a directory, so fstat decides, and a failed fstat is treated like a
  // directory.
  if (file->descriptor >= 0 && (fstat(file->descriptor, &info) != 0 || S_ISDIR(info.st_mode))) {
    close(file->descriptor);  // a directory is no file to read
    file->descriptor = -1;
  }
  if (file->descriptor < 0) {
    file->inUse = 0;
    return 0;
  }
  return int64_t(reinterpret_cast<uintptr_t>(file));
}

// Reads until count bytes arrive, the file ends or an error other than EINTR occurs, and returns
// how many bytes it got; only the end of the file sets atEnd.
int64_t hostRead(qvoFileDrive*, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  HostFile* file = fileOf(handle);
  auto* out = reinterpret_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    const ssize_t n = read(file->descriptor, out + got, count - got);
    if (n > 0) {
      got += size_t(n);
    } else if (n == 0) {
      file->atEnd = 1;
      break;
    } else if (errno != EINTR) {
      hostFileFail(QVO_FILE_ERR_GENERIC, QVO_SEVERITY_FAILURE);
      break;
    }
  }
  return int64_t(got);
}

int64_t hostSeek(qvoFileDrive*, uintptr_t handle, uintptr_t offset, uintptr_t whence, uintptr_t, uintptr_t) {
  HostFile* file = fileOf(handle);
  // The offset's bits are read as signed, so an all-ones offset means -1.
  const auto distance = static_cast<off_t>(static_cast<intptr_t>(offset));
  // Asking for the current position returns at once, leaving atEnd as it was.
  if (distance == 0 && whence == 1) return lseek(file->descriptor, 0, SEEK_CUR);
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // Whence 0, 1 and 2 mean SEEK_SET, SEEK_CUR and SEEK_END; any other value fails as -1.
  const off_t position = whence <= 2 ? lseek(file->descriptor, distance, kWhence[whence]) : -1;
  if (position < 0) {
    // A failed seek after a read reached the end returns -1 without recording an error.
    if (!file->atEnd) hostFileFail(QVO_FILE_ERR_GENERIC, QVO_SEVERITY_FAILURE);
    return -1;
  }
  file->atEnd = 0;
  return position;
}

int64_t hostClose(qvoFileDrive*, uintptr_t handle, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  HostFile* file = fileOf(handle);
  // The slot is marked free at once, so the next open may take it.
  close(file->descriptor);
  *file = HostFile{0, 0, -1};
  return 0;
}

int64_t hostListOpen(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 0;
  // An empty resolved path lists the current directory; the DIR pointer is the listing handle, 0
  // if opendir failed.
  return int64_t(reinterpret_cast<uintptr_t>(opendir(resolved[0] ? resolved : ".")));
}

int64_t hostListNext(qvoFileDrive*, uintptr_t listing, uintptr_t out, uintptr_t size, uintptr_t, uintptr_t) {
  auto* name = reinterpret_cast<char*>(out);
  // The size is read as signed, so 0 or a value with the top bit set ends the listing.
  if (int64_t(size) <= 0) return 1;
  while (dirent* entry = readdir(reinterpret_cast<DIR*>(listing))) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // The name is cut to fit size and normalised for the drives' case rule; 0 means a name was
    // given, 1 that the listing is over.
    qvoStrLCopy(name, entry->d_name, size);
    qvoPathNormalise(name, qvoFileUseCase());
    return 0;
  }
  return 1;
}

int64_t hostListClose(qvoFileDrive*, uintptr_t listing, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  closedir(reinterpret_cast<DIR*>(listing));
  return 0;
}

int64_t hostWrite(qvoFileDrive*, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  HostFile* file = fileOf(handle);
  const auto* in = reinterpret_cast<const char*>(buffer);
  size_t put = 0;
  // A zero-byte write or an error other than EINTR ends the loop without recording anything; the
  // caller sees only the short count.
  while (put < count) {
    const ssize_t n = write(file->descriptor, in + put, count - put);
    if (n > 0)
      put += size_t(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  return int64_t(put);
}

int64_t hostDelete(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 1;
  if (unlink(resolved) == 0) return 0;
  if (errno == ENOENT || errno == ENOTDIR)
    hostFileFail(QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  else if (errno == EACCES || errno == EPERM || errno == EROFS)
    hostFileFail(QVO_FILE_ERR_ACCESS, QVO_SEVERITY_FAILURE, "Attempt to delete a read-only file");
  else
    hostFileFail(QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE);
  return 1;
}

int64_t hostMakeDir(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 1;
  if (mkdir(resolved, 0777) == 0) return 0;
  if (errno == ENOENT)
    hostFileFail(QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE,
                 "Cannot create directory in directory that does not exist.");
  else if (errno == EEXIST)
    hostFileFail(QVO_FILE_ERR_EXISTS, QVO_SEVERITY_FAILURE, "Directory already exists");
  else
    hostFileFail(QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, "Unknown error from system _mkdir");
  return 1;
}

int64_t hostRemoveDir(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 1;
  if (rmdir(resolved) == 0) return 0;
  // errno is kept in a local because the last branch still prints it after the comparisons.
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR)
    hostFileFail(QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  else if (error == ENOTEMPTY || error == EEXIST)
    hostFileFail(QVO_FILE_ERR_NOT_EMPTY, QVO_SEVERITY_FAILURE);
  else if (error == EBUSY)
    hostFileFail(QVO_FILE_ERR_NOT_EMPTY, QVO_SEVERITY_FAILURE, "Sharing violation attempting to remove directory");
  else
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, "GetLastError returned %d", error);
  return 1;
}

// Unlike the other operations, this one checks the drive's host path without case resolution.
int64_t hostIsDir(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char hostPath[QVO_FILE_HOST_PATH_SIZE];
  if (qvoFileHostPathOfDrive(drive, textOf(path), hostPath) != 0) return 0;
  size_t length = std::strlen(hostPath);
  // One trailing slash or backslash is dropped unless a colon precedes it: "a/b/" becomes "a/b",
  // while "C:/" and "/" stay.
  if (length > 2 && (hostPath[length - 1] == '/' || hostPath[length - 1] == '\\') && hostPath[length - 2] != ':')
    hostPath[length - 1] = '\0';
  return qvoFileHostIsDirectory_platform(hostPath) ? 1 : 0;
}

int64_t hostTruncate(qvoFileDrive* drive, uintptr_t path, uintptr_t length, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, path, resolved)) return 1;
  const int descriptor = open(resolved, O_RDWR | O_CLOEXEC);
  if (descriptor < 0) {
    hostFileFail(QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
    return 1;
  }
  // The length's bits are read as signed; a negative length is recorded against the caller and
  // nothing is truncated.
  const auto newLength = static_cast<off_t>(static_cast<intptr_t>(length));
  int result = 0;
  if (newLength < 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_CALLER, "Can't seek %s", resolved);
    result = 1;
  } else if (ftruncate(descriptor, newLength) != 0) {
    // Reported as the failure it is, not as success.
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_CALLER, "Couldn't set length of %s", resolved);
    result = 1;
  }
  close(descriptor);
  return result;
}

int64_t hostWriteTime(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  struct stat info;
  if (!hostPathOf(drive, path, resolved) || stat(resolved, &info) != 0) return -1;
  // Milliseconds since the epoch: 10 s and 2,500,000 ns give 10002.
  return int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

int64_t hostExists(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  // A null or empty path is reported absent before any mapping.
  if (!textOf(path) || !textOf(path)[0] || !hostPathOf(drive, path, resolved)) return 0;
  const int descriptor = open(resolved, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  struct stat info;
  // Only a regular file that opens for reading counts, so a directory gives 0.
  const bool file = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  close(descriptor);
  return file ? 1 : 0;
}

// A sync that failed: the bytes or the name may not be on the disk.
int64_t syncFailed(int error) {
  hostFileFail(QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, std::strerror(error));
  return 1;
}

// Writes go straight to the descriptor; the flush makes them durable, off
// the API lock, so a save on a thread of its own never holds up the engine.
int64_t hostFlush(qvoFileDrive*, uintptr_t handle, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  const int error = qvoPosixSyncOutsideEngine(fileOf(handle)->descriptor);
  return error == 0 ? 0 : syncFailed(error);
}

// The rename itself runs under the API lock; its folder is then synced
// outside it, so that the new name survives a power cut.
int64_t hostRename(qvoFileDrive* drive, uintptr_t oldPath, uintptr_t newPath, uintptr_t, uintptr_t, uintptr_t) {
  char from[QVO_POSIX_RESOLVED_PATH_SIZE];
  char to[QVO_POSIX_RESOLVED_PATH_SIZE];
  if (!hostPathOf(drive, oldPath, from) || !hostPathOf(drive, newPath, to)) return 1;
  if (std::rename(from, to) != 0) {
    hostFileFail(QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE);
    return 1;
  }
  int error = qvoPosixSyncFolderOutsideEngine(to);
  // The destination's folder is synced first; the source's folder is synced too only when it is a
  // different folder.
  if (error == 0 && qvoPosixFolderOf(from) != qvoPosixFolderOf(to)) error = qvoPosixSyncFolderOutsideEngine(from);
  return error == 0 ? 0 : syncFailed(error);
}

int64_t hostSize(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  struct stat info;
  if (!hostPathOf(drive, path, resolved) || stat(resolved, &info) != 0) return -1;
  return int64_t(info.st_size);
}

// Bytes of the disk that holds the path: free to the caller, or in all.
int64_t diskBytes(qvoFileDrive* drive, uintptr_t path, bool free) {
  // The ROM drive reports no free space without asking the system.
  if (drive->index == QVO_FILE_DRIVE_ROM && free) return 0;
  char resolved[QVO_POSIX_RESOLVED_PATH_SIZE];
  struct statvfs disk;
  if (!hostPathOf(drive, path, resolved) || statvfs(resolved[0] ? resolved : ".", &disk) != 0) {
    hostFileFail(QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE);
    return 0;
  }
  // f_bavail counts the blocks free to unprivileged callers; 1000 blocks of 4096 bytes give
  // 4096000.
  return int64_t(free ? disk.f_bavail : disk.f_blocks) * int64_t(disk.f_frsize);
}

int64_t hostFreeBytes(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return diskBytes(drive, path, true);
}

int64_t hostTotalBytes(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return diskBytes(drive, path, false);
}

// The twenty operations are listed by position, so their order here is what decides which entry
// each call reaches.
const qvoFileSysOps kHostOps = {
    QVO_FILE_SYS_HOST,
    0,
    {hostOpen, hostRead, hostSeek, hostClose, hostListOpen, hostListNext, hostListClose, hostWrite, hostDelete,
     hostMakeDir, hostRemoveDir, hostIsDir, hostTruncate, hostWriteTime, hostExists, hostFlush, hostRename,
     hostSize, hostFreeBytes, hostTotalBytes},
};

}  // namespace

const qvoFileSysOps* qvoFileHostOps_platform() { return &kHostOps; }

// Closes every open descriptor, zeroes the slots and restarts the round robin; a handle from
// before the reset names a free slot afterwards.
void qvoFileHostReset_platform() {
  for (HostFile& file : g_hostFiles)
    if (file.inUse) close(file.descriptor);
  std::memset(g_hostFiles, 0, sizeof g_hostFiles);
  g_nextHostFile = 0;
}
