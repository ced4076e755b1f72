// The ".ccz" and gzip readers over files of the fake host.
#include "module/framework/textures/cc_inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/textures/test/test_pvr.h"

namespace scene2d {
namespace {

using test_pvr::Bytes;

// Returns bytes from mt19937; the same seed gives the same bytes on every run, so a failing case
// repeats exactly.
Bytes randomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (unsigned char& byte : bytes) byte = uint8_t(random());
  return bytes;
}

// Returns a followed by b; the tests use it for two-member gzip files and for a member followed by
// trailing bytes.
Bytes joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class InflateTest : public FrameworkTest {
 protected:
  void TearDown() override {
    // Drops the shared file lookup so the next test looks up its fake files afresh.
    CCFileUtils::purgeShared();
    FrameworkTest::TearDown();
  }

  // The reader's result for the file's bytes (nullopt: no file), checking
  // that the buffer is null exactly on failure.
  Bytes read(int32_t (*reader)(const char*, unsigned char**), const Bytes* file, int32_t* length) {
    // Erasing the file first means the null case has no file at all, and no earlier case's bytes
    // remain.
    host().files.erase("f");
    if (file) host().files["f"].bytes.assign(file->begin(), file->end());
    // The buffer starts non-null, so a reader that fails without clearing *out fails the check
    // below.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    *length = reader("f", &buffer);
    // The header's contract: the buffer is null exactly when the length is negative.
    EXPECT_EQ(buffer == nullptr, *length < 0);
    Bytes out;
    // std::max stops a negative length from becoming a huge copy if the check above has failed.
    if (buffer) out.assign(buffer, buffer + std::max(*length, 0));
    qkcrt::free(buffer);
    return out;
  }
};

TEST_F(InflateTest, CCZHeadersAreCheckedAndTheLengthMustBeExact) {
  const Bytes data = randomBytes(3000, 1);
  const Bytes plain = test_pvr::ccz(data);
  Bytes badMagic = plain;
  // This changes the '!' of "CCZ!".
  badMagic[3] = '?';
  Bytes damaged = plain;
  // Byte 20 lies 4 bytes into the zlib stream, just past the 16-byte header.
  damaged[20] ^= 0xFF;
  // A declared length of 2999 overflows the buffer, and 3001 inflates to only 3000; 0xFFFFFFFF is
  // refused by kMaxInflatedLength before any allocation.
  const struct {
    const char* what;
    Bytes file;
    bool read;
  } cases[] = {
      {"version 2, type 0", plain, true},
      {"version 0, any reserved value", test_pvr::ccz(data, {0, 0, 0xDEADBEEF}), true},
      {"version 3", test_pvr::ccz(data, {0, 3}), false},
      {"type 1", test_pvr::ccz(data, {1, 2}), false},
      {"a length one short", test_pvr::ccz(data, {0, 2, 0, 2999}), false},
      {"a length one long", test_pvr::ccz(data, {0, 2, 0, 3001}), false},
      {"a length of 4 GiB - 1", test_pvr::ccz(data, {0, 2, 0, 0xFFFFFFFF}), false},
      {"another magic", badMagic, false},
      {"a damaged stream", damaged, false},
      {"the header alone, cut", Bytes(plain.begin(), plain.begin() + 15), false},
      {"a truncated stream", Bytes(plain.begin(), plain.end() - 10), false},
      {"empty", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t length = 0;
    const Bytes out = read(ccInflateCCZFile, &c.file, &length);
    EXPECT_EQ(length, c.read ? 3000 : -1);
    if (c.read) {
      EXPECT_EQ(out, data);
    }
  }
  int32_t length = 0;
  // With a null file, read only erases "f", so the lookup finds nothing.
  read(ccInflateCCZFile, nullptr, &length);
  EXPECT_EQ(length, -1) << "no file";
}

TEST_F(InflateTest, GzipReadsMembersInGrowingChunksAsTheGzipReaderDoes) {
  // Exactly the first chunk: the first 512 KiB read fills it, and the 1 MiB read that follows
  // returns 0, which is short, so the result is 512 KiB.
  const Bytes exact = randomBytes(512 * 1024, 2);
  // Reads of 512 KiB and 1 MiB fill their chunks (1.5 MiB in all); the 2 MiB read returns 512 KiB
  // and ends at 2 MiB.
  const Bytes big = randomBytes(2 * 1024 * 1024, 3);
  const Bytes a = randomBytes(1000, 4), b = randomBytes(500, 5);
  const Bytes text = {'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'};
  const Bytes member = test_pvr::gzip(a);
  Bytes damaged = member;
  damaged[member.size() / 2] ^= 0x55;
  const struct {
    const char* what;
    Bytes file;
    int32_t length;
    Bytes data;
  } cases[] = {
      {"exactly 512 KiB: the second read gives nothing", test_pvr::gzip(exact), 512 * 1024, exact},
      {"2 MiB: chunks of 512 KiB, 1 MiB and a short 2 MiB", test_pvr::gzip(big), 2 * 1024 * 1024, big},
      {"two members", joined(member, test_pvr::gzip(b)), 1500, joined(a, b)},
      {"a member and trailing bytes", joined(member, text), 1000, a},
      {"data that is not gzip", text, 8, text},
      {"an empty file", {}, 0, {}},
      {"a truncated member", Bytes(member.begin(), member.end() - 5), -1, {}},
      {"a damaged member", damaged, -1, {}},
      {"a good member, then a truncated one", joined(member, Bytes(member.begin(), member.begin() + 30)), -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t length = 0;
    const Bytes out = read(ccInflateGzipFile, &c.file, &length);
    EXPECT_EQ(length, c.length);
    // Comparing with == avoids gtest printing megabytes of bytes on a mismatch.
    EXPECT_TRUE(out == c.data);
  }
  int32_t length = 0;
  read(ccInflateGzipFile, nullptr, &length);
  EXPECT_EQ(length, -1) << "no file";
}

}  // namespace
}  // namespace scene2d
