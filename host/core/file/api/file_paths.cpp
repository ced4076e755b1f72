// The file API's functions on paths: existence, delete, rename,
// directories, truncation, times, sizes and the property queries.
#include <climits>
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

// A checked working path and the drive that serves it, or null.
qvoFileDrive* driveFor(const char* path, uint32_t request, char (&working)[QVO_FILE_RAW_PATH_SIZE]) {
  // Fills working with the checked path, then finds a drive for it under the given request flags;
  // either failure gives null.
  if (qvoFilePathCheck(path, working, QVO_DEVICE_FILE) != 0) return nullptr;
  return qvoFileFindDrive(working, request, QVO_DEVICE_FILE);
}

bool isDirectoryQuietly(const char* working) {
  qvoErrorSuspendScope quiet;
  return qvoFileFindDrive(working, QVO_FILE_REQ_QUIET | QVO_FILE_REQ_DIRECTORY, QVO_DEVICE_FILE) != nullptr;
}

// The path is asked for as a directory, so a file path finds no drive and gives 0.
int64_t diskBytesOf(const char* path, int op) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_DIRECTORY, working);
  return drive ? qvoFileOpPath(drive, op, working, 0) : 0;
}

char* copyCut(char* out, const char* text, int32_t size) {
  qvoStrLCopy(out, text, size_t(size));
  return out;
}

}  // namespace

// Returns 1 only when a drive serves the path and its exists check agrees. Directories and missing
// paths give 0 without leaving an error; a null path records a parameter error.
uint8_t qvoFileCheckExists(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_QUIET, working);
  return drive && qvoFileOpExists(drive, working) ? 1 : 0;
}

int32_t qvoFileDelete(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_WRITE | QVO_FILE_REQ_NO_COPY, working);
  return drive ? int32_t(qvoFileOpPath(drive, QVO_FILE_OP_DELETE, working, 1)) : 1;
}

int32_t qvoFileMakeDirectory(const char* path) {
  // An existing file fails here with no detail. An existing directory is left to the drive's
  // make-directory op.
  if (qvoFileCheckExists(path)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_EXISTS, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_WRITE | QVO_FILE_REQ_PARENT, working);
  return drive ? int32_t(qvoFileOpPath(drive, QVO_FILE_OP_MAKE_DIR, working, 1)) : 1;
}

int32_t qvoFileDeleteDirectory(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive =
      driveFor(path, QVO_FILE_REQ_WRITE | QVO_FILE_REQ_DIRECTORY | QVO_FILE_REQ_NO_COPY, working);
  return drive ? int32_t(qvoFileOpPath(drive, QVO_FILE_OP_REMOVE_DIR, working, 1)) : 1;
}

int32_t qvoFileTruncate(const char* path, int32_t length) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_WRITE, working);
  if (!drive) return 1;
  // length is sign-extended through intptr_t so a negative length reaches the drive as negative;
  // the tests see a device error then.
  return int32_t(qvoFileOpsCall(drive, QVO_FILE_OP_TRUNCATE, reinterpret_cast<uintptr_t>(working),
                                uintptr_t(intptr_t(length)), 0, 0, 0, 1));
}

int64_t qvoFileGetLastWriteTime(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, QVO_FILE_REQ_ANY, working);
  // Any kind of entry is accepted, so directories have times too; the result is -1 when no drive
  // serves the path. Times are in milliseconds: 1700000000 s and 123000000 ns read as
  // 1700000000123.
  return drive ? qvoFileOpPath(drive, QVO_FILE_OP_WRITE_TIME, working, 0) : -1;
}

int32_t qvoFileRename(const char* oldPath, const char* newPath) {
  char from[QVO_FILE_RAW_PATH_SIZE];
  char to[QVO_FILE_RAW_PATH_SIZE];
  if (qvoFilePathCheck(oldPath, from, QVO_DEVICE_FILE) != 0 || qvoFilePathCheck(newPath, to, QVO_DEVICE_FILE) != 0)
    return 1;
  // Paths equal after checking, such as a.txt and A.TXT, succeed with nothing done.
  if (std::strcmp(from, to) == 0) return 0;
  // The shared buffer is released before each existence check, so bytes it holds reach the back
  // end first. The target must be neither a directory nor a file.
  qvoFileBufferRelease();
  if (isDirectoryQuietly(to) || qvoFileCheckExists(to)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_EXISTS, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  qvoFileBufferRelease();
  // The source must be a file; a directory source reports not found.
  if (isDirectoryQuietly(from) || !qvoFileCheckExists(from)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  qvoFileDrive* target =
      qvoFileFindDrive(to, QVO_FILE_REQ_WRITE | QVO_FILE_REQ_PARENT | QVO_FILE_REQ_NO_COPY, QVO_DEVICE_FILE);
  if (!target) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  qvoFileDrive* source = qvoFileFindDrive(from, 0, QVO_DEVICE_FILE);
  if (!source) return 1;
  if (source != target) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_ACCESS, QVO_SEVERITY_FAILURE, "Cannot rename across drives");
    return 1;
  }
  return int32_t(qvoFileOpsCall(source, QVO_FILE_OP_RENAME, reinterpret_cast<uintptr_t>(from),
                                reinterpret_cast<uintptr_t>(to), 0, 0, 0, 1));
}

int64_t qvoFileSizeOfPath(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  qvoFileDrive* drive = driveFor(path, 0, working);
  if (!drive) return -1;
  // A drive with a size op answers by path, and a negative answer records a device error.
  // Otherwise the file is opened read-only in binary, measured through its record and closed
  // again.
  if (drive->ops && drive->ops->ops[QVO_FILE_OP_SIZE]) {
    const int64_t size = qvoFileOpPath(drive, QVO_FILE_OP_SIZE, working, -1);
    if (size < 0) qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, nullptr);
    return size;
  }
  const qvoFile file = qvoFileOpen(path, "rb");
  if (!file) return -1;
  qvoFileRecord* record = qvoFileRecordOf(file);
  const int64_t size = qvoFileSizeRecord(record);
  qvoFileCloseRecord(record);
  return size;
}

int64_t qvoFileGetFileInt(const char* path, int32_t property) {
  if (!path) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return -1;
  }
  qvoFileBufferRelease();
  char working[QVO_FILE_RAW_PATH_SIZE];
  // Codes: 0 served as a file, 1 served as a directory, 2 served as a file but not by a host-only
  // request, 3 writable, 4 size, 5 write time, 6 free bytes, 8 total bytes. Any other code is a
  // parameter error returning -1.
  switch (property) {
    case 0:
      return driveFor(path, QVO_FILE_REQ_QUIET, working) ? 1 : 0;
    case 1:
      return driveFor(path, QVO_FILE_REQ_QUIET | QVO_FILE_REQ_DIRECTORY, working) ? 1 : 0;
    case 2:
      return driveFor(path, QVO_FILE_REQ_QUIET, working) &&
                     !driveFor(path, QVO_FILE_REQ_QUIET | QVO_FILE_REQ_HOST_ONLY, working)
                 ? 1
                 : 0;
    case 3:
      if (!driveFor(path, QVO_FILE_REQ_QUIET, working)) {
        qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
        return -1;
      }
      return driveFor(path, QVO_FILE_REQ_WRITE | QVO_FILE_REQ_QUIET, working) ? 1 : 0;
    case 4: {
      const int64_t size = qvoFileSizeOfPath(path);
      if (size < 0) qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
      return size;
    }
    case 5:
      return qvoFileGetLastWriteTime(path);
    case 6:
      return diskBytesOf(path, QVO_FILE_OP_FREE_BYTES);
    case 8:
      return diskBytesOf(path, QVO_FILE_OP_TOTAL_BYTES);
    default:
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return -1;
  }
}

char* qvoFileGetFileString(const char* path, int32_t property, char* out, int32_t size) {
  if (!path || !out || size <= 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "NULL ptr");
    return nullptr;
  }
  char working[QVO_FILE_RAW_PATH_SIZE];
  if (property == 7) {
    qvoFileDrive* drive = driveFor(path, 0, working);
    if (!drive) return nullptr;
    if (qvoFileDriveIsApplicationCode(drive)) return copyCut(out, "user", size);
    if (drive->index < QVO_FILE_DRIVE_USER_FIRST) return copyCut(out, drive->prefix, size);
    property = 9;
  }
  if (property != 9) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return nullptr;
  }
  if (qvoFilePathCheck(path, working, QVO_DEVICE_FILE) != 0) return nullptr;
  // A file lookup comes first, then a directory lookup; a path that is neither is reported as not
  // found.
  qvoFileDrive* drive = qvoFileFindDrive(working, QVO_FILE_REQ_QUIET, QVO_DEVICE_FILE);
  if (!drive) {
    qvoFileBufferRelease();
    if (!isDirectoryQuietly(working)) {
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
      return nullptr;
    }
    drive = qvoFileFindDrive(working, QVO_FILE_REQ_QUIET | QVO_FILE_REQ_DIRECTORY, QVO_DEVICE_FILE);
  }
  char hostPath[QVO_FILE_HOST_PATH_SIZE];
  char resolved[2 * QVO_FILE_HOST_PATH_SIZE];
  // Only host drives have a host path. It is resolved to its on-disk case, so ram.txt becomes
  // .../Ram.txt. The length check counts the NUL.
  if (!drive || !drive->ops || drive->ops->kind != QVO_FILE_SYS_HOST ||
      qvoFileHostPathOfDrive(drive, working, hostPath) != 0 ||
      qvoFileHostResolveCase_platform(hostPath, resolved, sizeof resolved) != 0 ||
      qvoStrLen(resolved) >= size_t(size)) {  // a host path cut to fit would name another file
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return nullptr;
  }
  return copyCut(out, resolved, size);
}

int32_t qvoFileGetInt(int32_t property) {
  switch (property) {
    case 1: {
      const char* folder = qvoFileDriveFolder(QVO_FILE_DRIVE_ROM);
      return folder && folder[0] ? 1 : 0;
    }
    case 2:
    case 3: {
      qvoFileBufferRelease();
      const int64_t bytes =
          diskBytesOf("ram://", property == 2 ? QVO_FILE_OP_TOTAL_BYTES : QVO_FILE_OP_FREE_BYTES);
      return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
    }
    default:
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return -1;
  }
}

// No device property can be set; every call records a parameter error.
int32_t qvoFileSetInt(int32_t, int32_t) {
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  return 1;
}

int64_t qvoFileGetFree(int32_t driveSlot) {
  // Returns 0 for a slot with no folder, no drive or an inactive drive. Otherwise the drive's free
  // bytes are asked for with its own prefix as the path.
  const char* folder = qvoFileDriveFolder(driveSlot);
  qvoFileDrive* drive = qvoFileDriveAt(driveSlot);
  if (!folder || !drive || !drive->active) return 0;
  return qvoFileOpPath(drive, QVO_FILE_OP_FREE_BYTES, drive->prefix, 0);
}
