// Small services of the engine layer: the case-folding name hash, the
// counted start and end of the utility layer (memory buckets and the
// class-factory table), the serialiser of raw values and its file rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/qkcrt/qkcrt.h"

// djb2 with A-Z lowered: the rule of extension ids, precompiled shader
// names, profile file numbers and the host's settings keys.
inline uint32_t QkHashStringNoCase(const char* text) { return qvoHashNameFolded(text); }

// ---- the utility layer ----------------------------------------------------------------
// One record of the class-factory table. Nothing in the module registers a
// factory, so the table stays empty until it is released.
struct QkClassFactory {
  uint32_t nameHash;
  void* (*create)();
  const char* name;
};
struct QkClassFactoryTable {
  QkClassFactory* records;
  int count;
  int capacity;
};

// Counted: the first Init starts the memory buckets and makes the
// class-factory table; the Terminate that brings the count back to 0
// releases both. A terminate without an init does nothing. QkUtilInit and
// QkUtilTerminate run the shared layer.
class QkUtilLayer {
 public:
  static QkUtilLayer& Shared();
  void Init();
  void Terminate();

 private:
  friend struct QkUtilLayerTestAccess;
  int initCount_ = 0;
  QkClassFactoryTable* factories_ = nullptr;
};

void QkUtilInit();
void QkUtilTerminate();

// ---- the serialiser (one file at a time) -------------------------------------------------
constexpr int QK_SERIALISE_READ = 1;

// The one file raw values move to or from, with the bytes moved since it
// was opened. The QkSerialise functions use the shared one.
class QkSerialiser {
 public:
  static QkSerialiser& Shared();
  // Opens `path` "rb" for QK_SERIALISE_READ, else "wb". A file that cannot
  // be opened is reported; the serialiser then holds no file and the reads
  // and writes that follow fail in the host's file API. Whether a file is
  // open.
  bool Open(const char* path, int direction);
  // Moves `count` elements of (bits + 8) / 8 bytes, `stride` bytes apart in
  // `buffer`; 8 bits with a stride of 1 are `count` bytes in one call.
  void Items(void* buffer, int count, int bits, int stride);
  void Close();

 private:
  friend struct QkSerialiserTestAccess;

  int32_t Move(void* buffer, int32_t size, int32_t count);

  qvoFile file_ = 0;
  int direction_ = 0;
  char path_[QK_PATH_MAX] = {};
  int openCount_ = 0;
  int64_t total_ = 0;
};

bool QkSerialiseOpen(const char* path, int direction);
void QkSerialiseItems(void* buffer, int count, int bits, int stride);
void QkSerialiseClose();

// Opens a file for the serialiser: a reading mode needs the file to exist
// before the host is asked to open it. The search-path lists are empty in
// this program, so the path is opened as it is.
qvoFile QkFileOpenSearched(const char* path, const char* mode);
// Makes every folder along `path`: 0 when it is a folder or every missing
// one was made, 1 at the first that cannot be made (and for a path longer
// than QK_PATH_MAX - 1).
int QkMakeDirs(const char* path);
