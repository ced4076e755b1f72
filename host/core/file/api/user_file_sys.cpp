// File systems of the application (the game mounts its archives this way):
// a copied table of callbacks in a drive slot of 11-14. Every callback is
// application code and runs through qvoStackCallApp.
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/thread/stack/stack_call_app.h"

namespace {

// Each callback is passed to qvoStackCallApp as an untyped pointer with up to four word-sized
// arguments; unused arguments are passed as 0.
template <typename Callback>
uint64_t callApp(Callback callback, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0, uintptr_t a4 = 0) {
  return qvoStackCallApp(reinterpret_cast<const void*>(callback), a1, a2, a3, a4);
}

// Callbacks that answer a 32-bit value leave the upper half of the result
// register undefined.
template <typename Callback>
int32_t callApp32(Callback callback, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0, uintptr_t a4 = 0) {
  // Converting to unsigned 32 bits and then to signed keeps only the low half. A callback
  // returning -1 therefore gives -1 whatever the upper bits hold.
  return int32_t(uint32_t(callApp(callback, a1, a2, a3, a4)));
}

uintptr_t word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
// The value is sign-extended, so an offset of -2 reaches the callback as a negative 32-bit value.
uintptr_t word(int32_t value) { return uintptr_t(intptr_t(value)); }

const qvoFileUserFileSys& tableOf(const qvoFileDrive* drive) { return drive->userFileSys; }

// The value the application returns becomes the record's handle, and 0 means the open failed.
int64_t userOpen(qvoFileDrive* drive, uintptr_t path, uintptr_t modeText, uintptr_t, uintptr_t, uintptr_t) {
  return int64_t(callApp(tableOf(drive).open, path, modeText));
}

int64_t userRead(qvoFileDrive* drive, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  // Passing size 1 with the requested count turns the callback's item count into a byte count.
  return callApp32(tableOf(drive).read, buffer, 1, count, handle);
}

int64_t userSeek(qvoFileDrive* drive, uintptr_t handle, uintptr_t offset, uintptr_t whence, uintptr_t, uintptr_t) {
  const qvoFileUserFileSys& fs = tableOf(drive);
  // The offset is narrowed to 32 bits. A non-zero seek result gives -1; otherwise the result is
  // the new position read back through tell.
  if (callApp32(fs.seek, handle, word(int32_t(intptr_t(offset))), whence) != 0) return -1;
  return callApp32(fs.tell, handle);
}

int64_t userClose(qvoFileDrive* drive, uintptr_t handle, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  callApp(tableOf(drive).close, handle);
  return 0;
}

int64_t userListOpen(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return int64_t(callApp(tableOf(drive).listOpen, path));
}

int64_t userListNext(qvoFileDrive* drive, uintptr_t listing, uintptr_t out, uintptr_t size, uintptr_t, uintptr_t) {
  return callApp32(tableOf(drive).listNext, listing, out, size);
}

int64_t userListClose(qvoFileDrive* drive, uintptr_t listing, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  callApp(tableOf(drive).listClose, listing);
  return 0;
}

int64_t userWrite(qvoFileDrive* drive, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  // Without a write callback nothing is written, and 0 bytes are reported.
  if (!tableOf(drive).write) return 0;
  return callApp32(tableOf(drive).write, buffer, 1, count, handle);
}

int64_t userDelete(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  // Without a remove callback the delete returns 1, the same as a failed callback.
  if (!tableOf(drive).remove) return 1;
  return callApp32(tableOf(drive).remove, path);
}

// A directory is a path whose listing yields at least one name.
int64_t userIsDir(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  const qvoFileUserFileSys& fs = tableOf(drive);
  // An empty folder therefore counts as not a directory. listNext returns 0 when it yields a name,
  // and the listing is closed whether or not a name came.
  const uintptr_t listing = uintptr_t(callApp(fs.listOpen, path));
  if (!listing) return 0;
  char name[QVO_FILE_LIST_NAME_SIZE];
  const bool named = callApp32(fs.listNext, listing, word(name), word(int32_t(sizeof name))) == 0;
  callApp(fs.listClose, listing);
  return named ? 1 : 0;
}

int64_t userExists(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  const qvoFileUserFileSys& fs = tableOf(drive);
  // A path exists when an open for binary reading succeeds; the handle is closed at once.
  const uintptr_t handle = uintptr_t(callApp(fs.open, path, word("rb")));
  if (!handle) return 0;
  callApp(fs.close, handle);
  return 1;
}

int64_t userSize(qvoFileDrive* drive, uintptr_t path, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  const qvoFileUserFileSys& fs = tableOf(drive);
  const uintptr_t handle = uintptr_t(callApp(fs.open, path, word("rb")));
  if (!handle) return -1;
  int64_t size = -1;
  // The size is found by seeking to the end (whence 2) and then calling tell. It is -1 if the open
  // or the seek fails, and the handle is closed in either case.
  if (callApp32(fs.seek, handle, 0, 2) == 0) size = callApp32(fs.tell, handle);
  callApp(fs.close, handle);
  return size;
}

// Ops with no callback behind them are nullptr.
const qvoFileSysOps kUserOps = {
    QVO_FILE_SYS_USER,
    1,
    {userOpen, userRead, userSeek, userClose, userListOpen, userListNext, userListClose, userWrite, userDelete,
     nullptr, nullptr, userIsDir, nullptr, nullptr, userExists, nullptr, nullptr, userSize},
};

// write and remove may be absent, which makes the drive read-only. eof is required even though
// nothing in this file calls it.
bool hasRequiredCallbacks(const qvoFileUserFileSys* fs) {
  return fs && fs->open && fs->read && fs->eof && fs->seek && fs->tell && fs->close && fs->listOpen &&
         fs->listNext && fs->listClose;
}

}  // namespace

int32_t qvoFileAddUserFileSys(const qvoFileUserFileSys* fileSystem) {
  if (!hasRequiredCallbacks(fileSystem)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // The first inactive slot in the user range is taken, so a slot freed by removal is reused
  // before later ones.
  for (int slot = QVO_FILE_DRIVE_USER_FIRST; slot <= QVO_FILE_DRIVE_USER_LAST; ++slot) {
    if (qvoFileDriveAt(slot)->active) continue;
    qvoFileDrive record{};
    record.ops = &kUserOps;
    record.readOnly = fileSystem->write ? 0 : 1;
    // The table is copied into the drive, so the caller's struct may change afterwards. Removal
    // compares against this copy.
    std::memcpy(&record.userFileSys, fileSystem, sizeof record.userFileSys);
    return qvoFileDriveInstall(record, slot);
  }
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, nullptr);
  return 1;
}

int32_t qvoFileRemoveUserFileSys(const qvoFileUserFileSys* fileSystem) {
  // Only open is checked here, because removal matches whole tables.
  if (!fileSystem || !fileSystem->open) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  for (int slot = 0; slot < QVO_FILE_DRIVE_COUNT; ++slot) {
    const qvoFileDrive* drive = qvoFileDriveAt(slot);
    if (!drive->active || !qvoFileDriveIsApplicationCode(drive)) continue;
    // The match is byte for byte over the whole table. The caller must pass a table equal to the
    // one that was added, not merely one with the same open callback.
    if (std::memcmp(&drive->userFileSys, fileSystem, sizeof drive->userFileSys) != 0) continue;
    return qvoFileDriveRemove(slot);
  }
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, "User callback not found for removal.");
  return 1;
}
