// Internals of the file API: the table of open files, the shared buffer,
// the listings and the memory files (state block 13 with the drives).
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/file/drives/drives.h"

constexpr int QVO_FILE_RECORD_COUNT = 32;
constexpr qvoFile QVO_FILE_FIRST = 1000;
constexpr qvoFile QVO_FILE_RESERVED = 1032;  // the reserved record's own value
constexpr int QVO_FILE_BUFFER_SIZE = 512;
constexpr int QVO_FILE_LISTING_COUNT = 4;
constexpr int QVO_FILE_LIST_NAME_SIZE = 128;
constexpr int QVO_FILE_MEMORY_FILE_COUNT = 33;

enum qvoFileRecordFlag : uint32_t {
  QVO_FILE_FLAG_TEXT = 0x10,      // the mode had no 'b'
  QVO_FILE_FLAG_EOF = 0x20,       // a read came up short
  QVO_FILE_FLAG_RESERVED = 0x40,  // the reserved record
  QVO_FILE_FLAG_DIRECT = 0x80,    // never uses the shared buffer
};

struct qvoFileRecord {
  uint32_t flags;
  uintptr_t handle;  // what the drive's open returned
  qvoFileDrive* drive;
  uint32_t driveGeneration;  // the drive the file was opened on
  int32_t pushedBack;        // text mode: a character read ahead, or -1
  uint8_t written;           // written since the last flush
  uint32_t pathHash;         // folded djb2 of the cleaned path
  int32_t modeCode;          // 0 for memory files, which claim no path
};

struct qvoFileSharedBuffer {
  qvoFileRecord* owner;
  int32_t cursor;  // read or write position in the buffer
  int32_t used;    // bytes that hold data
  int32_t filled;  // bytes of the last fill: the back end is at start + filled
  uint8_t dirty;
  uint8_t data[QVO_FILE_BUFFER_SIZE];
};

// A directory listing: sorted names, each with its NUL, and one more NUL.
struct qvoFileList {
  uint8_t inUse;
  char* block;
  const char* cursor;
};

struct qvoFileMemoryFile {
  uint8_t inUse;
  uint8_t* buffer;
  int32_t length;
  int32_t position;
};

struct qvoFileApiState {
  qvoFileRecord records[QVO_FILE_RECORD_COUNT];
  uint8_t recordInUse[QVO_FILE_RECORD_COUNT];  // qvoSlotState
  uint32_t nextRecord;
  qvoFileRecord reserved;
  uint8_t reservedInUse;
  qvoFileSharedBuffer buffer;
  qvoFileList listings[QVO_FILE_LISTING_COUNT];
  uint32_t nextListing;
  qvoFileMemoryFile memoryFiles[QVO_FILE_MEMORY_FILE_COUNT];
  uint32_t nextMemoryFile;
};

extern qvoFileApiState g_fileApi;

// ---- life ----------------------------------------------------------------------------
void qvoFileApiReset();
// Closes every file and listing and clears the tables.
void qvoFileCloseAll();
// Writes back, closes and frees every file open on the drive.
void qvoFileCloseFilesOnDrive(const qvoFileDrive* drive);
const qvoFileSysOps* qvoFileMemoryOps();

// ---- records ---------------------------------------------------------------------------
// The record of a value; records "Invalid qvoFile descriptor" for others.
qvoFileRecord* qvoFileRecordOf(qvoFile file);
qvoFileRecord* qvoFileRecordTake();  // records "Out of qvoFile handles" when none is free
void qvoFileRecordFree(qvoFileRecord* record);
qvoFile qvoFileValueOf(const qvoFileRecord* record);
int qvoFileParseMode(const char* mode, int32_t* code, bool* binary, bool* hostOnly);  // 0 or 1
qvoFile qvoFileOpenPath(const char* path, const char* mode);
int qvoFileCloseRecord(qvoFileRecord* record);

// An operation of the record's drive; a drive removed since the open
// reports the deleted drive.
int64_t qvoFileRecordOp(qvoFileRecord* record, int op, uintptr_t a1, uintptr_t a2, uintptr_t a3, int64_t fallback);
bool qvoFileRecordReadOnly(const qvoFileRecord* record);

// ---- the shared buffer and positions -----------------------------------------------------
// Both false when written bytes did not all reach the back end (or, for the
// flush, were not made durable by it).
bool qvoFileBufferRelease();
int32_t qvoFileBufferedRead(void* destination, int32_t count, qvoFileRecord* record);
int32_t qvoFileBufferedWrite(qvoFileRecord* record, const void* source, int32_t count);
bool qvoFileFlushRecord(qvoFileRecord* record);
int qvoFileSeekRecord(qvoFileRecord* record, int32_t offset, int32_t whence);  // 0 or 1
int64_t qvoFileTellRecord(qvoFileRecord* record);
int64_t qvoFileSizeRecord(qvoFileRecord* record);
bool qvoFileReportEOF(qvoFileRecord* record);
int32_t qvoFileGetCharText(qvoFileRecord* record);

int64_t qvoFileSizeOfPath(const char* path);
