// The drive table: 16 slots with fixed roles, each pointing at the
// operation table of its kind (host folders, an application's file system,
// memory buffers). Every file the host touches is reached through a slot,
// and every operation through qvoFileOpsCall.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

constexpr int QVO_FILE_DRIVE_COUNT = 16;
constexpr int QVO_FILE_PREFIX_SIZE = 16;     // 15 characters and a NUL
constexpr int QVO_FILE_FOLDER_SIZE = 256;    // 255 characters and a NUL
constexpr int QVO_FILE_PATH_SIZE = 128;      // a path of the file system, prefix included
constexpr int QVO_FILE_RAW_PATH_SIZE = 256;  // a path that begins with "raw://"
constexpr int QVO_FILE_HOST_PATH_SIZE = 256;

// Slots of fixed role.
enum qvoFileDriveSlot : int32_t {
  QVO_FILE_DRIVE_ROM = 0,
  QVO_FILE_DRIVE_RAM = 1,
  QVO_FILE_DRIVE_RST = 2,
  QVO_FILE_DRIVE_RAW = 3,
  QVO_FILE_DRIVE_TMP = 4,
  QVO_FILE_DRIVE_CACHE = 5,
  QVO_FILE_DRIVE_EXTRA_FIRST = 6,
  QVO_FILE_DRIVE_EXTRA_LAST = 10,
  QVO_FILE_DRIVE_USER_FIRST = 11,
  QVO_FILE_DRIVE_USER_LAST = 14,
  QVO_FILE_DRIVE_MEMORY = 15,
};

enum qvoFileSysKind : int32_t {
  QVO_FILE_SYS_HOST = 0,
  QVO_FILE_SYS_USER = 1,
  QVO_FILE_SYS_MEMORY = 3,
};

// The operations of a drive kind, in table order. Each receives the drive
// first and up to five argument words:
enum qvoFileOp : int {
  QVO_FILE_OP_OPEN,          // path, mode text, mode code -> handle or 0
  QVO_FILE_OP_READ,          // buffer, count, handle -> bytes read
  QVO_FILE_OP_SEEK,          // handle, offset, whence -> new position or -1
  QVO_FILE_OP_CLOSE,         // handle
  QVO_FILE_OP_LIST_OPEN,     // directory path -> listing or 0
  QVO_FILE_OP_LIST_NEXT,     // listing, out, size -> 0 with a name, else nonzero
  QVO_FILE_OP_LIST_CLOSE,    // listing
  QVO_FILE_OP_WRITE,         // buffer, count, handle -> bytes written
  QVO_FILE_OP_DELETE,        // path -> 0 done
  QVO_FILE_OP_MAKE_DIR,      // path -> 0 done
  QVO_FILE_OP_REMOVE_DIR,    // path -> 0 done
  QVO_FILE_OP_IS_DIR,        // path -> nonzero for an existing directory
  QVO_FILE_OP_TRUNCATE,      // path, length -> 0 done
  QVO_FILE_OP_WRITE_TIME,    // path -> ms since 1970 UTC, -1 unknown
  QVO_FILE_OP_EXISTS,        // path -> nonzero for an existing file
  QVO_FILE_OP_FLUSH,         // handle -> 0 done
  QVO_FILE_OP_RENAME,        // old path, new path -> 0 done
  QVO_FILE_OP_SIZE,          // path -> bytes, -1 unknown
  QVO_FILE_OP_FREE_BYTES,    // path -> bytes
  QVO_FILE_OP_TOTAL_BYTES,   // path -> bytes
  QVO_FILE_OP_COUNT
};

struct qvoFileDrive;
using qvoFileOpFn = int64_t (*)(qvoFileDrive* drive, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                                uintptr_t a5);

struct qvoFileSysOps {
  int32_t kind;             // qvoFileSysKind
  uint8_t applicationCode;  // the operations call into application code
  qvoFileOpFn ops[QVO_FILE_OP_COUNT];  // null: absent
};

struct qvoFileDrive {
  uint8_t active;
  uint8_t readOnly;  // writes, deletes and directory changes are refused
  int32_t index;
  const qvoFileSysOps* ops;
  // Raised by every install: a file opened on an earlier drive of the slot
  // is not served by a later one.
  uint32_t generation;
  char prefix[QVO_FILE_PREFIX_SIZE];  // "ram://"; empty for user and memory drives
  union {
    char hostFolder[QVO_FILE_FOLDER_SIZE];
    qvoFileUserFileSys userFileSys;  // a user file system's copied table
  };
};

// Request bits of qvoFileFindDrive.
enum qvoFileRequest : uint32_t {
  QVO_FILE_REQ_WRITE = 0x1,       // the drive must accept writes; bare paths go to ram://
  QVO_FILE_REQ_HOST_ONLY = 0x2,   // skip drives of application code
  QVO_FILE_REQ_PARENT = 0x4,      // test the path's directory instead of the path
  QVO_FILE_REQ_DIRECTORY = 0x10,  // the path must be a directory
  QVO_FILE_REQ_ANY = 0x20,        // a directory or a file
  QVO_FILE_REQ_QUIET = 0x100,     // record no error when nothing serves the request
  QVO_FILE_REQ_NO_COPY = 0x200,   // no copy into ram:// before a write
};

// Mode codes of an open (the file API parses mode strings into them).
enum qvoFileModeCode : int32_t {
  QVO_FILE_MODE_READ = 9,
  QVO_FILE_MODE_WRITE = 20,
  QVO_FILE_MODE_READ_UPDATE = 25,
  QVO_FILE_MODE_WRITE_UPDATE = 28,
  QVO_FILE_MODE_APPEND = 50,
  QVO_FILE_MODE_APPEND_UPDATE = 58,
};
constexpr int32_t QVO_FILE_MODE_MUST_EXIST = 0x1;
constexpr int32_t QVO_FILE_MODE_WRITES = 0x10;
// "rb", "wb", "r+b", "w+b", "ab", "a+b"; "" for any other code.
const char* qvoFileModeText(int32_t modeCode);

// ---- the table ------------------------------------------------------------------
qvoFileDrive* qvoFileDriveAt(int slot);  // null outside 0-15
bool qvoFileUseCase();                   // FileUseCase: keep the case of paths
const char* qvoFileDataSubfolder();

int qvoFileDriveInstall(const qvoFileDrive& record, int slot);  // 0, or 1 when the slot is active
void qvoFileDriveActivate(int slot, bool writable);
int qvoFileDriveSetFolder(const char* prefix, const char* folder);  // folder null: remove
int qvoFileDriveRemove(int slot);                                    // 1 when inactive
int qvoFileMountFolder(const char* folder, const char* prefix);      // 0 mounted, 1 not
int qvoFileUnmountFolder(const char* prefix);                        // always 0
void qvoFileDropUserDrives();

int qvoFileDriveOfPrefix(const char* path);      // slot 0-10 or -1
const char* qvoFileDriveFolder(int slot);        // "" for raw://, null without a folder

// The one way operations are called. A drive that is no longer active
// records the deleted-drive error; an absent operation gives `fallback`.
int64_t qvoFileOpsCall(qvoFileDrive* drive, int op, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                       uintptr_t a5, int64_t fallback);
void qvoFileReportDeletedDrive();

// Typed forms of the path operations.
inline int64_t qvoFileOpPath(qvoFileDrive* drive, int op, const char* path, int64_t fallback) {
  return qvoFileOpsCall(drive, op, reinterpret_cast<uintptr_t>(path), 0, 0, 0, 0, fallback);
}
inline bool qvoFileOpIsDirectory(qvoFileDrive* drive, const char* path) {
  return qvoFileOpPath(drive, QVO_FILE_OP_IS_DIR, path, 0) != 0;
}
inline bool qvoFileOpExists(qvoFileDrive* drive, const char* path) {
  return qvoFileOpPath(drive, QVO_FILE_OP_EXISTS, path, 0) != 0;
}
inline bool qvoFileDriveIsApplicationCode(const qvoFileDrive* drive) {
  return drive->ops && drive->ops->applicationCode;
}

// ---- path rules -------------------------------------------------------------------
// 0 accepted, 1 refused (errors on `device`); `out` (QVO_FILE_RAW_PATH_SIZE
// bytes) receives the checked and cleaned path.
int qvoFilePathCheck(const char* path, char* out, int32_t device);
void qvoFilePathClean(char* path);
int qvoFileBuildHostPath(char* out, const char* path, int slot, size_t outSize, int32_t device);
int qvoFileHostPathOfDrive(const qvoFileDrive* drive, const char* path, char* out);  // out: 256 bytes

// ---- resolution ---------------------------------------------------------------------
qvoFileDrive* qvoFileFindDrive(const char* path, uint32_t request, int32_t device);
// The host path of a file handed to an OS service by name, as stored on disk.
int qvoFileResolveHostPath(char* out, const char* path, int32_t modeCode, size_t outSize, int32_t device);
int64_t qvoFileMakeDirChain(const char* path, qvoFileDrive* drive);
void qvoFileCopyToRam(const char* path);

// ---- start and stop -----------------------------------------------------------------
// The File subsystem's start (0 or 1) and stop, and the boot's steps that
// set up the drives (each 0 or 1).
int qvoFileInit();
int qvoFileTerminate();
int qvoLoaderSetRamFolder();  // "ram://" at the current folder
int qvoFileSetDataSubfolder(const char* folder);
int qvoFileSetupTempDrive();
int qvoFileConfigureDrives();
int qvoFileDropUserFileSystems();
