// libFuzzer target: attaches the input as an archive on the fake host and
// reads every file in it through the dz file system, whole and with seeks
// the input chooses, then lists its folders. The fake host gives files in
// memory, the heaps and the thread extension the archive table's lock
// needs; it has no decompression service, so stream chunks fail cleanly
// (the target over the real host, dz_host, decodes them).
#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/test/dz_archive_access.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"

namespace {

volatile uint8_t g_sink;

void startOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  host.reset();
  host.registerThreadExtension();
  host.bind();
  QkCrtStartup();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startOnce();
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  host.files.clear();
  // The archive and the part files it may name are all the input.
  for (const char* name : {"fuzz.dz", "fuzz.d1", "fuzz.d2"})
    host.files[name].bytes.assign(reinterpret_cast<const char*>(data), size);
  QkDzCheck("fuzz.dz");
  if (QkDzAttach("fuzz.dz") == QK_DZ_OK) {
    CQkDzArchive* archive = QkDzArchiveAt(0);
    std::vector<uint8_t> buffer(1 << 16);
    uint8_t sum = 0;
    for (int file = 0; file < CQkDzArchiveTestAccess::FilesIn(*archive) && file < 64; ++file) {
      const std::string path = CQkDzArchiveTestAccess::PathOf(*archive, file, '\\');
      void* handle = QkDzFsOpen(path.c_str(), "rb");
      if (!handle) continue;
      int32_t seek = int32_t(size > size_t(file) ? data[file] * 97 : 0);
      for (int pass = 0; pass < 3; ++pass) {
        // A few bytes may declare gigabytes of zeros: 4 MB a pass are read.
        int32_t total = 0;
        for (int32_t n; total < (4 << 20) && (n = QkDzFsRead(buffer.data(), 1, int32_t(buffer.size()), handle)) > 0;
             total += n)
          for (int32_t i = 0; i < n; ++i) sum ^= buffer[size_t(i)];
        QkDzFsSeek(handle, seek, pass);
        sum ^= uint8_t(QkDzFsTell(handle));
        seek = -seek / 2;
      }
      QkDzFsClose(handle);
    }
    if (void* listing = QkDzFsListOpen("")) {
      char name[256];
      for (int i = 0; i < 256 && QkDzFsListNext(listing, name, int32_t(sizeof name)) == 0; ++i) sum ^= uint8_t(name[0]);
      QkDzFsListClose(listing);
    }
    g_sink = sum;
  }
  QkDzDetachAll();
  return 0;
}
