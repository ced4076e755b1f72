/*
 * Turns a chunk's stored data into decoded blocks in three ways. The stored codec reads the chunk
 * from its part file in 4096-byte blocks. The zero codec hands out the same zeroed 128-byte buffer
 * again and again. Stream codecs share one process-wide decompression handle, its owner and one
 * pool. While a handle opens, the memory manager is swapped for the pool allocator, so the
 * decompressor's working memory lands in the pool. The constructor must run before Init, which
 * needs the pool, and SelectChunk must come before ReadNext; Shutdown closes the handle if this
 * codec owns it, and the last codec to shut down frees the pool.
 */
#include "module/engine/dz/dz_codecs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// Positions the chunk's part file at its data; 0 or the error.
int seekToChunk(CQkDzChunkStore* store, int chunk, qvoFile* file) {
  *file = store->PartFile(chunk);
  // PartFile gives 0 when the part cannot be opened; the next select tries again.
  if (!*file) return QK_DZ_CANNOT_READ;
  const uint32_t offset = store->Chunk(chunk).dataOffset;
  // An offset past INT32_MAX cannot pass through the 32-bit seek, so it is refused instead of
  // wrapping negative.
  if (offset > uint32_t(INT32_MAX) || qkapi::qvoFileSeek(*file, int32_t(offset), 0) != 0) return QK_DZ_CANNOT_READ;
  return QK_DZ_OK;
}

}  // namespace

// ---- stored -----------------------------------------------------------------------------

int QkDzStoredCodec::Init(CQkDzChunkStore* store, qvoFile, uint32_t) {
  // The stored codec ignores the archive file and the work size; its block size is fixed.
  buffer_ = static_cast<uint8_t*>(QkCrtMalloc(kBlockSize));
  if (!buffer_) return QK_DZ_NO_MEMORY;
  store_ = store;
  return QK_DZ_OK;
}

int QkDzStoredCodec::SelectChunk(int chunk) {
  left_ = store_->Chunk(chunk).decodedSize;
  return seekToChunk(store_, chunk, &file_);
}

int QkDzStoredCodec::ReadNext(const uint8_t** block, int32_t* length) {
  // With 10000 bytes left, the reads give 4096, 4096 and 1808, then 0.
  const int32_t n = int32_t(std::min<uint32_t>(left_, kBlockSize));
  *block = buffer_;
  *length = 0;
  if (n == 0) return QK_DZ_OK;
  // The block is read as one element of n bytes, so a short read counts as a failure rather than a
  // partial block.
  if (qkapi::qvoFileRead(buffer_, n, 1, file_) != 1) return QK_DZ_CANNOT_READ;
  left_ -= uint32_t(n);
  *length = n;
  return QK_DZ_OK;
}

void QkDzStoredCodec::Shutdown() {
  QkCrtFree(buffer_);
  buffer_ = nullptr;
}

// ---- zero fill ------------------------------------------------------------------------------

int QkDzZeroCodec::Init(CQkDzChunkStore* store, qvoFile, uint32_t) {
  buffer_ = static_cast<uint8_t*>(QkCrtMalloc(kBlockSize));
  if (!buffer_) return QK_DZ_NO_MEMORY;
  // The buffer is zeroed once and never written again, so every block can hand out the same
  // memory.
  std::memset(buffer_, 0, kBlockSize);
  store_ = store;
  return QK_DZ_OK;
}

int QkDzZeroCodec::SelectChunk(int chunk) {
  // A zero chunk needs no file, so selecting one cannot fail.
  left_ = store_->Chunk(chunk).decodedSize;
  return QK_DZ_OK;
}

int QkDzZeroCodec::ReadNext(const uint8_t** block, int32_t* length) {
  // For 300 bytes this gives 128, 128, 44, then 0.
  const int32_t n = int32_t(std::min<uint32_t>(left_, kBlockSize));
  left_ -= uint32_t(n);
  *block = buffer_;
  *length = n;
  return QK_DZ_OK;
}

void QkDzZeroCodec::Shutdown() {
  QkCrtFree(buffer_);
  buffer_ = nullptr;
}

// ---- stream -------------------------------------------------------------------------------------

namespace {

// Shared by every stream codec of the process.
qvoDecompressionHandle g_handle = 0;
// The codec whose chunk the shared handle is decoding, or null when no handle is open.
QkDzStreamCodec* g_owner = nullptr;
QkDzStreamPool g_pool;
// Stream codecs constructed and not yet shut down; the pool lives while this is above 0.
int g_streamCodecs = 0;
// The codec whose saved manager poolAllocate and poolRelease fall back on.
QkDzStreamCodec* g_fallback = nullptr;

// The decompressor's working memory, served from the pool while a handle
// opens.
void* poolAllocate(size_t size) {
  // A request the pool cannot serve goes to the manager that was installed before the pool.
  if (void* block = QkDzStreamPool::Shared().Take(size)) return block;
  return g_fallback->saved.allocate(size);
}

// Resizing is never served while the pool is installed.
void* poolReallocate(void*, size_t) { return nullptr; }

void poolRelease(void* block) {
  // Pool blocks are not freed one by one; Rewind reclaims the whole pool at once.
  if (!block || QkDzStreamPool::Shared().Holds(block)) return;
  g_fallback->saved.release(block);
}

const qvoUserMemMgr kPoolManager = {poolAllocate, poolReallocate, poolRelease};

int32_t readCompressed(qvoDecompReadRequest* request, void* file) {
  // The handle's user data is the part file carried as a pointer. A negative result is reported as
  // 0, the end of input.
  const int32_t n = qkapi::qvoFileRead(request->destination, 1, request->length, qvoFile(intptr_t(file)));
  return n > 0 ? n : 0;
}

void closeHandle() {
  // Clearing the owner makes every stream codec reopen its chunk on its next read.
  if (g_handle) qkapi::qvoCompressionDecompFinal(g_handle);
  g_handle = 0;
  g_owner = nullptr;
}

}  // namespace

QkDzStreamPool& QkDzStreamPool::Shared() { return g_pool; }

void QkDzStreamPool::Make() {
  // The extra kAlignment bytes leave room to round the base up and still have kPoolSize bytes. For
  // example, a block at 0x1008 gets its base at 0x1010.
  block_ = QkCrtMalloc(QkDzStreamCodec::kPoolSize + kAlignment);
  base_ = block_ ? reinterpret_cast<uint8_t*>((uintptr_t(block_) + kAlignment - 1) & ~uintptr_t(kAlignment - 1))
                 : nullptr;
  Rewind();
}

void QkDzStreamPool::Free() {
  QkCrtFree(block_);
  block_ = nullptr;
  base_ = nullptr;
  free_ = 0;
}

void* QkDzStreamPool::Take(size_t size) {
  // Sizes round up to 16 with a minimum of 16: 20 becomes 32 and 0 becomes 16.
  const size_t rounded = std::max(kAlignment, (size + kAlignment - 1) & ~(kAlignment - 1));
  if (!base_ || size % 4 != 0 || rounded > size_t(free_)) return nullptr;
  // Blocks are handed out upward from the base; the bytes used so far are kPoolSize - free_.
  void* block = base_ + (QkDzStreamCodec::kPoolSize - free_);
  free_ -= int32_t(rounded);
  return block;
}

bool QkDzStreamPool::Holds(const void* block) const {
  const auto* p = static_cast<const uint8_t*>(block);
  return base_ && p >= base_ && p < base_ + QkDzStreamCodec::kPoolSize;
}

QkDzStreamCodec::QkDzStreamCodec() {
  // The first codec constructed makes the pool. counted_ marks this codec's share so that Shutdown
  // gives it back exactly once.
  if (g_streamCodecs++ == 0) QkDzStreamPool::Shared().Make();
  counted_ = true;
}

QkDzStreamCodec::~QkDzStreamCodec() { Shutdown(); }

void QkDzStreamCodec::InstallPool() {
  // The current manager is saved first, so the pool functions can fall back on it and
  // ReinstatePool can put it back.
  QkMemMgrGetFuncs(&saved);
  g_fallback = this;
  QkMemMgrSet(&kPoolManager);
}

void QkDzStreamCodec::ReinstatePool() { QkMemMgrSet(&saved); }

int QkDzStreamCodec::Init(CQkDzChunkStore* store, qvoFile, uint32_t workSize) {
  // If the pool could not be allocated, no stream codec can work.
  if (!QkDzStreamPool::Shared().Made()) return QK_DZ_NO_MEMORY;
  // The block buffer is the work size, but never under 1024 bytes.
  bufferSize_ = int32_t(std::max<uint32_t>(kMinBlockSize, workSize));
  buffer_ = static_cast<uint8_t*>(QkCrtMalloc(size_t(bufferSize_)));
  if (!buffer_) return QK_DZ_NO_MEMORY;
  store_ = store;
  return QK_DZ_OK;
}

// Opens this codec's chunk on the shared handle. Any earlier handle is closed first, so this codec
// becomes its only owner.
int QkDzStreamCodec::Open(int chunk) {
  chunk_ = chunk;
  left_ = store_->Chunk(chunk).decodedSize;
  // Rewinding drops the old handle's blocks: that handle is finalised below while the pool is
  // still installed, so its releases of pool blocks are ignored by poolRelease.
  InstallPool();
  QkDzStreamPool::Shared().Rewind();
  qvoFile file = 0;
  const int seek = seekToChunk(store_, chunk, &file);
  if (seek != QK_DZ_OK) {
    ReinstatePool();
    return seek;
  }
  // Nothing but the decompressor may allocate while the pool is installed.
  closeHandle();
  // The handle pulls compressed bytes through readCompressed from the file already positioned at
  // the chunk's data.
  g_handle = qkapi::qvoCompressionDecompInit(0, readCompressed, reinterpret_cast<void*>(intptr_t(file)));
  if (g_handle) g_owner = this;
  ReinstatePool();
  return g_handle ? QK_DZ_OK : QK_DZ_CANNOT_READ;
}

int QkDzStreamCodec::SelectChunk(int chunk) { return Open(chunk); }

int QkDzStreamCodec::ReadNext(const uint8_t** block, int32_t* length) {
  *block = buffer_;
  *length = 0;
  // Before any chunk has been selected there is nothing to decode.
  if (chunk_ < 0) return QK_DZ_FULL;
  if (left_ == 0) return QK_DZ_OK;
  if (g_owner != this) {
    // Another archive's stream took the handle: decode this chunk again
    // up to where it was.
    const uint32_t delivered = store_->Chunk(chunk_).decodedSize - left_;
    const int reopened = Open(chunk_);
    if (reopened != QK_DZ_OK) return reopened;
    for (uint32_t skipped = 0; skipped < delivered;) {
      int32_t n = int32_t(std::min<uint32_t>(delivered - skipped, uint32_t(bufferSize_)));
      const int32_t wanted = n;
      if (qkapi::qvoCompressionDecompRead(g_handle, buffer_, &n) != 0 || n != wanted) return QK_DZ_CANNOT_READ;
      skipped += uint32_t(n);
      // Open reset left_ to the full decoded size, so skipping brings it back to what it was
      // before.
      left_ -= uint32_t(n);
    }
  }
  int32_t n = int32_t(std::min<uint32_t>(left_, uint32_t(bufferSize_)));
  const int32_t wanted = n;
  if (qkapi::qvoCompressionDecompRead(g_handle, buffer_, &n) != 0) return QK_DZ_CANNOT_READ;
  // A stream that ends before the chunk's decoded size is damaged; its
  // file must not come out silently shorter.
  if (n != wanted) return QK_DZ_CANNOT_READ;
  left_ -= uint32_t(n);
  *length = n;
  return QK_DZ_OK;
}

// The counted_ guard makes the destructor's call a no-op after an explicit Shutdown.
void QkDzStreamCodec::Shutdown() {
  if (!counted_) return;
  counted_ = false;
  if (g_owner == this) {
    // The handle is closed with the pool installed, so releases of pool blocks are ignored and any
    // others go to the saved manager.
    InstallPool();
    closeHandle();
    ReinstatePool();
  }
  // A codec whose saved record is gone must not remain the fallback.
  if (g_fallback == this) g_fallback = nullptr;
  QkCrtFree(buffer_);
  buffer_ = nullptr;
  chunk_ = -1;
  // Once the last codec is gone the pool is freed, and Made() reports false.
  if (--g_streamCodecs == 0) QkDzStreamPool::Shared().Free();
}
