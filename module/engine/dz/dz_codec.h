// The chunk store of an archive and the codecs that turn a chunk's stored
// data into its decoded bytes, one block at a time.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/dz/dz_format.h"

class CQkDzChunkStore;

// A codec. The block handed out by ReadNext belongs to the codec and stays
// valid until its next ReadNext or SelectChunk.
class QkDzCodec {
 public:
  virtual int Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) = 0;
  // 0 with the next block; a length of 0 means the chunk is exhausted.
  virtual int ReadNext(const uint8_t** block, int32_t* length) = 0;
  virtual int SelectChunk(int chunk) = 0;
  virtual uint32_t Methods() const = 0;
  // Frees what Init allocated; safe on a codec that was never initialised.
  virtual void Shutdown() = 0;

 protected:
  ~QkDzCodec() = default;
};

class CQkDzChunkStore {
 public:
  static constexpr int kMaxCodecs = 16;

  int RegisterCodec(QkDzCodec* codec);
  // The codec that decodes the chunk: the first registered whose methods
  // meet the chunk's; null when none does.
  QkDzCodec* CodecOf(int chunk) const;
  int SelectChunk(int chunk);
  int ReadNext(const uint8_t** block, int32_t* length);
  // The stored name of the chunk's part, or null for part 0 (the archive).
  const char* PartName(int chunk) const;
  // The chunk's part file, opened beside the archive on first need.
  qvoFile PartFile(int chunk);
  const QkDzChunk& Chunk(int chunk) const { return chunks[chunk]; }

  uint16_t partCount = 0;
  uint16_t chunkCount = 0;
  QkDzCodec* current = nullptr;
  QkDzChunk* chunks = nullptr;
  char* partNameBlock = nullptr;
  const char** partNames = nullptr;  // entry p >= 1: the p-th stored name
  qvoFile* partFiles = nullptr;      // entry 0: the archive file
  qvoFile (*openPart)(const char* name) = nullptr;
  const char* folder = nullptr;  // the archive's folder, or null
  QkDzCodec* codecs[kMaxCodecs] = {};
  int codecCount = 0;
  int lastError = 0;
};
