// Memory files: a caller's buffer read and written in place through the
// memory drive (slot 15). A memory file never grows beyond its buffer.
#include <algorithm>
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/system/subsystems.h"

namespace {

// The handle stored in a memory file's record is the address of its slot in g_fileApi.memoryFiles.
qvoFileMemoryFile* memoryOf(uintptr_t handle) { return reinterpret_cast<qvoFileMemoryFile*>(handle); }

// The search starts at nextMemoryFile and wraps, and the counter advances by one on each success.
// With 4 slots and the counter at 5, slot 1 is tried first. Returns nullptr when every slot is in
// use.
qvoFileMemoryFile* takeMemoryFile() {
  for (int i = 0; i < QVO_FILE_MEMORY_FILE_COUNT; ++i) {
    qvoFileMemoryFile& file = g_fileApi.memoryFiles[(g_fileApi.nextMemoryFile + i) % QVO_FILE_MEMORY_FILE_COUNT];
    if (file.inUse) continue;
    ++g_fileApi.nextMemoryFile;
    file.inUse = 1;
    return &file;
  }
  return nullptr;
}

int64_t memoryRead(qvoFileDrive*, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  qvoFileMemoryFile* file = memoryOf(handle);
  // Reads stop at the end of the buffer. With length 10, position 8 and count 5, 2 bytes are
  // copied; at or past the end the result is 0.
  const int32_t n = int32_t(std::min<int64_t>(int64_t(count), file->length - file->position));
  if (n <= 0) return 0;
  std::memcpy(reinterpret_cast<void*>(buffer), file->buffer + file->position, size_t(n));
  file->position += n;
  return n;
}

int64_t memoryWrite(qvoFileDrive*, uintptr_t buffer, uintptr_t count, uintptr_t handle, uintptr_t, uintptr_t) {
  qvoFileMemoryFile* file = memoryOf(handle);
  const int64_t n = int64_t(count);
  // Writes are all or nothing. A write that would pass the end copies nothing and returns 0, so
  // the file never grows.
  if (file->position + n > file->length) return 0;
  std::memcpy(file->buffer + file->position, reinterpret_cast<const void*>(buffer), size_t(n));
  file->position += int32_t(n);
  return n;
}

int64_t memorySeek(qvoFileDrive*, uintptr_t handle, uintptr_t offset, uintptr_t whence, uintptr_t, uintptr_t) {
  qvoFileMemoryFile* file = memoryOf(handle);
  const int64_t distance = int64_t(intptr_t(offset));
  // whence 0 is the start, 1 is the current position, and any other value is the end.
  const int64_t base = whence == 0 ? 0 : whence == 1 ? file->position : file->length;
  // The target is clamped to the buffer. With length 10 and position 4, offset -6 from the current
  // position gives 0, and any seek past the end lands on 10.
  file->position = int32_t(std::clamp<int64_t>(base + distance, 0, file->length));
  return file->position;
}

int64_t memoryClose(qvoFileDrive*, uintptr_t handle, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  *memoryOf(handle) = qvoFileMemoryFile{};
  return 0;
}

// Memory files are opened only through qvoFileOpenFromMemory, never by path.
const qvoFileSysOps kMemoryOps = {
    QVO_FILE_SYS_MEMORY,
    0,
    {nullptr, memoryRead, memorySeek, memoryClose, nullptr, nullptr, nullptr, memoryWrite},
};

}  // namespace

const qvoFileSysOps* qvoFileMemoryOps() { return &kMemoryOps; }

// A length of 0 is accepted and gives a file on which every read and every non-empty write returns
// 0.
qvoFile qvoFileOpenFromMemory(void* buffer, int32_t length) {
  if (!qvoSubsystemIsActive(QVO_SUBSYSTEM_FILE)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  if (!buffer) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Null buffer pointer.");
    return 0;
  }
  if (length < 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Negative buffer length.");
    return 0;
  }
  qvoFileRecord* record = qvoFileRecordTake();
  if (!record) return 0;
  // The record is taken first, so it is freed again when no memory file slot is free.
  qvoFileMemoryFile* memory = takeMemoryFile();
  if (!memory) {
    qvoFileRecordFree(record);
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_CALLER, "Out of memory files");
    return 0;
  }
  memory->buffer = static_cast<uint8_t*>(buffer);
  memory->length = length;
  memory->position = 0;
  qvoFileDrive* drive = qvoFileDriveAt(QVO_FILE_DRIVE_MEMORY);
  record->drive = drive;
  record->driveGeneration = drive->generation;
  record->handle = reinterpret_cast<uintptr_t>(memory);
  record->pushedBack = -1;
  // No mode code is set, so claimPath skips memory files when it checks for conflicts.
  record->flags |= QVO_FILE_FLAG_DIRECT;
  return qvoFileValueOf(record);
}
