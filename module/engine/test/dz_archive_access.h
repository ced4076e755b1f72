// What tests read of CQkDzArchive beyond its public face.
#pragma once

#include <string>

#include "module/engine/dz/dz_archive.h"

struct CQkDzArchiveTestAccess {
  static QkDzLzRangeCodec& LzCodec(CQkDzArchive& self) { return self.lz_; }
  static uint32_t WorkSize(const CQkDzArchive& self) { return self.workSize_; }
  static int FilesIn(const CQkDzArchive& self) { return self.fileCount_; }
  // The path of a file as readers name it: its stored directory (none for
  // the root), `separator`, its name.
  static std::string PathOf(const CQkDzArchive& self, int file, char separator) {
    const uint16_t index = self.lists_[self.listStart_[file]];
    std::string path = index ? std::string(self.directoryNames_[index]) + separator : std::string();
    return path + self.fileNames_[file];
  }
};
