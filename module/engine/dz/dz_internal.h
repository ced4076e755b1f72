// Helpers shared by the dz files, and the table of mounted archives.
#pragma once

#include <cstdint>

#include "module/engine/dz/dz.h"
#include "module/engine/qkcrt/qkcrt.h"

class CQkDzArchive;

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

// The mounted archives, oldest first, under their lock, and the steps a
// process takes once for them: registering the dz file system with the
// host and the autoload. The module runs on the shared one.
struct QkDzMountTable {
  static QkDzMountTable& Shared();

  qkcrt::pthread_mutex_t mutex = QK_CRT_MUTEX_INITIALIZER;
  CQkDzArchive* archives[QK_DZ_MAX_ARCHIVES] = {};
  int count = 0;
  bool autoloadDone = false;
  bool fileSysRegistered = false;
};
