// The limits on what a PVR file and its ".ccz" and gzip wrappers may
// declare: a texture the game can use (sides up to the GL's largest, 64 MB
// of pixels), a payload no larger than its dimensions need, and never more
// inflated than the largest such texture takes. Each refusal is one log
// line and a texture left out, as a missing file is. A gzip-packed file
// is inflated no further than its header's sides need: the bomb's 100 MB
// of zeros (deflated in pieces here) stop after a few bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/thread_cpu_time.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/test/test_pvr.h"

namespace {

using namespace scene2d;
using test_pvr::Bytes;

constexpr uint32_t kRgba8888 = 0x12;

// One gzip member of `head` then `zeros` zero bytes, deflated piece by
// piece so that the whole never sits in memory.
Bytes gzipOfZeros(const Bytes& head, size_t zeros) {
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out;
  unsigned char piece[1 << 16];
  const auto drain = [&](const unsigned char* in, size_t size, int flush) {
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = uInt(size);
    do {
      stream.next_out = piece;
      stream.avail_out = sizeof piece;
      deflate(&stream, flush);
      out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  drain(head.data(), head.size(), Z_NO_FLUSH);
  const Bytes block(1 << 20, 0);
  for (; zeros >= block.size(); zeros -= block.size()) drain(block.data(), block.size(), Z_NO_FLUSH);
  drain(block.data(), zeros, Z_FINISH);
  deflateEnd(&stream);
  return out;
}

class TextureLimitsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    qkfake::FakeGL::get().answerZero();
  }
  void TearDown() override {
    CCConfiguration::purgeShared();
    CCFileUtils::purgeShared();
    FrameworkTest::TearDown();
  }
  // Whether the file at `path` makes a texture; the CPU time taken is kept.
  bool load(const std::string& path, const Bytes& file) {
    host().files[path].bytes.assign(file.begin(), file.end());
    host().output.clear();
    auto* texture = new CCTexture2D;
    const double start = qkfake::threadCpuSeconds();
    const bool made = texture->initWithPVRFile(path.c_str());
    seconds_ = qkfake::threadCpuSeconds() - start;
    texture->release();
    return made;
  }
  double seconds_ = 0;
};

TEST_F(TextureLimitsTest, HostileFilesAreRefusedQuicklyWithOneLine) {
  test_pvr::CczHeader gigabyte;
  gigabyte.length = 1 << 30;
  struct Case {
    const char* path;
    Bytes file;
    const char* line;
  };
  const Case cases[] = {
      {"huge.pvr", test_pvr::v2(kRgba8888, 65535, 65535, Bytes(64, 1)),
       "scene2d debug info [PVR: 65535 x 65535 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
      {"huge3.pvr", test_pvr::v3({'r', 'g', 'b', 'a', 8, 8, 8, 8}, 4096, 4097, 1, Bytes(64, 1)),
       "scene2d debug info [PVR: 4096 x 4097 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
      {"gigabyte.pvr.ccz", test_pvr::ccz(Bytes(64, 0), gigabyte),
       "scene2d debug info [gigabyte.pvr.ccz: declares 1073741824 bytes inflated, more than a texture can use]"},
      {"bomb.pvr.gz", gzipOfZeros(test_pvr::v2(kRgba8888, 2, 2, {}, 0xFF, 16), size_t(100) << 20),
       "scene2d debug info [bomb.pvr.gz: inflates to more than 84 bytes, more than the texture can use]"},
      {"padded.pvr.gz", gzipOfZeros(test_pvr::v2(kRgba8888, 4, 4, {}, 0xFF, 96), 1 << 20),
       "scene2d debug info [padded.pvr.gz: inflates to more than 148 bytes, more than the texture can use]"},
      {"huge.pvr.gz", test_pvr::gzip(test_pvr::v2(kRgba8888, 65535, 65535, Bytes(64, 1))),
       "scene2d debug info [PVR: 65535 x 65535 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
      {"padded.pvr", test_pvr::v2(kRgba8888, 4, 4, Bytes(4096, 1), 0xFF, 96),
       "scene2d debug info [PVR: 4148 bytes, more than 4 x 4 pixels need]"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(c.file.size(), 2u << 20) << c.path;
    EXPECT_FALSE(load(c.path, c.file)) << c.path;
    EXPECT_EQ(host().output, std::vector<std::string>{c.line}) << c.path;
    // Refused before the payload is inflated or allocated: well inside a
    // bound that a busy machine keeps.
    EXPECT_LT(seconds_, 10.0) << c.path;
  }
}

TEST_F(TextureLimitsTest, APayloadMayHoldEveryLevelItsSizeNeedsAndNoMore) {
  // 4 x 4, 2 x 2 and 1 x 1 stored as 2 x 2: 64 + 16 + 16 bytes.
  const Bytes levels(96, 7);
  EXPECT_TRUE(load("chain.pvr", test_pvr::v2(kRgba8888, 4, 4, levels)));
  EXPECT_TRUE(load("chain.pvr.ccz", test_pvr::ccz(test_pvr::v2(kRgba8888, 4, 4, levels))));
  EXPECT_TRUE(load("chain.pvr.gz", test_pvr::gzip(test_pvr::v2(kRgba8888, 4, 4, levels))));
  EXPECT_TRUE(load("chain3.pvr", test_pvr::v3({'r', 'g', 'b', 'a', 8, 8, 8, 8}, 4, 4, 3, levels, 20)));
  EXPECT_TRUE(host().output.empty()) << host().allOutput();

  Bytes longer = test_pvr::v2(kRgba8888, 4, 4, levels);
  longer.push_back(0);
  EXPECT_FALSE(load("longer.pvr", longer));
  EXPECT_EQ(host().output,
            std::vector<std::string>{"scene2d debug info [PVR: 149 bytes, more than 4 x 4 pixels need]"});
}

}  // namespace
