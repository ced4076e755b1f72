// libFuzzer target: dz archives through the real host, as the game meets a
// downloaded pack: checked (QkDzCheck), attached, and every file in it read
// through the host's file API (the archive's user file system behind it):
// its size, the whole of it in pieces, and seeks the input chooses, with
// the host's decompression service decoding stream chunks. The input is
// the archive and each part file it may name.
#include <cstdint>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "host/boot/api_record.h"
#include "host/core/file/api/file_api.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/test/dz_archive_access.h"
#include "tests/fuzz/fuzz_real_host.h"

// The module's run-time layer calls the game's main, which never runs here.
int gameMain(int, char**) { return 0; }

namespace {

volatile uint8_t g_sink;

void bindOnce() {
  static qvoApiRecord record{};
  static bool bound = false;
  if (bound) return;
  bound = true;
  if (qvoApiRecordBuildInto(&record) != 0) __builtin_trap();
  QkBindAPI(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startHostInput();
  bindOnce();
  for (const char* name : {"fuzz.dz", "fuzz.d1", "fuzz.d2"}) qkfuzz::putRomFile(name, data, size);
  uint8_t sum = uint8_t(QkDzCheck("fuzz.dz"));
  if (QkDzAttach("fuzz.dz") == QK_DZ_OK) {
    const CQkDzArchive* archive = QkDzArchiveAt(0);
    std::vector<uint8_t> buffer(4096 + 17);
    for (int file = 0; file < CQkDzArchiveTestAccess::FilesIn(*archive) && file < 64; ++file) {
      const std::string path = CQkDzArchiveTestAccess::PathOf(*archive, file, '/');
      sum ^= uint8_t(qvoFileGetFileInt(path.c_str(), 4));
      const qvoFile handle = qvoFileOpen(path.c_str(), "rb");
      if (!handle) continue;
      sum ^= uint8_t(qvoFileGetSize(handle));
      // A few bytes may declare gigabytes of zeros: 4 MB are read.
      int32_t total = 0;
      for (int32_t n; total < (4 << 20) && (n = qvoFileRead(buffer.data(), 1, int32_t(buffer.size()), handle)) > 0;
           total += n)
        for (int32_t i = 0; i < n; ++i) sum ^= buffer[size_t(i)];
      int32_t seek = int32_t(size > size_t(file) ? data[file] * 977 : 0);
      for (int whence = 0; whence < 3; ++whence) {
        qvoFileSeek(handle, seek, whence);
        sum ^= uint8_t(qvoFileTell(handle) + qvoFileEOF(handle));
        const int32_t got = qvoFileRead(buffer.data(), 1, 300, handle);
        for (int32_t i = 0; i < got; ++i) sum ^= buffer[size_t(i)];
        seek = -seek / 2;
      }
      qvoFileClose(handle);
    }
  }
  g_sink = sum;
  QkDzDetachAll();
  return 0;
}
