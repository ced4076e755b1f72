// The fake host's file API: files and folders in memory, handles 1000-1031
// and a returned-and-cleared file error, as the host's file API answers.
#include <algorithm>
#include <mutex>
#include <cstring>
#include <string_view>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

// Writers on other threads (the player-file writer) share the files.
using Guard = std::lock_guard<std::recursive_mutex>;

// Looks a handle up among the open files and answers null when it is not open. Callers treat null
// as a parameter error, except fileEOF, which counts it as the end of the file.
OpenFile* openOf(qvoFile handle) {
  auto it = host().openFiles.find(handle);
  return it == host().openFiles.end() ? nullptr : &it->second;
}

// The bytes an open file reads: its path's, or the caller's buffer of a
// memory file.
std::string_view contentOf(const OpenFile& file) {
  // A memory file never touches host().files. Any other file reads its path's current bytes on
  // each call, so writes through another handle to the same path show up here.
  if (file.memory) return {file.memory, file.memoryLength};
  return host().files[file.path].bytes;
}

qvoFile fileOpen(const char* path, const char* mode) {
  Guard guard(host().lock);
  if (!path || !mode || !mode[0]) return failFileCall(kFileErrorParam, 0);
  // Recorded before the dying-switch check, so a test still sees opens that come after the k-th
  // operation.
  host().openRequests.emplace_back(path, mode);
  if (!fileOperationAllowed()) return 0;
  // A forced error for a path wins over the file's real state, even when the file exists.
  if (auto forced = host().openErrors.find(path); forced != host().openErrors.end())
    return failFileCall(forced->second, 0);
  const bool plus = std::strchr(mode, '+') != nullptr;
  // Only a plain read mode passes a read-only folder. For example, "r+", "w" and "a" there answer
  // 0.
  if ((mode[0] != 'r' || plus) && inReadOnlyFolder(path)) return 0;
  OpenFile file;
  file.path = path;
  auto existing = host().files.find(path);
  // Only the first character and any '+' count, so "rb" opens as "r" and "wb+" as "w+".
  switch (mode[0]) {
    case 'r':
      if (existing == host().files.end()) return failFileCall(kFileErrorNotFound, 0);
      file.canRead = true;
      file.canWrite = plus;
      break;
    case 'w':
      if (host().directories.count(path)) return failFileCall(1003, 0);
      // Truncating gives the old bytes back to the disk before the file is emptied. Reopening a
      // 100-byte file with "w" frees 100.
      if (existing != host().files.end()) giveDiskSpace(existing->second.bytes.size());
      host().files[path] = File{};
      file.canWrite = true;
      file.canRead = plus;
      break;
    case 'a':
      if (host().directories.count(path)) return failFileCall(1003, 0);
      // operator[] makes an empty file when none exists and keeps the content of an existing one.
      host().files[path];
      file.canWrite = file.append = true;
      file.canRead = plus;
      file.position = host().files[path].bytes.size();
      break;
    default: return failFileCall(kFileErrorParam, 0);
  }
  return addOpenFile(file);
}

// The dying switch is checked before the erase, so once it trips a close fails and the handle
// stays open.
int32_t fileClose(qvoFile handle) {
  Guard guard(host().lock);
  if (!fileOperationAllowed()) return 1;
  if (!host().openFiles.erase(handle)) return failFileCall(kFileErrorParam, 1);
  return 0;
}

// Reads are not counted by the dying switch and copy whole elements only. With size 4, count 3 and
// 10 bytes left, 2 elements (8 bytes) are copied and the position moves on by 8. A position past
// the end (after a seek) reads nothing.
int32_t fileRead(void* buffer, int32_t size, int32_t count, qvoFile handle) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  // Rejecting size 0 here keeps the division below from dividing by zero.
  if (!file || !file->canRead || size <= 0 || count < 0) return failFileCall(kFileErrorParam, 0);
  const std::string_view bytes = contentOf(*file);
  const size_t available = file->position < bytes.size() ? bytes.size() - file->position : 0;
  const size_t elements = std::min<size_t>(size_t(count), available / size_t(size));
  std::memcpy(buffer, bytes.data() + file->position, elements * size_t(size));
  file->position += elements * size_t(size);
  return int32_t(elements);
}

// Writes always go to the path's stored bytes, even for a memory file. Growth past the current end
// is charged to the disk. For example, a 10-byte file at position 8 with 6 bytes to write grows by
// 4; with 1 byte of space left, length becomes 6-3=3 and growth 1.
int32_t fileWrite(const void* buffer, int32_t size, int32_t count, qvoFile handle) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  if (!file || !file->canWrite || size <= 0 || count < 0) return failFileCall(kFileErrorParam, 0);
  if (!fileOperationAllowed()) return 0;
  std::string& bytes = host().files[file->path].bytes;
  // In append mode every write lands at the current end, whatever a seek did.
  if (file->append) file->position = bytes.size();
  size_t length = size_t(size) * size_t(count);
  auto growthOf = [&](size_t written) {
    return file->position + written > bytes.size() ? file->position + written - bytes.size() : 0;
  };
  // Even a partial write sets the device error. The return counts whole elements only: 3 bytes
  // stored with size 4 answers 0.
  if (!takeDiskSpace(growthOf(length))) {
    // A full disk stores what fits.
    length -= std::min(length, growthOf(length) - size_t(host().diskSpaceLeft));
    if (!takeDiskSpace(growthOf(length))) length = 0;
    host().fileError = kFileErrorDevice;
  }
  if (length > 0) {
    // Writing after a seek past the end fills the gap with zero bytes, and the gap counts as
    // growth above.
    if (bytes.size() < file->position + length) bytes.resize(file->position + length);
    std::memcpy(bytes.data() + file->position, buffer, length);
    file->position += length;
  }
  return int32_t(length / size_t(size));
}

// The base is the start, the current position or the size for origins 0, 1 and 2. For a 10-byte
// file, origin 2 with offset -3 gives position 7. Seeking past the end is allowed; a negative
// result is not.
int32_t fileSeek(qvoFile handle, int32_t offset, int32_t origin) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  if (!file) return failFileCall(kFileErrorParam, 1);
  const int64_t size = int64_t(contentOf(*file).size());
  const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(file->position) : size;
  if (origin < 0 || origin > 2 || base + offset < 0) return failFileCall(kFileErrorParam, 1);
  file->position = size_t(base + offset);
  return 0;
}

int32_t fileTell(qvoFile handle) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  return file ? int32_t(file->position) : failFileCall(kFileErrorParam, -1);
}

// True at or past the last byte, and for an unknown handle.
uint8_t fileEOF(qvoFile handle) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  return !file || file->position >= contentOf(*file).size();
}

// The wait comes before the host lock. A writer held in its flush therefore does not block the
// test thread's own file calls while the test inspects the half-done save.
int32_t fileFlush(qvoFile handle) {
  waitWhileFlushesHeld();
  Guard guard(host().lock);
  if (!openOf(handle)) return failFileCall(kFileErrorParam, 1);
  if (!fileOperationAllowed()) return 1;
  ++host().fileFlushes;
  return 0;
}

// -1 covers both the end of the file and a bad handle. For a bad handle, fileRead has also set the
// parameter error.
int32_t fileGetChar(qvoFile handle) {
  uint8_t byte;
  return fileRead(&byte, 1, 1, handle) == 1 ? byte : -1;
}

int32_t fileGetSize(qvoFile handle) {
  Guard guard(host().lock);
  OpenFile* file = openOf(handle);
  return file ? int32_t(contentOf(*file).size()) : failFileCall(kFileErrorParam, -1);
}

// Each check is counted per path. Directories and paths with a forced open error do not exist.
uint8_t fileCheckExists(const char* path) {
  Guard guard(host().lock);
  ++host().existenceChecks[path];
  // As the host's: a file exists when it opens for reading.
  return host().files.count(path) && !host().openErrors.count(path) ? 1 : 0;
}

// Property 1 answers whether the path is a directory. Property 4 gives the size, or -1 with a
// not-found error. Property 5 gives modifiedMs, or 0 for an absent file. Any other property is a
// parameter error.
int64_t fileGetFileInt(const char* path, int32_t property) {
  Guard guard(host().lock);
  switch (property) {
    case 1: return host().directories.count(path) ? 1 : 0;
    case 4: {
      auto it = host().files.find(path);
      return it == host().files.end() ? failFileCall(kFileErrorNotFound, -1) : int64_t(it->second.bytes.size());
    }
    case 5: {
      auto it = host().files.find(path);
      return it == host().files.end() ? 0 : it->second.modifiedMs;
    }
    default: return failFileCall(kFileErrorParam, -1);
  }
}

// The error is cleared on read, so a second call answers 0 until a later call fails.
int32_t fileGetError() {
  const int32_t error = host().fileError;
  host().fileError = 0;
  return error;
}

}  // namespace

// Takes the lowest free handle from 1000 to 1031, so at most 32 files are open at once. With 1000
// and 1002 open, the next open gets 1001. A 33rd open answers 0 with error 1002.
int32_t addOpenFile(const OpenFile& file) {
  for (qvoFile handle = 1000; handle < 1032; ++handle) {
    if (!openOf(handle)) {
      host().openFiles[handle] = file;
      return handle;
    }
  }
  return failFileCall(1002, 0);
}

// Only names entered here reach these functions.
void addFileFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileOpen"] = reinterpret_cast<void*>(fileOpen);
  functions["qvoFileClose"] = reinterpret_cast<void*>(fileClose);
  functions["qvoFileRead"] = reinterpret_cast<void*>(fileRead);
  functions["qvoFileWrite"] = reinterpret_cast<void*>(fileWrite);
  functions["qvoFileSeek"] = reinterpret_cast<void*>(fileSeek);
  functions["qvoFileTell"] = reinterpret_cast<void*>(fileTell);
  functions["qvoFileEOF"] = reinterpret_cast<void*>(fileEOF);
  functions["qvoFileFlush"] = reinterpret_cast<void*>(fileFlush);
  functions["qvoFileGetChar"] = reinterpret_cast<void*>(fileGetChar);
  functions["qvoFileGetSize"] = reinterpret_cast<void*>(fileGetSize);
  functions["qvoFileCheckExists"] = reinterpret_cast<void*>(fileCheckExists);
  functions["qvoFileGetFileInt"] = reinterpret_cast<void*>(fileGetFileInt);
  functions["qvoFileGetError"] = reinterpret_cast<void*>(fileGetError);
}

}  // namespace qkfake
