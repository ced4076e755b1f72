// Which drive serves a path: the search order of bare and prefixed paths,
// and the copy of a read-only data file into ram:// before it is written.
#include <cstring>

#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/util/qvo_string.h"

namespace {

// Slots from 14 down to 0, raw:// left out: it serves only its own prefix.
template <typename Test>
qvoFileDrive* firstDriveFromTop(Test test) {
  for (int slot = QVO_FILE_DRIVE_USER_LAST; slot >= 0; --slot) {
    if (slot == QVO_FILE_DRIVE_RAW) continue;
    qvoFileDrive* drive = qvoFileDriveAt(slot);
    if (drive->active && test(drive)) return drive;
  }
  return nullptr;
}

void copyIntoRam(const char* pathAsGiven, const char* cleaned, const char* directory) {
  qvoFileDrive* ram = qvoFileDriveAt(QVO_FILE_DRIVE_RAM);
  if (!qvoFileOpIsDirectory(ram, directory)) {
    if (firstDriveFromTop([&](qvoFileDrive* d) { return qvoFileOpIsDirectory(d, directory); }))
      qvoFileMakeDirChain(directory, ram);
  }
  if (!qvoFileOpExists(ram, cleaned)) {
    if (firstDriveFromTop([&](qvoFileDrive* d) { return qvoFileOpExists(d, cleaned); }))
      qvoFileCopyToRam(pathAsGiven);
  }
}

bool passesTest(qvoFileDrive* drive, uint32_t request, const char* cleaned, const char* directory) {
  // The bits are checked in this order, so PARENT outranks ANY and DIRECTORY; with none set, the
  // path must be an existing file.
  if (request & QVO_FILE_REQ_PARENT) return qvoFileOpIsDirectory(drive, directory);
  if (request & QVO_FILE_REQ_ANY) return qvoFileOpIsDirectory(drive, cleaned) || qvoFileOpExists(drive, cleaned);
  if (request & QVO_FILE_REQ_DIRECTORY) return qvoFileOpIsDirectory(drive, cleaned);
  return qvoFileOpExists(drive, cleaned);
}

}  // namespace

qvoFileDrive* qvoFileFindDrive(const char* path, uint32_t request, int32_t device) {
  if (qvoFileDriveOfPrefix(path) == QVO_FILE_DRIVE_RAW) {
    // Host paths as written: never cleaned, copied or offered to other drives.
    qvoFileDrive* raw = qvoFileDriveAt(QVO_FILE_DRIVE_RAW);
    if ((request & QVO_FILE_REQ_DIRECTORY) && !qvoFileOpIsDirectory(raw, path)) return nullptr;
    return raw;
  }
  char cleaned[QVO_FILE_RAW_PATH_SIZE];
  if (qvoFilePathCheck(path, cleaned, device) != 0) return nullptr;
  const bool prefixed = qvoPathHasDrivePrefix(cleaned);
  const bool write = (request & QVO_FILE_REQ_WRITE) != 0;

  // The two extra bytes make room for the "//" appended below.
  char directory[QVO_FILE_RAW_PATH_SIZE + 2] = "";
  if (request & (QVO_FILE_REQ_PARENT | QVO_FILE_REQ_WRITE)) {
    qvoPathDirName(cleaned, directory);
    const size_t length = std::strlen(directory);
    // An empty directory name, as for a file at the root, becomes "/". A name ending in ':' gets
    // "//" so that it names the drive's root.
    if (length == 0)
      qvoStrCopy(directory, "/");
    else if (directory[length - 1] == ':')
      qvoStrLCat(directory, "//", sizeof directory);
  }

  if (write && !prefixed && !(request & QVO_FILE_REQ_NO_COPY) && qvoFileDriveAt(QVO_FILE_DRIVE_RAM)->active)
    copyIntoRam(path, cleaned, directory);

  qvoFileDrive* found = firstDriveFromTop([&](qvoFileDrive* drive) {
    if ((request & QVO_FILE_REQ_HOST_ONLY) && qvoFileDriveIsApplicationCode(drive)) return false;
    if (write && !prefixed && drive->index != QVO_FILE_DRIVE_RAM) return false;
    return passesTest(drive, request, cleaned, directory);
  });
  const bool quiet = (request & QVO_FILE_REQ_QUIET) != 0;
  if (found && found->readOnly && write) {
    if (!quiet)
      qvoErrorRecord(device, QVO_FILE_ERR_ACCESS, QVO_SEVERITY_FAILURE, "Attempt to open read-only file %s for writing",
                     path);
    return nullptr;
  }
  if (!found && !quiet) qvoErrorRecord(device, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, "Path %s not found", path);
  return found;
}

// Returns 0 at once for an existing directory; otherwise returns the last make-directory result,
// or 1 when the drive lacks the operation.
int64_t qvoFileMakeDirChain(const char* path, qvoFileDrive* drive) {
  if (qvoFileOpIsDirectory(drive, path)) return 0;
  qvoErrorSuspendScope quiet;
  char chain[QVO_FILE_RAW_PATH_SIZE];
  qvoStrLCopy(chain, path, sizeof chain);
  qvoFilePathClean(chain);
  char* body = const_cast<char*>(qvoPathStripDrivePrefix(chain));
  // Every intermediate directory first; most of them exist already.
  for (char* p = body; *p; ++p) {
    if (*p != '/' || p == body) continue;
    *p = '\0';
    qvoFileOpPath(drive, QVO_FILE_OP_MAKE_DIR, chain, 1);
    *p = '/';
  }
  return qvoFileOpPath(drive, QVO_FILE_OP_MAKE_DIR, chain, 1);
}

void qvoFileCopyToRam(const char* path) {
  qvoErrorSuspendScope quiet;
  char romPath[QVO_FILE_HOST_PATH_SIZE];
  char ramPath[QVO_FILE_HOST_PATH_SIZE];
  // If either host path cannot be built, nothing is copied and, with errors suspended, nothing is
  // reported.
  if (qvoFileBuildHostPath(romPath, path, QVO_FILE_DRIVE_ROM, sizeof romPath, QVO_DEVICE_FILE) != 0) return;
  if (qvoFileBuildHostPath(ramPath, path, QVO_FILE_DRIVE_RAM, sizeof ramPath, QVO_DEVICE_FILE) != 0) return;
  qvoFileCopyHostFile_platform(romPath, ramPath);
}

int qvoFileResolveHostPath(char* out, const char* path, int32_t modeCode, size_t outSize, int32_t device) {
  const uint32_t request = modeCode == QVO_FILE_MODE_READ
                               ? QVO_FILE_REQ_HOST_ONLY
                               : QVO_FILE_REQ_WRITE | QVO_FILE_REQ_HOST_ONLY | QVO_FILE_REQ_PARENT;
  qvoFileDrive* drive = qvoFileFindDrive(path, request, device);
  if (!drive) return 1;
  char built[QVO_FILE_HOST_PATH_SIZE];
  if (qvoFileBuildHostPath(built, path, drive->index, sizeof built, device) != 0) return 1;
  return qvoFileHostResolveCase_platform(built, out, outSize);
}
