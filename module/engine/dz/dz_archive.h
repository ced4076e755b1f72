// One mounted dz archive, the table of mounted archives and the open files
// of the dz file system.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/dz/dz_codec.h"
#include "module/engine/dz/dz_codecs.h"
#include "module/engine/dz/dz_lz_codec.h"

class CQkDzArchive;

// An open file of the dz file system.
struct QkDzFileHandle {
  int32_t position;  // -1 after close
  int32_t chunkStart;
  QkDzFileHandle* next;
  const uint16_t* cursor;  // into the file's chunk list
  const uint8_t* block;    // the last decoded block (the codec's memory)
  int32_t blockStart;
  int32_t blockLength;
  uint8_t status;  // 0 good, 1 end of file met, 2 error
  CQkDzArchive* archive;
  const uint16_t* first;        // the file's first chunk index
  const uint16_t* end;          // one past its last
  const uint16_t* blockCursor;  // the chunk the block came from
};

enum : uint8_t { QK_DZ_STATUS_GOOD = 0, QK_DZ_STATUS_END = 1, QK_DZ_STATUS_ERROR = 2 };

class CQkDzArchive {
 public:
  CQkDzArchive() = default;
  CQkDzArchive(const CQkDzArchive&) = delete;
  CQkDzArchive& operator=(const CQkDzArchive&) = delete;

  int Open(const char* path);
  int ReadHeader();
  int ReadChunkTable(qvoFile archiveFile, qvoFile (*openPart)(const char*));
  // Whether every chunk's data lies inside its part file (each part is
  // opened for it): QK_DZ_OK, or the first fault.
  int CheckChunkBounds();
  void Close();

  QkDzFileHandle* OpenFile(const char* path, const char* mode);
  int32_t Read(void* buffer, int32_t size, int32_t count, QkDzFileHandle* handle);
  int Seek(QkDzFileHandle* handle, int32_t offset, int32_t whence);
  bool IsEndOrError(const QkDzFileHandle* handle) const;
  int CloseFile(QkDzFileHandle* handle);

  // The base name of the next file from `from` that lies in the named
  // directory (compared without regard to case), or -1.
  int NextFileInDirectory(const char* directory, int from) const;
  const char* FileName(int file) const { return fileNames_[file]; }
  const char* Path() const { return path_; }
  CQkDzChunkStore& Store() { return store_; }
  // Whether `handle` is a file open in this archive.
  bool Holds(const void* handle) const;

 private:
  friend struct CQkDzArchiveTestAccess;
  int ReadLists();
  int CheckTables();
  int32_t FileSize(const QkDzFileHandle* handle) const;
  int Restart(QkDzFileHandle* handle);

  CQkDzChunkStore store_;
  uint8_t header_[9] = {};
  bool loaded_ = false;
  uint16_t fileCount_ = 0;
  uint16_t directoryCount_ = 0;
  char* fileNameBlock_ = nullptr;
  const char** fileNames_ = nullptr;
  char* directoryNameBlock_ = nullptr;  // null without named directories
  const char** directoryNames_ = nullptr;  // entry k >= 1: the k-th stored name
  uint16_t* lists_ = nullptr;
  uint32_t listWords_ = 0;
  uint32_t* listStart_ = nullptr;  // fileCount_ + 1 word indexes
  char* folder_ = nullptr;
  char* path_ = nullptr;
  qvoFile file_ = 0;
  QkDzFileHandle* openHead_ = nullptr;
  QkDzFileHandle* openTail_ = nullptr;
  QkDzFileHandle* decoderUser_ = nullptr;
  uint32_t workSize_ = 0;
  QkDzLzRangeCodec lz_;
  QkDzStreamCodec stream_;
  QkDzZeroCodec zero_;
  QkDzStoredCodec stored_;
};

// The table of mounted archives, oldest first.
int QkDzArchiveCount();
CQkDzArchive* QkDzArchiveAt(int slot);
// Set while this thread opens an archive or part file: the dz file system
// then answers no open, so that those opens never look inside archives.
extern thread_local bool g_qkDzOpeningArchive;
