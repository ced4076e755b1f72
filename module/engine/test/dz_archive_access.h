// What tests read of CQkDzArchive beyond its public face.
#pragma once

#include "module/engine/dz/dz_archive.h"

struct CQkDzArchiveTestAccess {
  static QkDzLzRangeCodec& LzCodec(CQkDzArchive& self) { return self.lz_; }
  static uint32_t WorkSize(const CQkDzArchive& self) { return self.workSize_; }
};
