// The table of open files: descriptors, mode strings, open and close.
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/core/util/descriptor_table.h"
#include "host/core/util/qvo_string.h"

// State shared by every function here: the numbered records with their in-use slots, the single
// reserved record, the shared buffer's owner, the listings and the memory files. qvoFileApiReset
// zeroes all of it.
qvoFileApiState g_fileApi;

namespace {

// The reserved record lives outside the records array, so it is told apart by its address rather
// than by an index.
bool isReserved(const qvoFileRecord* record) { return record == &g_fileApi.reserved; }

// Every open record, the reserved one included.
template <typename Visit>
void forEachOpenRecord(Visit visit) {
  // Table records are visited first, then the reserved one. A visitor may free the record it is
  // given, because each in-use flag is read before its visit.
  for (int i = 0; i < QVO_FILE_RECORD_COUNT; ++i)
    if (g_fileApi.recordInUse[i]) visit(&g_fileApi.records[i]);
  if (g_fileApi.reservedInUse) visit(&g_fileApi.reserved);
}

// A null drive, an inactive drive, or a drive whose generation no longer matches the one saved at
// open all fail this check. The test file shows that a record opened before its slot was reused is
// refused even after the slot is active again.
bool driveStillServes(const qvoFileRecord* record) {
  return record->drive && record->drive->active && record->drive->generation == record->driveGeneration;
}

// A file open for writing cannot be opened again, and a file open for
// reading cannot be opened for writing; reads may share a file.
bool claimPath(qvoFileRecord* record, const char* cleaned, int32_t modeCode, const char* pathAsGiven) {
  // Paths are compared only through this case-folded hash, so two names that differ only in case
  // claim the same entry.
  const uint32_t hash = qvoHashNameFolded(cleaned);
  bool conflict = false;
  forEachOpenRecord([&](const qvoFileRecord* other) {
    // The record itself is skipped, and so is any record with no mode code, such as a memory file,
    // which is opened without a mode.
    if (other == record || other->modeCode == 0 || other->pathHash != hash) return;
    // One writing side is enough to conflict. Read beside read passes; read beside any writing
    // mode fails.
    if ((modeCode | other->modeCode) & QVO_FILE_MODE_WRITES) conflict = true;
  });
  if (conflict) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_ACCESS, QVO_SEVERITY_FAILURE, "file %s is already open", pathAsGiven);
    return false;
  }
  // The hash and mode are stored only on success, so a refused record carries no claim when the
  // caller frees it.
  record->pathHash = hash;
  record->modeCode = modeCode;
  return true;
}

}  // namespace

void qvoFileApiReset() { std::memset(&g_fileApi, 0, sizeof g_fileApi); }

// The reserved descriptor matches only while that record is in use. Any other value must name an
// in-use table slot; otherwise an invalid-descriptor error is recorded and nullptr is returned.
qvoFileRecord* qvoFileRecordOf(qvoFile file) {
  if (file == QVO_FILE_RESERVED && g_fileApi.reservedInUse) return &g_fileApi.reserved;
  const int index = qvoSlotOfDescriptor(file, QVO_FILE_FIRST, g_fileApi.recordInUse, QVO_FILE_RECORD_COUNT);
  if (index >= 0) return &g_fileApi.records[index];
  qvoErrorRecordInvalidDescriptor(QVO_DEVICE_FILE, "qvoFile", file);
  return nullptr;
}

// This is the inverse of qvoFileRecordOf: records[3] gives QVO_FILE_FIRST + 3, and the reserved
// record gives QVO_FILE_RESERVED.
qvoFile qvoFileValueOf(const qvoFileRecord* record) {
  return isReserved(record) ? QVO_FILE_RESERVED : QVO_FILE_FIRST + qvoFile(record - g_fileApi.records);
}

qvoFileRecord* qvoFileRecordTake() {
  // The host's own nested calls (errors suspended) may open one file
  // beyond the table, so a game that holds every handle cannot starve them.
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  // Only one nested open can hold the reserved record. A second nested open while it is held falls
  // through to the table like any other call.
  if (state && state->internalCallDepth > 0 && !g_fileApi.reservedInUse) {
    std::memset(&g_fileApi.reserved, 0, sizeof g_fileApi.reserved);
    g_fileApi.reserved.flags = QVO_FILE_FLAG_RESERVED;
    g_fileApi.reservedInUse = 1;
    return &g_fileApi.reserved;
  }
  // The slot is zeroed when it is taken, so callers start from an empty record and set the handle,
  // drive and flags themselves.
  const int index = qvoSlotAllocate(g_fileApi.recordInUse, QVO_FILE_RECORD_COUNT, &g_fileApi.nextRecord);
  if (index >= 0) {
    std::memset(&g_fileApi.records[index], 0, sizeof g_fileApi.records[index]);
    return &g_fileApi.records[index];
  }
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_CALLER, "Out of qvoFile handles");
  return nullptr;
}

// The slot is released before the record is cleared, so the pointer must not be used after this
// call. Every failed open path frees its record here.
void qvoFileRecordFree(qvoFileRecord* record) {
  // The reserved record is cleared too, so that it serves again.
  if (isReserved(record))
    g_fileApi.reservedInUse = 0;
  else
    g_fileApi.recordInUse[record - g_fileApi.records] = QVO_SLOT_FREE;
  std::memset(record, 0, sizeof *record);
}

// Each drive call on an open record passes through this check, so a stale record never reaches a
// removed or reused drive. In that case the caller gets fallback, after the deleted-drive report.
int64_t qvoFileRecordOp(qvoFileRecord* record, int op, uintptr_t a1, uintptr_t a2, uintptr_t a3, int64_t fallback) {
  if (!driveStillServes(record)) {
    qvoFileReportDeletedDrive();
    return fallback;
  }
  return qvoFileOpsCall(record->drive, op, a1, a2, a3, 0, 0, fallback);
}

// Returns false for a stale record as well as for a record on a writable drive.
bool qvoFileRecordReadOnly(const qvoFileRecord* record) { return driveStillServes(record) && record->drive->readOnly; }

// Returns 0 on success, or 1 after recording an invalid-mode error. code is written only when a
// base mode matches.
int qvoFileParseMode(const char* mode, int32_t* code, bool* binary, bool* hostOnly) {
  char text[10];
  size_t length = 0;
  for (const char* p = mode; *p && length < sizeof text - 1; ++p)
    if (*p != 'M' && *p != 'V' && *p != 'C' && *p != 'R') text[length++] = *p;
  text[length] = '\0';
  *binary = false;
  *hostOnly = false;
  // A modifier in second place is removed before matching, so "rb+" becomes "r+" with binary set.
  // The memmove copies length-1 bytes, which carries the terminator along.
  if (text[0] && (text[1] == 'U' || text[1] == 'b' || text[1] == 't')) {
    *hostOnly = text[1] == 'U';
    *binary = text[1] == 'b';
    std::memmove(text + 1, text + 2, length - 1);
  }
  struct BaseMode {
    const char* text;
    int32_t code;
  };
  // Two-character modes must come before their one-character prefixes because matching is by
  // prefix. If "r" came first, it would match "r+" and leave "+" as trailing text.
  static constexpr BaseMode kBaseModes[] = {
      {"r+", QVO_FILE_MODE_READ_UPDATE}, {"w+", QVO_FILE_MODE_WRITE_UPDATE}, {"a+", QVO_FILE_MODE_APPEND_UPDATE},
      {"r", QVO_FILE_MODE_READ},         {"w", QVO_FILE_MODE_WRITE},         {"a", QVO_FILE_MODE_APPEND},
  };
  const char* rest = nullptr;
  for (const BaseMode& base : kBaseModes) {
    const size_t baseLength = std::strlen(base.text);
    if (std::strncmp(text, base.text, baseLength) != 0) continue;
    *code = base.code;
    rest = text + baseLength;
    break;
  }
  // After the base mode, at most one b or t and then at most one U are accepted, in that order.
  // "r+Ub" therefore fails.
  if (rest && (*rest == 'b' || *rest == 't')) {
    if (*rest == 'b') *binary = true;
    ++rest;
  }
  if (rest && *rest == 'U') {
    *hostOnly = true;
    ++rest;
  }
  // The mode is rejected when no base mode matched or when anything is left over, as in "wx".
  if (!rest || *rest) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_INVALID_MODE, QVO_SEVERITY_CALLER, "Mode \"%s\" is invalid", mode);
    return 1;
  }
  return 0;
}

// The record is taken before the mode is parsed and freed on every later failure. The path is
// claimed only after a drive is found, so a refused open leaves neither a slot nor a claim behind.
qvoFile qvoFileOpenPath(const char* path, const char* mode) {
  if (!qvoSubsystemIsActive(QVO_SUBSYSTEM_FILE)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  if (!mode) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "NULL paramater");
    return 0;
  }
  char working[QVO_FILE_RAW_PATH_SIZE];
  if (qvoFilePathCheck(path, working, QVO_DEVICE_FILE) != 0) return 0;
  qvoFileRecord* record = qvoFileRecordTake();
  if (!record) return 0;
  // The handle stays 0 until the drive's open callback returns a non-zero one.
  record->handle = 0;
  record->pushedBack = -1;

  int32_t code = 0;
  bool binary = false;
  bool hostOnly = false;
  if (qvoFileParseMode(mode, &code, &binary, &hostOnly) != 0) {
    qvoFileRecordFree(record);
    return 0;
  }
  if (!binary) record->flags |= QVO_FILE_FLAG_TEXT;

  uint32_t request = 0;
  // Every mode except plain read requests a writable drive. The parent request is added for any
  // mode whose code lacks the must-exist bit.
  if (code != QVO_FILE_MODE_READ) request |= QVO_FILE_REQ_WRITE;
  if (!(code & QVO_FILE_MODE_MUST_EXIST)) request |= QVO_FILE_REQ_PARENT;
  if (hostOnly) request |= QVO_FILE_REQ_HOST_ONLY;
  qvoFileDrive* drive = qvoFileFindDrive(working, request, QVO_DEVICE_FILE);
  if (!drive) {
    qvoFileRecordFree(record);
    return 0;
  }
  record->drive = drive;
  record->driveGeneration = drive->generation;
  // The test file shows that writes on drives with the direct flag reach the callbacks at once,
  // without buffering.
  if (qvoFileDriveIsApplicationCode(drive)) record->flags |= QVO_FILE_FLAG_DIRECT;

  if (!claimPath(record, working, code, path)) {
    qvoFileRecordFree(record);
    return 0;
  }
  // The drive receives the cleaned path and the canonical text for the code, not the caller's
  // strings. Letters removed by parsing, such as U, therefore never reach it.
  record->handle = uintptr_t(qvoFileOpsCall(drive, QVO_FILE_OP_OPEN, reinterpret_cast<uintptr_t>(working),
                                            reinterpret_cast<uintptr_t>(qvoFileModeText(code)), uintptr_t(code), 0,
                                            0, 0));
  if (!record->handle) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, "OS failure opening %s", path);
    qvoFileRecordFree(record);
    return 0;
  }
  // The descriptor is derived from the record's position, so it names this record until close
  // frees the slot.
  return qvoFileValueOf(record);
}

qvoFile qvoFileOpen(const char* path, const char* mode) { return qvoFileOpenPath(path, mode); }

// Always returns 0. On a stale drive the close callback is skipped, but the record is still freed.
// The shared buffer is released first if this record owns it.
int qvoFileCloseRecord(qvoFileRecord* record) {
  if (g_fileApi.buffer.owner == record) qvoFileBufferRelease();
  qvoFileRecordOp(record, QVO_FILE_OP_CLOSE, record->handle, 0, 0, 0);
  qvoFileRecordFree(record);
  return 0;
}

// Returns 1 for a descriptor that names no open record, including one that has already been
// closed.
int32_t qvoFileClose(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  return record ? qvoFileCloseRecord(record) : 1;
}

// Only records still matched to this drive's generation are closed. Records left stale by an
// earlier removal or drop stay open.
void qvoFileCloseFilesOnDrive(const qvoFileDrive* drive) {
  forEachOpenRecord([&](qvoFileRecord* record) {
    if (record->drive == drive && driveStillServes(record)) qvoFileCloseRecord(record);
  });
}

// Records are closed before the listing blocks are freed and the state is zeroed, so nothing is
// closed twice.
void qvoFileCloseAll() {
  forEachOpenRecord([](qvoFileRecord* record) { qvoFileCloseRecord(record); });
  for (qvoFileList& listing : g_fileApi.listings)
    if (listing.inUse) qvoFreeOS(listing.block);
  qvoFileApiReset();
}
