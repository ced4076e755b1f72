// The file API of the system layer. Results: 0 success and 1 failure where
// not said otherwise; a failing call records its error on device FILE.
// Small reads and writes share one 512-byte buffer. A read that follows a
// write sees the written bytes; as with C streams, seek (or flush) between
// a read and a write that is meant to land at the position read.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"


qvoFile qvoFileOpen(const char* path, const char* mode);         // 0 on failure
qvoFile qvoFileOpenFromMemory(void* buffer, int32_t length);      // 0 on failure
int32_t qvoFileClose(qvoFile file);
int32_t qvoFileRead(void* buffer, int32_t elementSize, int32_t count, qvoFile file);   // whole elements read
int32_t qvoFileWrite(const void* buffer, int32_t elementSize, int32_t count, qvoFile file);
int32_t qvoFileGetChar(qvoFile file);                             // 0-255, or -1
int32_t qvoFilePutChar(int32_t character, qvoFile file);          // 0-255, or -1
char* qvoFileReadString(char* buffer, int32_t maxLength, qvoFile file);
int32_t qvoFileSeek(qvoFile file, int32_t offset, int32_t whence);
int32_t qvoFileTell(qvoFile file);                                // -1 on failure
uint8_t qvoFileEOF(qvoFile file);                                 // 1 at the end and for an invalid file
int32_t qvoFileFlush(qvoFile file);
int32_t qvoFileGetSize(qvoFile file);                             // -1 on failure

uint8_t qvoFileCheckExists(const char* path);                     // 1 for an existing file
int32_t qvoFileDelete(const char* path);
int32_t qvoFileRename(const char* oldPath, const char* newPath);
int32_t qvoFileMakeDirectory(const char* path);
int32_t qvoFileDeleteDirectory(const char* path);
int32_t qvoFileTruncate(const char* path, int32_t length);
int64_t qvoFileGetLastWriteTime(const char* path);                // ms since 1970 UTC, or -1

qvoFileList* qvoFileListDirectory(const char* path);              // null path: the drives
int32_t qvoFileListNext(qvoFileList* listing, char* out, int32_t size);  // 0 with a name, 1 when none is left
int32_t qvoFileListClose(qvoFileList* listing);

int64_t qvoFileGetFileInt(const char* path, int32_t property);
char* qvoFileGetFileString(const char* path, int32_t property, char* out, int32_t size);
int32_t qvoFileGetInt(int32_t property);
int32_t qvoFileSetInt(int32_t property, int32_t value);           // always 1
int64_t qvoFileGetFree(int32_t driveSlot);

int32_t qvoFileAddUserFileSys(const qvoFileUserFileSys* fileSystem);
int32_t qvoFileRemoveUserFileSys(const qvoFileUserFileSys* fileSystem);
