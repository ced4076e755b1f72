// Helpers shared by the dz files, and the reset the tests use between
// host runs.
#pragma once

#include <cstdint>

// The dz file system's callbacks, as the host calls them.
void* QkDzFsOpen(const char* path, const char* mode);
int32_t QkDzFsRead(void* buffer, int32_t size, int32_t count, void* handle);
int32_t QkDzFsIsEnd(void* handle);
int32_t QkDzFsSeek(void* handle, int32_t offset, int32_t whence);
int32_t QkDzFsTell(void* handle);
int32_t QkDzFsClose(void* handle);
void* QkDzFsListOpen(const char* path);
int32_t QkDzFsListNext(void* listing, char* out, int32_t size);
int32_t QkDzFsListClose(void* listing);

// Held while the table of mounted archives, or an archive in it, is used:
// the host calls the dz file system on the thread that uses a file (the
// save writer's too) while the game's thread mounts and unmounts. A
// nested use on the thread that holds it goes on under the outer hold;
// without the thread extension there is one thread and no lock.
class QkDzTableLock {
 public:
  QkDzTableLock();
  ~QkDzTableLock();
  QkDzTableLock(const QkDzTableLock&) = delete;
  QkDzTableLock& operator=(const QkDzTableLock&) = delete;

 private:
  bool held_;
};

// Compares two names with A-Z folded to a-z.
bool QkDzNamesEqual(const char* a, const char* b);

// Unmounts everything and forgets the autoload and registration flags, as a
// fresh process would have them (tests start a new host for each case).
void QkDzResetProcessState();
