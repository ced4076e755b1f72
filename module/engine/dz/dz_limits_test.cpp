// The largest block an archive may ask a codec for: 64 MB of work buffer or
// LZ window. A 267-byte archive asked for 792 MB at mount; beyond the
// limit a mount (and a check) fails with QK_DZ_NO_MEMORY before anything
// of that size is allocated, and the table stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/test/dz_test_fixture.h"

namespace {

class DzLimitsTest : public DzTest {};

TEST_F(DzLimitsTest, BlocksBeyond64MBAreRefusedAtMount) {
  struct Case {
    const char* what;
    std::function<void(RawArchive&)> change;
    int expected;
  } const cases[] = {
      {"work buffer of 64 MB and a byte",
       [](RawArchive& a) { a.chunks[1].methods |= QK_DZ_METHOD_WHOLE, a.chunks[1].decoded = (64u << 20) + 1; },
       QK_DZ_NO_MEMORY},
      {"work buffer of 792 MB",
       [](RawArchive& a) { a.chunks[1].methods |= QK_DZ_METHOD_WHOLE, a.chunks[1].decoded = 792361059; },
       QK_DZ_NO_MEMORY},
      {"LZ window of 2^27 bytes",
       [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {27, 0, 4, 1, 1, 0, 0, 0, 0, 0}; }, QK_DZ_NO_MEMORY},
      {"LZ window of 2^30 bytes",
       [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {30, 0, 4, 1, 1, 0, 0, 0, 0, 0}; }, QK_DZ_NO_MEMORY},
      {"LZ window of 2^26 bytes",
       [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {26, 0, 4, 1, 1, 0, 0, 0, 0, 0}; }, QK_DZ_OK},
      {"work buffer of 64 MB",
       [](RawArchive& a) { a.chunks[1].methods |= QK_DZ_METHOD_WHOLE, a.chunks[1].decoded = 64u << 20; }, QK_DZ_OK},
  };
  for (const Case& c : cases) {
    RawArchive archive = smallArchive();
    c.change(archive);
    putBytes("rom/big.dz", archive.bytes());
    EXPECT_EQ(QkDzCheck("big.dz"), c.expected) << c.what;
    EXPECT_EQ(QkDzAttach("big.dz"), c.expected) << c.what;
    EXPECT_EQ(QkDzArchiveCount(), c.expected == QK_DZ_OK ? 1 : 0) << c.what;
    QkDzDetachAll();
  }
  // What the fuzzer found.
  putBytes("rom/found.dz", toBytes(testData("../fuzz/dz_host/regressions/lz-window-of-792-mb.dz")));
  EXPECT_EQ(QkDzAttach("found.dz"), QK_DZ_NO_MEMORY);
}

}  // namespace
