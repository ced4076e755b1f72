// What tests read of the stream codecs' pool beyond its face.
#pragma once

#include "module/engine/dz/dz_codecs.h"

struct QkDzStreamPoolTestAccess {
  // Bytes free in the shared pool; -1 while there is none.
  static int32_t FreeBytes() {
    const QkDzStreamPool& pool = QkDzStreamPool::Shared();
    return pool.base_ ? pool.free_ : -1;
  }
};
