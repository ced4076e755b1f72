// The stored, zero-fill and stream codecs. The LZ range codec is in
// dz_lz_codec.h.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/dz/dz_codec.h"

class QkDzStoredCodec final : public QkDzCodec {
 public:
  static constexpr int32_t kBlockSize = 4096;
  int Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) override;
  int ReadNext(const uint8_t** block, int32_t* length) override;
  int SelectChunk(int chunk) override;
  uint32_t Methods() const override { return QK_DZ_METHOD_STORED; }
  void Shutdown() override;

 private:
  CQkDzChunkStore* store_ = nullptr;
  uint32_t left_ = 0;
  uint8_t* buffer_ = nullptr;
  qvoFile file_ = 0;
};

class QkDzZeroCodec final : public QkDzCodec {
 public:
  static constexpr int32_t kBlockSize = 128;
  int Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) override;
  int ReadNext(const uint8_t** block, int32_t* length) override;
  int SelectChunk(int chunk) override;
  uint32_t Methods() const override { return QK_DZ_METHOD_ZERO; }
  void Shutdown() override;

 private:
  CQkDzChunkStore* store_ = nullptr;
  uint32_t left_ = 0;
  uint8_t* buffer_ = nullptr;
};

// Chunks the host's decompression service decodes (zlib, gzip, LZMA with
// the 13-byte stand-alone header; the service detects which). The process
// has one decompression handle for all stream codecs: a codec that finds it
// taken by another reopens its own chunk and skips to where it was.
class QkDzStreamCodec final : public QkDzCodec {
 public:
  static constexpr int32_t kMinBlockSize = 1024;
  static constexpr int32_t kPoolSize = 82652;

  QkDzStreamCodec();
  ~QkDzStreamCodec();
  int Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) override;
  int ReadNext(const uint8_t** block, int32_t* length) override;
  int SelectChunk(int chunk) override;
  uint32_t Methods() const override { return QK_DZ_METHOD_STREAM | QK_DZ_METHOD_STREAM_ALT; }
  void Shutdown() override;

  // The memory-manager record saved while the pool allocator is installed.
  qvoUserMemMgr saved{};

 private:
  void InstallPool();
  void ReinstatePool();
  int Open(int chunk);

  CQkDzChunkStore* store_ = nullptr;
  uint8_t* buffer_ = nullptr;
  int32_t bufferSize_ = 0;
  uint32_t left_ = 0;
  int chunk_ = -1;
  bool counted_ = false;  // holds a share of the pool until shut down
};

// The pool the decompressor's working memory comes from while a handle
// opens: one for every stream codec of the process, made by the first codec
// and freed by the last. Blocks are aligned to 16 bytes: the decoders'
// structures hold pointers and 64-bit fields.
class QkDzStreamPool {
 public:
  static QkDzStreamPool& Shared();

  // Makes the pool, every byte free; without memory there is none.
  void Make();
  void Free();
  bool Made() const { return base_ != nullptr; }
  // Every byte free again, for the next handle.
  void Rewind() { free_ = QkDzStreamCodec::kPoolSize; }
  // A block of `size` bytes from the pool: null when there is no pool, the
  // size is not a multiple of 4 or it no longer fits.
  void* Take(size_t size);
  bool Holds(const void* block) const;

 private:
  friend struct QkDzStreamPoolTestAccess;
  static constexpr size_t kAlignment = 16;

  void* block_ = nullptr;    // as allocated
  uint8_t* base_ = nullptr;  // aligned to 16
  int32_t free_ = 0;
};
