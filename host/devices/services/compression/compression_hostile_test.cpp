// The one-shot decompression's failures and the streaming functions'
// handles, against a hostile caller: whatever goes wrong, the caller is
// left with no output pointer and a length of 0, and no handle value
// touches the pool.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/config/config.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/test/services_test_support.h"

namespace {

class CompressionHostile : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    ASSERT_EQ(qvoLoaderHeapInit(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_EQ(qvoConfigSetString("qvo", "MemSize", "4194304"), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_COMPRESSION), 0);
  }
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    DeviceStateTest::TearDown();
  }
  int32_t lastCode() { return qvoErrorGetState(QVO_DEVICE_COMPRESSION, nullptr); }
};

Bytes zlibOf(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 6), Z_OK);
  out.resize(size);
  return out;
}

// Every failure must clear the output pointer and length, and must leave the heap's used count as
// it was, both when the caller passed a buffer and when the device allocates.
TEST_F(CompressionHostile, EveryFailureLeavesNoOutputPointerAndALengthOfZero) {
  const std::string text(5000, 'q');
  const Bytes zlib = zlibOf(text);
  Bytes damaged = zlib;
  // Flips two middle bytes, so the stream still starts as zlib but fails while decoding.
  damaged[damaged.size() / 2] ^= 0xFF;
  damaged[damaged.size() / 2 + 1] ^= 0x5A;
  // Half the stream: a valid zlib start whose input ends before the output is complete.
  const Bytes truncated(zlib.begin(), zlib.begin() + zlib.size() / 2);
  // The first 100 bytes of the text, with no compression header.
  const Bytes plain(text.begin(), text.begin() + 100);
  struct Case {
    const char* name;
    const Bytes* input;
    int32_t inputLength;  // -1: the input's size
    int32_t type;
    // True passes the caller's 8192-byte buffer; false passes a null output, so the device has to
    // allocate.
    bool callersBuffer;
    int32_t code;
  } cases[] = {
      {"bad type", &zlib, -1, 7, true, QVO_COMPRESSION_ERR_PARAM},
      {"no input", &zlib, 0, 0, true, QVO_COMPRESSION_ERR_PARAM},
      {"no input, allocating", &zlib, 0, 0, false, QVO_COMPRESSION_ERR_PARAM},
      {"kind mismatch", &zlib, -1, 3, true, QVO_COMPRESSION_ERR_BAD_DATA},
      {"kind mismatch, allocating", &plain, -1, 2, false, QVO_COMPRESSION_ERR_BAD_DATA},
      {"damaged", &damaged, -1, 2, true, QVO_COMPRESSION_ERR_BAD_DATA},
      {"damaged, allocating", &damaged, -1, 2, false, QVO_COMPRESSION_ERR_BAD_DATA},
      {"truncated", &truncated, -1, 2, true, QVO_COMPRESSION_ERR_INSUFF},
      {"truncated, allocating", &truncated, -1, 0, false, QVO_COMPRESSION_ERR_INSUFF},
  };
  for (const Case& c : cases) {
    // The caller's buffer lives in the application heap: the heap's use
    // shows both a buffer freed by mistake and one allocated and kept.
    void* callers = qvoMalloc(8192);
    ASSERT_NE(callers, nullptr);
    // Taken after the caller's block is allocated, so only the call under test can change it.
    const int32_t used = qvoMemoryGetInt(QVO_MEMORY_PROP_USED);
    void* output = c.callersBuffer ? callers : nullptr;
    // 1234 is a nonzero value with no meaning, so a length cleared to 0 can be seen.
    int32_t length = c.callersBuffer ? 8192 : 1234;
    // A listed 0 stays 0, so the "no input" cases really pass a length of 0.
    const int32_t inputLength = c.inputLength < 0 ? int32_t(c.input->size()) : c.inputLength;
    EXPECT_EQ(qvoCompressionDecomp(c.input->data(), inputLength, &output, &length, c.type), 1) << c.name;
    EXPECT_EQ(lastCode(), c.code) << c.name;
    EXPECT_EQ(output, nullptr) << c.name;
    EXPECT_EQ(length, 0) << c.name;
    // Unchanged use means the caller's block was not freed and no output block was left behind.
    EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), used) << c.name;
    qvoFree(callers);
  }
  // A null length or output is refused, and whatever the caller did pass
  // is cleared all the same.
  void* output = &output;
  EXPECT_EQ(qvoCompressionDecomp(zlib.data(), int32_t(zlib.size()), &output, nullptr, 0), 1);
  EXPECT_EQ(output, nullptr);
  int32_t length = 77;
  EXPECT_EQ(qvoCompressionDecomp(zlib.data(), int32_t(zlib.size()), nullptr, &length, 0), 1);
  EXPECT_EQ(length, 0);
}

TEST_F(CompressionHostile, HandlesAtTheEdgesOfTheIntegerRangeAreRefused) {
  uint8_t buffer[8];
  // Both ends of the int32 range, -1, 0, and 5, one past the four handles; none of them was ever
  // opened.
  for (const qvoDecompressionHandle bad : {INT_MIN, INT_MIN + 1, -1, 0, 5, INT_MAX, INT_MAX - 1}) {
    int32_t length = 8;
    EXPECT_EQ(qvoCompressionDecompRead(bad, buffer, &length), 1) << bad;
    EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_PARAM) << bad;
    // Final must refuse the same values without touching the pool.
    EXPECT_EQ(qvoCompressionDecompFinal(bad), 1) << bad;
    EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_PARAM) << bad;
  }
}

}  // namespace
