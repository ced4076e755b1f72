// What tests read of QkDzLzRangeCodec beyond its public face.
#pragma once

#include "module/engine/dz/dz_lz_codec.h"

struct QkDzLzRangeCodecTestAccess {
  static int32_t BlockSize(const QkDzLzRangeCodec& self) { return self.blockSize_; }
  static int SnapshotChunk(const QkDzLzRangeCodec& self, int entry) { return self.snapshots_[entry].chunk; }
};
