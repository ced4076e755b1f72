// The dz file system: the user-file-system callbacks the host calls for
// the paths it resolves to mounted archives, and the open files behind
// them. Each archive has one decoder shared by its open files; the handle
// that used it last decides when a read must restart its chunk.
#include <algorithm>
#include <climits>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

// ---- open files of an archive -------------------------------------------------------------------------

QkDzFileHandle* CQkDzArchive::OpenFile(const char* path, const char* mode) {
  // Refused when the archive is not loaded or the path or mode is null.
  if (!loaded_ || !path || !mode) return nullptr;
  if (path[0] == '\\') ++path;
  // Only read modes are accepted: the drive has no write.
  if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) return nullptr;
  char directory[kQkDzPathMax + 1];
  size_t length = 0;
  // Copies the path with each '/' turned into '\'; a path longer than kQkDzPathMax is refused. For
  // example, "packs/a.txt" becomes "packs\a.txt".
  for (; path[length]; ++length) {
    if (length == kQkDzPathMax) return nullptr;
    directory[length] = path[length] == '/' ? '\\' : path[length];
  }
  directory[length] = '\0';
  const char* base = directory;
  bool inDirectory = false;
  // Splits at the last backslash: "a\b\c.txt" gives the directory "a\b" and the base "c.txt". An
  // empty directory part means the root.
  if (char* slash = std::strrchr(directory, '\\')) {
    *slash = '\0';
    base = slash + 1;
    inDirectory = directory[0] != '\0';
  }
  int found = -1;
  for (int f = 0; f < fileCount_ && found < 0; ++f) {
    if (!QkDzNamesEqual(fileNames_[f], base)) continue;
    // The first entry of a file's list is its directory index, and 0 there means the root.
    const uint16_t index = lists_[listStart_[f]];
    const bool here = inDirectory ? index >= 1 && QkDzNamesEqual(directoryNames_[index], directory) : index == 0;
    if (here) found = f;
  }
  if (found < 0) return nullptr;
  auto* handle = static_cast<QkDzFileHandle*>(QkCrtCalloc(1, sizeof(QkDzFileHandle)));
  if (!handle) return nullptr;
  handle->archive = this;
  // The chunk indexes lie between first and end; when first equals end, the file is empty.
  handle->first = handle->cursor = lists_ + listStart_[found] + 1;
  handle->end = lists_ + listStart_[found + 1] - 1;
  // The handle goes at the tail of the archive's open list, where Holds and CloseFile find it.
  if (openTail_)
    openTail_->next = handle;
  else
    openHead_ = handle;
  openTail_ = handle;
  return handle;
}

// Selects the chunk under the cursor and takes its first block, which starts at the chunk's start.
int CQkDzArchive::Restart(QkDzFileHandle* handle) {
  handle->block = nullptr;
  int result = store_.SelectChunk(*handle->cursor);
  if (result == QK_DZ_OK) result = store_.ReadNext(&handle->block, &handle->blockLength);
  if (result != QK_DZ_OK) {
    handle->block = nullptr;
    // On failure no handle owns the decoder's position, so the next read restarts its chunk.
    decoderUser_ = nullptr;
    return result;
  }
  decoderUser_ = handle;
  handle->blockStart = handle->chunkStart;
  handle->blockCursor = handle->cursor;
  return QK_DZ_OK;
}

int32_t CQkDzArchive::Read(void* buffer, int32_t size, int32_t count, QkDzFileHandle* handle) {
  if (size <= 0 || count <= 0) return 0;
  const int64_t wanted = int64_t(size) * count;
  // A negative position, set by a seek before the start, is an error.
  if (handle->position < 0) {
    handle->status = QK_DZ_STATUS_ERROR;
    return 0;
  }
  if (handle->first == handle->end) {
    handle->status = QK_DZ_STATUS_END;
    return 0;
  }
  auto decoded = [this](const uint16_t* cursor) { return int64_t(store_.Chunk(*cursor).decodedSize); };
  // Walks the cursor forward to the chunk holding the position. With 12000-byte chunks and
  // position 25000, it moves two chunks and chunkStart becomes 24000.
  while (handle->position >= handle->chunkStart + decoded(handle->cursor)) {
    if (handle->cursor + 1 == handle->end) {
      handle->status = QK_DZ_STATUS_END;
      return 0;
    }
    handle->chunkStart += int32_t(decoded(handle->cursor));
    ++handle->cursor;
  }
  // After a seek backwards, the cursor walks back to the chunk holding the position.
  while (handle->position < handle->chunkStart) {
    --handle->cursor;
    handle->chunkStart -= int32_t(decoded(handle->cursor));
  }
  // The decoder only goes forward and is shared by every handle. It restarts when there is no
  // block, when the position lies before the block, when the chunk changed, or when another handle
  // used the decoder since.
  if (!handle->block || handle->position < handle->blockStart || handle->cursor != handle->blockCursor ||
      decoderUser_ != handle) {
    if (Restart(handle) != QK_DZ_OK) {
      handle->status = QK_DZ_STATUS_ERROR;
      return 0;
    }
  }
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t copied = 0;
  for (;;) {
    const int64_t chunkEnd = handle->chunkStart + decoded(handle->cursor);
    // A block is never taken past its chunk's decoded size.
    const int64_t blockEnd = std::min<int64_t>(int64_t(handle->blockStart) + handle->blockLength, chunkEnd);
    // After a forward seek inside the chunk nothing is copied, and the loop reads on until a block
    // reaches the position.
    if (blockEnd > handle->position) {
      const int64_t n = std::min(blockEnd - handle->position, wanted - copied);
      std::memcpy(out + copied, handle->block + (handle->position - handle->blockStart), size_t(n));
      handle->position += int32_t(n);
      copied += n;
    }
    if (copied == wanted) return count;
    // This block ends the chunk, so reading moves to the next chunk's first block.
    if (int64_t(handle->blockStart) + handle->blockLength >= chunkEnd) {
      if (handle->cursor + 1 == handle->end) {
        handle->status = QK_DZ_STATUS_END;
        break;
      }
      handle->chunkStart = int32_t(chunkEnd);
      ++handle->cursor;
      if (Restart(handle) != QK_DZ_OK) {
        handle->status = QK_DZ_STATUS_ERROR;
        break;
      }
      continue;
    }
    handle->blockStart += handle->blockLength;
    // A codec that ends before its chunk's decoded size leaves the file
    // short: that is damage, not the end of the file.
    if (store_.ReadNext(&handle->block, &handle->blockLength) != QK_DZ_OK || handle->blockLength == 0) {
      handle->block = nullptr;
      handle->status = QK_DZ_STATUS_ERROR;
      break;
    }
  }
  // A partly filled element does not count: 10 bytes copied with a size of 4 returns 2.
  return int32_t(copied / size);
}

int32_t CQkDzArchive::FileSize(const QkDzFileHandle* handle) const {
  // chunkStart sums the chunks before the cursor, so adding the rest gives the whole file size.
  int64_t size = handle->chunkStart;
  for (const uint16_t* cursor = handle->cursor; cursor < handle->end; ++cursor)
    size += store_.Chunk(*cursor).decodedSize;
  return int32_t(size);
}

int CQkDzArchive::Seek(QkDzFileHandle* handle, int32_t offset, int32_t whence) {
  int64_t position;
  switch (whence) {
    case 0: position = offset; break;
    case 1: position = int64_t(handle->position) + offset; break;
    case 2: position = int64_t(offset) + FileSize(handle); break;
    // Any other whence is a failure.
    default: return 1;
  }
  // Positions are 32-bit; one that does not fit is refused rather than wrapped.
  if (position < INT32_MIN || position > INT32_MAX) return 1;
  handle->position = int32_t(position);
  return 0;
}

bool CQkDzArchive::IsEndOrError(const QkDzFileHandle* handle) const {
  return handle->status == QK_DZ_STATUS_END || handle->status == QK_DZ_STATUS_ERROR;
}

int CQkDzArchive::CloseFile(QkDzFileHandle* handle) {
  QkDzFileHandle* previous = nullptr;
  // Unlinks the handle from the open list and moves the tail back when it was last.
  for (QkDzFileHandle* at = openHead_; at; previous = at, at = at->next) {
    if (at != handle) continue;
    if (previous)
      previous->next = at->next;
    else
      openHead_ = at->next;
    if (openTail_ == at) openTail_ = previous;
    break;
  }
  // The archive must not keep pointing at freed memory as the decoder's user.
  if (decoderUser_ == handle) decoderUser_ = nullptr;
  handle->position = -1;
  QkCrtFree(handle);
  return 0;
}

bool CQkDzArchive::Holds(const void* handle) const {
  for (const QkDzFileHandle* at = openHead_; at; at = at->next)
    if (at == handle) return true;
  return false;
}

int CQkDzArchive::NextFileInDirectory(const char* directory, int from) const {
  // A negative start is treated as 0. Only files with a directory index of 1 or more can match, so
  // files at the root are never listed.
  for (int f = std::max(from, 0); f < fileCount_; ++f) {
    const uint16_t index = lists_[listStart_[f]];
    if (index >= 1 && QkDzNamesEqual(directoryNames_[index], directory)) return f;
  }
  return -1;
}

// ---- the callbacks -------------------------------------------------------------------------------------

namespace {

// Where a listing stands: the archive slot, the file to look at next, and the directory being
// listed.
struct QkDzListing {
  int32_t slot;
  int32_t file;
  char path[kQkDzListPathMax + 1];
};

// A file of an archive that was detached while it was open is gone; its
// owner's later calls find nothing instead of freed memory.
QkDzFileHandle* handleOf(void* handle) {
  for (int slot = 0; slot < QkDzArchiveCount(); ++slot)
    if (QkDzArchiveAt(slot)->Holds(handle)) return static_cast<QkDzFileHandle*>(handle);
  return nullptr;
}

}  // namespace

void* QkDzFsOpen(const char* path, const char* mode) {
  // While an archive is being opened, no path is served from the archives.
  if (g_qkDzOpeningArchive) return nullptr;
  QkDzTableLock lock;
  // Slots are searched from last to first, so the archive attached last wins when two hold the
  // same path.
  for (int slot = QkDzArchiveCount(); slot-- > 0;)
    if (QkDzFileHandle* handle = QkDzArchiveAt(slot)->OpenFile(path, mode)) return handle;
  return nullptr;
}

int32_t QkDzFsRead(void* buffer, int32_t size, int32_t count, void* handle) {
  QkDzTableLock lock;
  QkDzFileHandle* file = handleOf(handle);
  return file ? file->archive->Read(buffer, size, count, file) : 0;
}

int32_t QkDzFsIsEnd(void* handle) {
  QkDzTableLock lock;
  QkDzFileHandle* file = handleOf(handle);
  // A handle that is not found counts as ended.
  return !file || file->archive->IsEndOrError(file) ? 1 : 0;
}

int32_t QkDzFsSeek(void* handle, int32_t offset, int32_t whence) {
  QkDzTableLock lock;
  QkDzFileHandle* file = handleOf(handle);
  return file ? file->archive->Seek(file, offset, whence) : 1;
}

int32_t QkDzFsTell(void* handle) {
  QkDzTableLock lock;
  QkDzFileHandle* file = handleOf(handle);
  return file ? file->position : -1;
}

int32_t QkDzFsClose(void* handle) {
  QkDzTableLock lock;
  QkDzFileHandle* file = handleOf(handle);
  return file ? file->archive->CloseFile(file) : 0;
}

int32_t QkDzFsListNext(void* listing, char* out, int32_t size) {
  QkDzTableLock lock;
  auto* list = static_cast<QkDzListing*>(listing);
  // Each new archive is searched from its first file.
  for (; list->slot < QkDzArchiveCount(); ++list->slot, list->file = 0) {
    const CQkDzArchive* archive = QkDzArchiveAt(list->slot);
    const int file = archive->NextFileInDirectory(list->path, list->file);
    if (file < 0) continue;
    if (out && size > 0) {
      const char* name = archive->FileName(file);
      // The name is cut to size - 1 bytes plus the terminator; a size of 1 gives an empty string.
      const size_t length = std::min(std::strlen(name), size_t(size) - 1);
      std::memcpy(out, name, length);
      out[length] = '\0';
    }
    // The next call resumes after this file.
    list->file = file + 1;
    return 0;
  }
  return 1;
}

void* QkDzFsListOpen(const char* path) {
  QkDzListing probe{0, 0, {}};
  if (!path) return nullptr;
  size_t length = 0;
  for (; path[length]; ++length) {
    if (length == kQkDzListPathMax) return nullptr;
    probe.path[length] = path[length] == '/' ? '\\' : path[length];
  }
  probe.path[length] = '\0';
  // A one-byte buffer is enough to find out whether the directory has any file.
  char name[1];
  if (QkDzFsListNext(&probe, name, 1) != 0) return nullptr;
  auto* listing = static_cast<QkDzListing*>(QkCrtMalloc(sizeof(QkDzListing)));
  if (!listing) return nullptr;
  *listing = probe;
  // The listing starts again from the first archive, so the first ListNext returns the file the
  // probe found.
  listing->slot = 0;
  listing->file = 0;
  return listing;
}

int32_t QkDzFsListClose(void* listing) {
  QkCrtFree(listing);
  return 0;
}

void QkDzRegisterFileSys() {
  qvoFileUserFileSys table{};
  table.open = QkDzFsOpen;
  table.read = QkDzFsRead;
  table.eof = QkDzFsIsEnd;
  table.seek = QkDzFsSeek;
  table.tell = QkDzFsTell;
  table.close = QkDzFsClose;
  table.listOpen = QkDzFsListOpen;
  table.listNext = QkDzFsListNext;
  table.listClose = QkDzFsListClose;
  // No write: the drive is read-only.
  qkapi::qvoFileAddUserFileSys(&table);
}
