// Mounting: the archive's header and tables, read and checked once, and
// the table of mounted archives; and the check of an archive from outside.
#include "module/engine/dz/dz_archive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

// Thread-local, so an archive open on one thread does not turn off dz lookups on another. Open and
// QkDzOpenPart set it only around their single qvoFileOpen call and clear it straight after,
// whether or not the open succeeded.
thread_local bool g_qkDzOpeningArchive = false;

// A function-local static, built on first use. Every table function and QkDzTableLock reach the
// single table only through this call.
QkDzMountTable& QkDzMountTable::Shared() {
  static QkDzMountTable table;
  return table;
}

namespace {

// Each read asks for up to 512 bytes. The buffer starts at 1024 and doubles whenever fewer than
// 512 bytes are free, so a read never writes past its capacity. Example: capacity 1024 and size
// 600 give 600 + 512 > 1024, so the buffer grows to 2048.
constexpr int32_t kReadStep = 512;

// Reads `count` items that each end with a terminator (a NUL byte, or the
// word 0xFFFF when `unit` is 2) and leaves the file just past them.
int readTerminated(qvoFile file, uint32_t count, int unit, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  // With no items to read, the file is not touched and the block stays null. Callers test the
  // block or the count for that case instead of indexing it.
  if (count == 0) return QK_DZ_OK;
  // Reads overshoot the last terminator by up to a step, so the start is kept to seek back
  // afterwards.
  const int32_t start = qkapi::qvoFileTell(file);
  if (start < 0) return QK_DZ_CANNOT_READ;
  uint8_t* buffer = nullptr;
  size_t capacity = 0, size = 0, scanned = 0;
  uint32_t seen = 0;
  // The loop ends only once `count` terminators have been seen. A file that ends first makes the
  // read below return 0, so a cut archive fails instead of looping.
  while (seen < count) {
    if (size + kReadStep > capacity) {
      capacity = capacity ? capacity * 2 : 1024;
      auto* grown = static_cast<uint8_t*>(QkCrtRealloc(buffer, capacity));
      if (!grown) {
        QkCrtFree(buffer);
        return QK_DZ_NO_MEMORY;
      }
      buffer = grown;
    }
    const int32_t n = qkapi::qvoFileRead(buffer + size, 1, kReadStep, file);
    if (n <= 0) {
      QkCrtFree(buffer);
      return QK_DZ_CANNOT_READ;
    }
    size += size_t(n);
    // Only whole units already in the buffer are scanned, and scanning stops at the count-th
    // terminator, so `scanned` ends just past it. Example: count 2, unit 1, bytes "ab\0c\0xyz"
    // give terminators at 2 and 4 and scanned 5.
    for (; scanned + unit <= size && seen < count; scanned += size_t(unit)) {
      const bool end = unit == 1 ? buffer[scanned] == 0 : QkDzReadU16(buffer + scanned) == kQkDzListEnd;
      if (end) ++seen;
    }
  }
  // Seeking back to start + scanned leaves the file on the first byte after the last terminator,
  // where the next table begins. The 64-bit sum refuses a position that does not fit an int32.
  if (int64_t(start) + int64_t(scanned) > INT32_MAX || qkapi::qvoFileSeek(file, start + int32_t(scanned), 0) != 0) {
    QkCrtFree(buffer);
    return QK_DZ_CANNOT_READ;
  }
  *out = buffer;
  *length = uint32_t(scanned);
  // The caller owns the buffer and frees it with QkCrtFree. Bytes read past `length` stay in it
  // but are never looked at.
  return QK_DZ_OK;
}

// Pointers to `count` NUL-terminated names of a block, entry `first` on.
const char** indexNames(char* block, int count, int first) {
  // Holds count + first slots; calloc leaves the first `first` of them null. Directory 0 and part
  // 0 have no stored name, so their tables are built with first = 1. The strlen walk relies on
  // readTerminated having counted exactly `count` NULs in the block.
  auto** names = static_cast<const char**>(QkCrtCalloc(size_t(count + first), sizeof(char*)));
  if (!names) return nullptr;
  for (int i = 0; i < count; ++i) {
    names[first + i] = block;
    block += std::strlen(block) + 1;
  }
  return names;
}

// Copies a path converting every '/' to '\'; false when it does not fit.
bool convertPath(const char* path, char* out, size_t size) {
  size_t i = 0;
  for (; path[i]; ++i) {
    // Keeps one byte for the NUL. Example: size 4 takes "abc", but "abcd" fails at i = 3 because 3
    // + 1 >= 4.
    if (i + 1 >= size) return false;
    out[i] = path[i] == '/' ? '\\' : path[i];
  }
  out[i] = '\0';
  return true;
}

char* copyText(const char* text, size_t length) {
  auto* copy = static_cast<char*>(QkCrtMalloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// A part name is joined to the archive's folder: it must name a file in
// that folder and nothing outside it.
bool partNameIsPlain(const char* name) {
  // Rejects empty names, "." and "..", and any separator or drive colon. That way folder + '\' +
  // name stays one file in the archive's folder.
  if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

}  // namespace

// Folds only ASCII 'A' to 'Z' to lower case; every other byte must match exactly. The result is
// true only when both names end together. Example: "Sub" and "sUB" are equal; "sub" and "sub2" are
// not.
bool QkDzNamesEqual(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(*a >= 'A' && *a <= 'Z' ? *a + 32 : *a);
    const unsigned char y = static_cast<unsigned char>(*b >= 'A' && *b <= 'Z' ? *b + 32 : *b);
    if (x != y) return false;
    if (!x) return true;
  }
}

// ---- opening ---------------------------------------------------------------------------------------

int CQkDzArchive::Open(const char* path) {
  // A path too long for the buffer is refused before anything is opened.
  char converted[kQkDzPathMax + 1];
  if (!convertPath(path, converted, sizeof converted)) return QK_DZ_CANNOT_READ;
  // The flag makes the dz file system decline this open, so the archive is always read from the
  // host and never from inside an archive already mounted.
  g_qkDzOpeningArchive = true;
  file_ = qkapi::qvoFileOpen(converted, "rb");
  g_qkDzOpeningArchive = false;
  // No failure path below frees anything. Whatever was allocated stays in members for Close, which
  // openArchive's destroy calls.
  if (!file_) return QK_DZ_CANNOT_READ;

  int result = ReadHeader();
  if (result != QK_DZ_OK) return result;
  // The stored path is the converted one with backslashes. QkDzDetach compares against it with
  // strcmp, so slashes match either way but letter case must match exactly.
  path_ = copyText(converted, std::strlen(converted));
  if (!path_) return QK_DZ_NO_MEMORY;
  // The folder is everything before the last backslash. Without one it stays null, and PartFile
  // then opens part names as they stand.
  if (const char* slash = std::strrchr(converted, '\\')) {
    folder_ = copyText(converted, size_t(slash - converted));
    if (!folder_) return QK_DZ_NO_MEMORY;
  }
  // CodecOf returns the first registered codec whose methods overlap a chunk's, so this order
  // decides which codec gets a chunk that sets bits of several.
  store_.folder = folder_;
  store_.RegisterCodec(&lz_);
  store_.RegisterCodec(&stream_);
  store_.RegisterCodec(&zero_);
  store_.RegisterCodec(&stored_);
  // Runs after ReadHeader because the chunk table follows the lists directly, at the position
  // readTerminated left.
  result = ReadChunkTable(file_, QkDzOpenPart);
  if (result != QK_DZ_OK) return result;
  loaded_ = true;
  return QK_DZ_OK;
}

int CQkDzArchive::ReadHeader() {
  // The 9-byte header holds a 4-byte magic, the file count at byte 4, the directory count at byte
  // 6, and a byte 8 that must be 0.
  if (qkapi::qvoFileRead(header_, 1, kQkDzHeaderSize, file_) != kQkDzHeaderSize) return QK_DZ_CANNOT_READ;
  fileCount_ = QkDzReadU16(header_ + 4);
  directoryCount_ = QkDzReadU16(header_ + 6);
  // Zero directories are refused because every file's list must begin with a directory index below
  // the count, and the name count below would wrap.
  if (std::memcmp(header_, kQkDzMagic, 4) != 0 || header_[8] != 0 || directoryCount_ == 0) return QK_DZ_BAD_FORMAT;

  uint8_t* block = nullptr;
  uint32_t length = 0;
  int result = readTerminated(file_, fileCount_, 1, &block, &length);
  if (result != QK_DZ_OK) return result;
  fileNameBlock_ = reinterpret_cast<char*>(block);
  // With no files the block is null and fileNames_ stays null.
  if (fileCount_ && !(fileNames_ = indexNames(fileNameBlock_, fileCount_, 0))) return QK_DZ_NO_MEMORY;

  // Only directoryCount_ - 1 names are stored, for directories 1 and up. With one directory the
  // block is null and no name table is built.
  result = readTerminated(file_, directoryCount_ - 1u, 1, &block, &length);
  if (result != QK_DZ_OK) return result;
  directoryNameBlock_ = reinterpret_cast<char*>(block);
  if (directoryNameBlock_ && !(directoryNames_ = indexNames(directoryNameBlock_, directoryCount_ - 1, 1)))
    return QK_DZ_NO_MEMORY;
  return ReadLists();
}

// Each file has one list of 16-bit words ending in kQkDzListEnd; listStart_[f] is its first word.
// Example: words {0, 5, END, 1, END} give listStart_ {0, 3, 5}, so file 1 starts at 3 and its
// terminator is at 5 - 1 = 4.
int CQkDzArchive::ReadLists() {
  uint8_t* block = nullptr;
  uint32_t length = 0;
  const int result = readTerminated(file_, fileCount_, 2, &block, &length);
  if (result != QK_DZ_OK) return result;
  listWords_ = length / 2;
  lists_ = static_cast<uint16_t*>(QkCrtMalloc(sizeof(uint16_t) * (listWords_ + 1)));
  listStart_ = static_cast<uint32_t*>(QkCrtMalloc(sizeof(uint32_t) * (size_t(fileCount_) + 1)));
  // If only one allocation succeeded, it is already in its member and Close frees it.
  if (!lists_ || !listStart_) {
    QkCrtFree(block);
    return QK_DZ_NO_MEMORY;
  }
  uint32_t file = 0;
  listStart_[0] = 0;
  // readTerminated stopped at exactly fileCount_ terminators, so `++file` never passes fileCount_
  // and every listStart_ entry is written.
  for (uint32_t i = 0; i < listWords_; ++i) {
    lists_[i] = QkDzReadU16(block + 2 * i);
    if (lists_[i] == kQkDzListEnd) listStart_[++file] = i + 1;
  }
  QkCrtFree(block);
  return QK_DZ_OK;
}

// Reads two 16-bit counts (parts, then chunks), then one record per chunk, then partCount - 1 part
// names. Part 0 is the archive file itself.
int CQkDzArchive::ReadChunkTable(qvoFile archiveFile, qvoFile (*openPart)(const char*)) {
  uint8_t counts[4];
  if (qkapi::qvoFileRead(counts, 1, 4, archiveFile) != 4) return QK_DZ_CANNOT_READ;
  store_.partCount = QkDzReadU16(counts);
  store_.chunkCount = QkDzReadU16(counts + 2);
  if (store_.chunkCount == 0 || store_.partCount == 0) return QK_DZ_BAD_FORMAT;

  const size_t tableSize = size_t(store_.chunkCount) * kQkDzChunkRecordSize;
  auto* records = static_cast<uint8_t*>(QkCrtMalloc(tableSize));
  store_.chunks = static_cast<QkDzChunk*>(QkCrtMalloc(sizeof(QkDzChunk) * store_.chunkCount));
  if (!records || !store_.chunks) {
    QkCrtFree(records);
    return QK_DZ_NO_MEMORY;
  }
  // The read counts whole records, so any shortfall means a cut table. Records are parsed only
  // when all of them arrived.
  const bool whole =
      qkapi::qvoFileRead(records, kQkDzChunkRecordSize, store_.chunkCount, archiveFile) == store_.chunkCount;
  for (int c = 0; whole && c < store_.chunkCount; ++c)
    store_.chunks[c] = QkDzParseChunk(records + c * kQkDzChunkRecordSize);
  QkCrtFree(records);
  if (!whole) return QK_DZ_CANNOT_READ;

  // Zeroed, so parts not yet opened read as 0. PartFile opens them on first need, and Close closes
  // only the entries that are set.
  store_.partFiles = static_cast<qvoFile*>(QkCrtCalloc(store_.partCount, sizeof(qvoFile)));
  if (!store_.partFiles) return QK_DZ_NO_MEMORY;
  uint8_t* block = nullptr;
  uint32_t length = 0;
  int result = readTerminated(archiveFile, store_.partCount - 1u, 1, &block, &length);
  if (result != QK_DZ_OK) return result;
  store_.partNameBlock = reinterpret_cast<char*>(block);
  if (block && !(store_.partNames = indexNames(store_.partNameBlock, store_.partCount - 1, 1))) return QK_DZ_NO_MEMORY;
  // Part 0 is the archive's own file. Close recognises it there so that file_ is closed only once.
  store_.partFiles[0] = archiveFile;
  store_.openPart = openPart;

  // The checks run before any codec's Init, and they need the part names and lists already in
  // place.
  result = CheckTables();
  if (result != QK_DZ_OK) return result;

  // A MinBufSize of zero or below adds nothing, so the work size then comes only from whole
  // chunks.
  int32_t minimum = 0;
  qkapi::qvoConfigGetInt("dz", "MinBufSize", &minimum);
  uint64_t work = minimum > 0 ? uint32_t(minimum) : 0;
  uint32_t needed = 0;
  for (int c = 0; c < store_.chunkCount; ++c) {
    const QkDzChunk& chunk = store_.chunks[c];
    // Example: MinBufSize 100 and a whole chunk decoding to 7000 give 7000; MinBufSize 9000 with
    // the same chunk gives 9000.
    if ((chunk.methods & QK_DZ_METHOD_WHOLE) && chunk.decodedSize > work) work = chunk.decodedSize;
    needed |= chunk.methods;
  }
  if (work > kQkDzMaxBlock) return QK_DZ_NO_MEMORY;
  workSize_ = uint32_t(work);
  // The dictionary and whole bits are flags that no codec serves on its own, so they are not
  // counted as needs.
  needed &= ~uint32_t(QK_DZ_METHOD_DICTIONARY | QK_DZ_METHOD_WHOLE);
  // Each pass picks, among codecs overlapping the remaining needs, the one with the smallest
  // Methods value, inits it and clears its bits. needed shrinks every pass, so the loop ends, and
  // each codec is inited at most once.
  for (;;) {
    QkDzCodec* next = nullptr;
    for (int i = 0; i < store_.codecCount; ++i) {
      QkDzCodec* codec = store_.codecs[i];
      if ((codec->Methods() & needed) && (!next || codec->Methods() < next->Methods())) next = codec;
    }
    if (!next) break;
    result = next->Init(&store_, archiveFile, workSize_);
    if (result != QK_DZ_OK) return result;
    needed &= ~next->Methods();
  }
  // Bits no registered codec covers, such as an unknown method 0x0010, refuse the archive.
  return needed ? QK_DZ_BAD_FORMAT : QK_DZ_OK;
}

// Every index, size and name the file lists and chunk records give is
// checked here, so that nothing later reads outside a table.
int CQkDzArchive::CheckTables() {
  // Later reads index partFiles, lists_ and chunks by these values without checking again.
  for (int c = 0; c < store_.chunkCount; ++c)
    if (store_.chunks[c].part >= store_.partCount) return QK_DZ_BAD_FORMAT;
  for (int p = 1; p < store_.partCount; ++p)
    if (!partNameIsPlain(store_.partNames[p])) return QK_DZ_BAD_FORMAT;
  for (int f = 0; f < fileCount_; ++f) {
    // The terminator of file f is the word before listStart_[f + 1]. first == terminator means an
    // empty list, with no directory word.
    const uint32_t first = listStart_[f], terminator = listStart_[f + 1] - 1;
    if (first == terminator || lists_[first] >= directoryCount_) return QK_DZ_BAD_FORMAT;
    // Summed in 64 bits so that, for example, two chunks of 0x7FFFFFFF reach 0xFFFFFFFE instead of
    // wrapping. A file's size must fit an int32 position.
    int64_t size = 0;
    for (uint32_t i = first + 1; i < terminator; ++i) {
      if (lists_[i] >= store_.chunkCount) return QK_DZ_BAD_FORMAT;
      // Dictionary chunks hold presets and phrases, never file bytes.
      if (store_.chunks[lists_[i]].methods & QK_DZ_METHOD_DICTIONARY) return QK_DZ_BAD_FORMAT;
      size += store_.chunks[lists_[i]].decodedSize;
    }
    if (size > INT32_MAX) return QK_DZ_BAD_FORMAT;
  }
  return QK_DZ_OK;
}

// A chunk's data is its stored size of bytes from its offset; a stored
// chunk is read as its decoded size of bytes, and a zero-fill chunk has
// none. Reads past a part's end fail anyway; this finds them all at once.
int CQkDzArchive::CheckChunkBounds() {
  for (int c = 0; c < store_.chunkCount; ++c) {
    const QkDzChunk& chunk = store_.Chunk(c);
    const QkDzCodec* codec = store_.CodecOf(c);
    if (codec == &zero_) continue;
    // The 64-bit sum keeps an offset near 2^32 from wrapping to a small end that would pass.
    uint64_t end = uint64_t(chunk.dataOffset) + chunk.storedSize;
    // A stored chunk is read as decodedSize bytes, so its end is the larger of the two sizes.
    if (codec == &stored_) end = std::max(end, uint64_t(chunk.dataOffset) + chunk.decodedSize);
    const qvoFile part = store_.PartFile(c);
    // PartFile opens a part on first need. A part that cannot be opened fails the check.
    if (!part) return QK_DZ_CANNOT_READ;
    const int32_t size = qkapi::qvoFileGetSize(part);
    if (size < 0 || end > uint64_t(size)) return QK_DZ_CANNOT_READ;
  }
  return QK_DZ_OK;
}

// Also runs after a failed Open, through destroy. Every member it releases is reset, and store_ is
// replaced by a default store.
void CQkDzArchive::Close() {
  for (QkDzFileHandle* handle = openHead_; handle;) {
    QkDzFileHandle* next = handle->next;
    QkCrtFree(handle);
    handle = next;
  }
  openHead_ = openTail_ = decoderUser_ = nullptr;
  QkCrtFree(fileNameBlock_);
  QkCrtFree(fileNames_);
  QkCrtFree(directoryNameBlock_);
  QkCrtFree(directoryNames_);
  QkCrtFree(lists_);
  QkCrtFree(listStart_);
  QkCrtFree(folder_);
  QkCrtFree(path_);
  fileNameBlock_ = directoryNameBlock_ = folder_ = path_ = nullptr;
  fileNames_ = directoryNames_ = nullptr;
  lists_ = nullptr;
  listStart_ = nullptr;
  loaded_ = false;

  stored_.Shutdown();
  zero_.Shutdown();
  stream_.Shutdown();
  lz_.Shutdown();

  bool archiveClosed = false;
  // partFiles can still be null when Open failed before the chunk table was read.
  for (int p = 0; store_.partFiles && p < store_.partCount; ++p) {
    if (!store_.partFiles[p]) continue;
    // file_ sits in partFiles[0] once ReadChunkTable got that far. The flag keeps it from being
    // closed a second time below.
    archiveClosed |= store_.partFiles[p] == file_;
    qkapi::qvoFileClose(store_.partFiles[p]);
  }
  if (file_ && !archiveClosed) qkapi::qvoFileClose(file_);
  file_ = 0;
  QkCrtFree(store_.chunks);
  QkCrtFree(store_.partNameBlock);
  QkCrtFree(store_.partNames);
  QkCrtFree(store_.partFiles);
  store_ = CQkDzChunkStore{};
}

// ---- the table of mounted archives --------------------------------------------------------------------

// The thread that holds the lock is refused it again (busy), and goes on
// under its outer hold.
QkDzTableLock::QkDzTableLock() : held_(qkcrt::pthread_mutex_lock(&QkDzMountTable::Shared().mutex) == 0) {}

// Unlocks only when the constructor's lock succeeded, so a nested holder refused as busy does not
// release the outer hold.
QkDzTableLock::~QkDzTableLock() {
  if (held_) qkcrt::pthread_mutex_unlock(&QkDzMountTable::Shared().mutex);
}

int QkDzArchiveCount() { return QkDzMountTable::Shared().count; }
CQkDzArchive* QkDzArchiveAt(int slot) {
  const QkDzMountTable& table = QkDzMountTable::Shared();
  // A slot outside the mounted range gives null.
  return slot >= 0 && slot < table.count ? table.archives[slot] : nullptr;
}

namespace {

// Pairs with openArchive: placement new on QkCrtMalloc storage is undone by an explicit destructor
// call and QkCrtFree, never by delete.
void destroy(CQkDzArchive* archive) {
  archive->Close();
  archive->~CQkDzArchive();
  QkCrtFree(archive);
}

// A new archive opened from `path`; null with the error in `*result`.
CQkDzArchive* openArchive(const char* path, int* result) {
  void* storage = QkCrtMalloc(sizeof(CQkDzArchive));
  if (!storage) {
    *result = QK_DZ_NO_MEMORY;
    return nullptr;
  }
  // Constructed in place, so the default member initialisers apply before Open.
  auto* archive = new (storage) CQkDzArchive;
  *result = archive->Open(path);
  // A refused archive is destroyed here, so a failed attach or check never reaches the table.
  if (*result == QK_DZ_OK) return archive;
  destroy(archive);
  return nullptr;
}

}  // namespace

int QkDzAttach(const char* path) {
  QkDzTableLock lock;
  QkDzMountTable& table = QkDzMountTable::Shared();
  // A full table is reported before the path is looked at or anything is opened.
  if (table.count == QK_DZ_MAX_ARCHIVES) return QK_DZ_FULL;
  if (!path) return QK_DZ_CANNOT_READ;
  // The file system is registered once, before the first archive opens.
  if (!table.fileSysRegistered) {
    QkDzRegisterFileSys();
    table.fileSysRegistered = true;
  }
  int result;
  CQkDzArchive* archive = openArchive(path, &result);
  // New mounts go after older ones. The same path attached twice takes two slots.
  if (archive) table.archives[table.count++] = archive;
  return result;
}

// Opens the archive outside the table and without the lock, checks every chunk's bounds against
// its part file, and destroys it again.
int QkDzCheck(const char* path) {
  if (!path) return QK_DZ_CANNOT_READ;
  int result;
  CQkDzArchive* archive = openArchive(path, &result);
  if (!archive) return result;
  result = archive->CheckChunkBounds();
  destroy(archive);
  return result;
}

int QkDzDetach(const char* path) {
  QkDzTableLock lock;
  QkDzMountTable& table = QkDzMountTable::Shared();
  char converted[kQkDzPathMax + 1];
  // The path is converted exactly as Open converts it. A null or overlong path removes nothing,
  // but the count is still returned.
  if (!path || !convertPath(path, converted, sizeof converted)) return table.count;
  // Only the first match, the oldest mount of that path, is removed.
  for (int slot = 0; slot < table.count; ++slot) {
    if (std::strcmp(table.archives[slot]->Path(), converted) != 0) continue;
    destroy(table.archives[slot]);
    // Shifting keeps the remaining mounts in their order of attachment.
    for (int later = slot + 1; later < table.count; ++later) table.archives[later - 1] = table.archives[later];
    table.archives[--table.count] = nullptr;
    break;
  }
  return table.count;
}

// Destroys the mounts oldest first, then empties the table.
void QkDzDetachAll() {
  QkDzTableLock lock;
  QkDzMountTable& table = QkDzMountTable::Shared();
  for (int slot = 0; slot < table.count; ++slot) {
    destroy(table.archives[slot]);
    table.archives[slot] = nullptr;
  }
  table.count = 0;
}

void QkDzAutoload() {
  QkDzMountTable& table = QkDzMountTable::Shared();
  if (table.autoloadDone) return;
  // Set before the config lookup, so a later call does nothing even when this one found no setting
  // or no file.
  table.autoloadDone = true;
  char path[256];
  if (qkapi::qvoConfigGetString("dz", "autoload", path) != 0) return;
  // Forces a NUL in the last byte, so the path ends inside the buffer whatever the config copied
  // into it.
  path[sizeof path - 1] = '\0';
  // Attach takes the table lock itself; this function does not.
  if (qkapi::qvoFileCheckExists(path)) QkDzAttach(path);
}

// Part files get the same flag as archives, so a part name is always opened on the host.
qvoFile QkDzOpenPart(const char* name) {
  g_qkDzOpeningArchive = true;
  const qvoFile file = qkapi::qvoFileOpen(name, "rb");
  g_qkDzOpeningArchive = false;
  return file;
}
