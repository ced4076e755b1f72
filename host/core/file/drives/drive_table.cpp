// The drive table and its slots' life: install, remove, folders and mounts.
#include <cstdarg>
#include <cstring>

#include "host/core/file/drives/drive_state.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/system/state_blocks.h"
#include "host/core/util/qvo_string.h"

// Registered as state block 13 by qvoFileDriveStateInit and shared with the other drive files
// through drive_state.h.
qvoFileDriveState g_fileDrives;

namespace {

// The prefixes of the slots of fixed role; they stay in their slots while
// the slots are inactive.
constexpr const char* kFixedPrefixes[] = {"rom://", "ram://", "rst://", "raw://", "tmp://", "cache://"};
constexpr int kFixedSlotCount = 6;

bool validSlot(int slot) { return slot >= 0 && slot < QVO_FILE_DRIVE_COUNT; }

// Clears a slot; a slot of fixed role keeps its prefix, and every slot
// keeps its generation so that files of the old drive stay refused.
void clearSlot(int slot) {
  // Every field is zeroed except the generation, so handles that recorded the old generation still
  // fail to match when the slot is installed again.
  qvoFileDrive& drive = g_fileDrives.drives[slot];
  const uint32_t generation = drive.generation;
  std::memset(&drive, 0, sizeof drive);
  drive.generation = generation;
  if (slot < kFixedSlotCount) qvoStrLCopy(drive.prefix, kFixedPrefixes[slot], sizeof drive.prefix);
}

bool fitsPrefix(const char* prefix) {
  // A name followed by "://"; anything else would match paths it does not name.
  const size_t length = qvoStrNLen(prefix, QVO_FILE_PREFIX_SIZE);
  return length > 3 && length < size_t(QVO_FILE_PREFIX_SIZE) && qvoStrStr(prefix, "://") == prefix + length - 3;
}

// A folder that reaches 256 characters has no NUL inside the buffer and is refused.
bool fitsFolder(const char* folder) { return qvoStrNLen(folder, QVO_FILE_FOLDER_SIZE) < size_t(QVO_FILE_FOLDER_SIZE); }

}  // namespace

const char* qvoFileModeText(int32_t modeCode) {
  switch (modeCode) {
    case QVO_FILE_MODE_READ: return "rb";
    case QVO_FILE_MODE_WRITE: return "wb";
    case QVO_FILE_MODE_READ_UPDATE: return "r+b";
    case QVO_FILE_MODE_WRITE_UPDATE: return "w+b";
    case QVO_FILE_MODE_APPEND: return "ab";
    case QVO_FILE_MODE_APPEND_UPDATE: return "a+b";
    default: return "";
  }
}

void qvoFileDriveStateInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_FILE, &g_fileDrives, sizeof g_fileDrives);
  // The block is zeroed first, so every generation starts at 0 and only slots 0-5 get a prefix.
  for (int slot = 0; slot < QVO_FILE_DRIVE_COUNT; ++slot) clearSlot(slot);
}

void qvoFileDriveStateRelease() {
  qvoStateBlockRelease(QVO_STATE_BLOCK_FILE, &g_fileDrives, sizeof g_fileDrives);
}

qvoFileDrive* qvoFileDriveAt(int slot) { return validSlot(slot) ? &g_fileDrives.drives[slot] : nullptr; }
bool qvoFileUseCase() { return g_fileDrives.useCase != 0; }
const char* qvoFileDataSubfolder() { return g_fileDrives.dataSubfolder; }

int qvoFileDriveInstall(const qvoFileDrive& record, int slot) {
  qvoFileDrive& drive = g_fileDrives.drives[slot];
  if (drive.active) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, "drive already active: %d", slot);
    return 1;
  }
  // The new generation comes from the slot, not from the record, so installing a record copied
  // from the slot still raises it.
  const uint32_t generation = drive.generation + 1;
  drive = record;
  drive.index = slot;
  drive.generation = generation;
  drive.active = 1;
  return 0;
}

void qvoFileDriveActivate(int slot, bool writable) {
  qvoFileDrive record;
  // The slot's current prefix and folder are reused; the install's result is dropped.
  std::memcpy(&record, &g_fileDrives.drives[slot], sizeof record);
  record.ops = qvoFileHostOps_platform();
  record.readOnly = writable ? 0 : 1;
  qvoFileDriveInstall(record, slot);
}

int qvoFileDriveSetFolder(const char* prefix, const char* folder) {
  if (!prefix) return 1;
  int slot = 0;
  while (slot < kFixedSlotCount && qvoStrICompare(g_fileDrives.drives[slot].prefix, prefix) != 0) ++slot;
  if (slot == kFixedSlotCount) return 1;
  if (!folder) return qvoFileDriveRemove(slot);
  if (!fitsFolder(folder)) return 1;  // a folder cut to fit would be another folder
  qvoFileDrive& drive = g_fileDrives.drives[slot];
  // Copied aside first: the folder may be another slot's.
  char copy[QVO_FILE_FOLDER_SIZE];
  qvoStrLCopy(copy, folder, sizeof copy);
  qvoStrLCopy(drive.hostFolder, copy, sizeof drive.hostFolder);
  drive.ops = qvoFileHostOps_platform();
  drive.readOnly = slot == QVO_FILE_DRIVE_ROM ? 1 : 0;
  // The folder, ops and read-only flag are already written, so a refused call on an active slot
  // leaves the new folder in place.
  if (drive.active) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, "drive already active: %d", slot);
    return 1;
  }
  qvoFileDrive record;
  std::memcpy(&record, &drive, sizeof record);
  return qvoFileDriveInstall(record, slot);
}

int qvoFileDriveRemove(int slot) {
  if (!validSlot(slot) || !g_fileDrives.drives[slot].active) return 1;
  // Files are closed before the slot is cleared, while the drive is still active and can take
  // their last writes.
  qvoFileCloseFilesOnDrive(&g_fileDrives.drives[slot]);
  clearSlot(slot);
  return 0;
}

int qvoFileMountFolder(const char* folder, const char* prefix) {
  if (!folder || !prefix || !fitsPrefix(prefix) || !fitsFolder(folder)) return 1;
  for (int slot = QVO_FILE_DRIVE_EXTRA_FIRST; slot <= QVO_FILE_DRIVE_EXTRA_LAST; ++slot) {
    qvoFileDrive& drive = g_fileDrives.drives[slot];
    if (drive.active) continue;
    qvoStrLCopy(drive.prefix, prefix, sizeof drive.prefix);
    qvoStrLCopy(drive.hostFolder, folder, sizeof drive.hostFolder);
    // A missing folder returns 1 at the first free slot without trying others. The slot stays
    // inactive, keeping only the prefix and folder text.
    if (!qvoFileHostIsDirectory_platform(folder)) return 1;
    qvoFileDriveActivate(slot, true);
    return 0;
  }
  return 1;
}

int qvoFileUnmountFolder(const char* prefix) {
  if (!prefix) return 0;
  for (int slot = QVO_FILE_DRIVE_EXTRA_FIRST; slot <= QVO_FILE_DRIVE_EXTRA_LAST; ++slot) {
    qvoFileDrive& drive = g_fileDrives.drives[slot];
    // The comparison keeps case and also reaches inactive slots, so text left by a failed mount is
    // cleared too.
    if (std::strcmp(drive.prefix, prefix) != 0) continue;
    if (drive.active) qvoFileCloseFilesOnDrive(&drive);
    clearSlot(slot);
    return 0;
  }
  return 0;
}

void qvoFileDropUserDrives() {
  // The files still open on these drives stay open: their next use
  // reports the deleted drive.
  for (int slot = 0; slot < QVO_FILE_DRIVE_COUNT; ++slot) {
    const qvoFileDrive& drive = g_fileDrives.drives[slot];
    // Clearing keeps the generation, so files still open on the drive no longer match it.
    if (drive.active && qvoFileDriveIsApplicationCode(&drive)) clearSlot(slot);
  }
}

int qvoFileDriveOfPrefix(const char* path) {
  if (!path) return -1;
  for (int slot = 0; slot <= QVO_FILE_DRIVE_EXTRA_LAST; ++slot) {
    const qvoFileDrive& drive = g_fileDrives.drives[slot];
    if (!drive.active || !drive.prefix[0]) continue;
    if (qvoStrNICompare(drive.prefix, path, qvoStrLen(drive.prefix)) == 0) return slot;
  }
  return -1;
}

const char* qvoFileDriveFolder(int slot) {
  if (slot == QVO_FILE_DRIVE_RAW) return "";
  const qvoFileDrive* drive = qvoFileDriveAt(slot);
  if (!drive || !drive->active || !drive->ops || drive->ops->kind != QVO_FILE_SYS_HOST) return nullptr;
  return drive->hostFolder;
}

void qvoFileReportDeletedDrive() {
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_GENERIC, QVO_SEVERITY_CALLER,
                 "File system function invoked on deleted file system");
}

int64_t qvoFileOpsCall(qvoFileDrive* drive, int op, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                       uintptr_t a5, int64_t fallback) {
  // A handle to a removed or dropped drive records the deleted-drive error; a bad or absent
  // operation returns `fallback` silently.
  if (!drive || !drive->active) {
    qvoFileReportDeletedDrive();
    return fallback;
  }
  if (op < 0 || op >= QVO_FILE_OP_COUNT || !drive->ops || !drive->ops->ops[op]) return fallback;
  // Operations of application code wrap each of their callbacks in
  // qvoStackCallApp themselves; the host's part of them runs here.
  return drive->ops->ops[op](drive, a1, a2, a3, a4, a5);
}
