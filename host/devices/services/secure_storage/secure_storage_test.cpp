/*
 * Tests secure storage through real files in the fixture's data folders, where the record on the
 * writable drive shows up as "ram/appdata.kvz" and can be read or damaged directly, bypassing the
 * storage API. The checksum is compared against zlib's adler32 across the block edges the folding
 * depends on. The rest pins down the record layout, the length limits, exact-length reads, damage
 * detection, keeping a damaged record aside, deletion, survival across a subsystem restart, and
 * the crash and write-failure cases that must leave the old record readable.
 */
#include "host/devices/services/secure_storage/secure_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/file/test/file_test_fixture.h"
#include "host/devices/services/test/services_test_support.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class SecureStorageTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
  }

  // Reads the raw record file, bypassing the storage API.
  Bytes stored() { return bytesOf(get("ram/appdata.kvz")); }
  void store(const Bytes& bytes) { put("ram/appdata.kvz", std::string(bytes.begin(), bytes.end())); }

  int32_t takeCode() { return qvoSecureStorageGetError(); }
  std::string lastText() { return qvoSecureStorageGetErrorString(); }

  int32_t putBytes(const Bytes& data) { return qvoSecureStoragePut(data.data(), uint16_t(data.size())); }
  int32_t getBytes(Bytes* out, size_t length) {
    // Zeroes the buffer first, so a test can see whether a failed Get wrote into it.
    out->assign(length, 0);
    return qvoSecureStorageGet(out->data(), uint16_t(length));
  }
};

uint32_t referenceAdler(const Bytes& data) {
  // Seeded with adler32(0, nullptr, 0), zlib's starting value.
  return uint32_t(adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size())));
}

TEST(SecureStorageChecksum, IsTheStandardAdler32AcrossBlockEdges) {
  // 5549, 5550 and 5551 fall around one fold block, 11100 is exactly two blocks, and 65531 is the
  // largest record.
  for (size_t length : {size_t(0), size_t(1), size_t(5549), size_t(5550), size_t(5551), size_t(6000),
                        size_t(11100), size_t(65531)}) {
    // All-0xFF bytes make the sums as large as they can get, and noise seeded by the length covers
    // ordinary data.
    for (const Bytes& data : {Bytes(length, 0xFF), noiseBytes(length, uint32_t(length))}) {
      EXPECT_EQ(qvoSecureStorageChecksum(data.data(), data.size()), referenceAdler(data)) << length;
    }
  }
  EXPECT_EQ(qvoSecureStorageChecksum(nullptr, 0), 1u);
  EXPECT_EQ(qvoSecureStorageChecksum("Wikipedia", 9), 0x11E60398u);
}

TEST_F(SecureStorageTest, RecordIsTheChecksumThenTheData) {
  ASSERT_EQ(putBytes(bytesOf("Wikipedia")), 0) << lastText();
  // The checksum 0x11E60398 is stored little-endian, as 98 03 e6 11, ahead of the data.
  EXPECT_EQ(hexOf(stored().data(), stored().size()), "9803e611" + hexOf(bytesOf("Wikipedia").data(), 9));
  Bytes out;
  ASSERT_EQ(getBytes(&out, 9), 0) << lastText();
  EXPECT_EQ(out, bytesOf("Wikipedia"));
  EXPECT_FALSE(present("ram/appdata.kvz.tmp")) << "the temporary file was renamed over the record";
}

TEST_F(SecureStorageTest, RoundTripsOfEverySize) {
  for (size_t length : {size_t(1), size_t(10), size_t(6000), size_t(QVO_SECURESTORAGE_MAX_DATA)}) {
    const Bytes data = noiseBytes(length, uint32_t(length));
    ASSERT_EQ(putBytes(data), 0) << length;
    // The file is always the data plus its 4-byte checksum.
    EXPECT_EQ(stored().size(), length + 4);
    Bytes out;
    ASSERT_EQ(getBytes(&out, length), 0) << length << ": " << lastText();
    EXPECT_TRUE(out == data) << length;
  }
}

TEST_F(SecureStorageTest, RecordsTooLongForTheFormatAreRefusedAndChangeNothing) {
  ASSERT_EQ(putBytes(bytesOf("keep me")), 0);
  const Bytes before = stored();
  // One 65535-byte block backs both lengths, so the pointer is valid for each of them.
  const Bytes big(65535, 0x42);
  for (uint16_t length : {uint16_t(65532), uint16_t(65535)}) {
    EXPECT_EQ(qvoSecureStoragePut(big.data(), length), 1);
    EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_PARAM);
  }
  EXPECT_TRUE(stored() == before);
}

TEST_F(SecureStorageTest, GetNeedsTheStoredLengthExactly) {
  const Bytes data = noiseBytes(10, 3);
  ASSERT_EQ(putBytes(data), 0);
  Bytes out;
  // With 10 bytes stored the file holds 14. Asking for 9 gives wanted = 13, which is below 14, so
  // the call fails with "insufficient" before reading.
  EXPECT_EQ(getBytes(&out, 9), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_INSUFF);
  EXPECT_THAT(lastText(), EndsWith("Size 13 is insufficient for data record size 14"));
  // Asking for 11 gives wanted = 15, which is above 14, so the file is read but its size differs
  // from wanted and it counts as corrupt.
  EXPECT_EQ(getBytes(&out, 11), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_CORRUPT);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }))
      << "a failed read leaves the caller's buffer alone";
}

TEST_F(SecureStorageTest, DamagedRecordIsReportedByGet) {
  const Bytes data = noiseBytes(100, 4);
  ASSERT_EQ(putBytes(data), 0);
  struct Damage {
    const char* what;
    size_t at;
  };
  // Each case flips one bit: byte 50 of the data, checksum byte 1, or byte 103, the last of 100 +
  // 4.
  for (const Damage& d : {Damage{"data byte", 50}, Damage{"checksum byte", 1}, Damage{"last byte", 103}}) {
    Bytes damaged = data;
    // Stores the sound record again, so each case damages only its own byte.
    ASSERT_EQ(putBytes(data), 0);
    damaged = stored();
    damaged[d.at] ^= 0x01;
    store(damaged);
    Bytes out;
    EXPECT_EQ(getBytes(&out, 100), 1) << d.what;
    EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_CORRUPT) << d.what;
  }
  store(Bytes{1, 2, 3});  // shorter than a checksum
  Bytes out;
  // The file holds 3 bytes and wanted is 1 + 4 = 5. 3 is not above 5, so the call gets past the
  // length check and then fails as corrupt because the size differs from wanted.
  EXPECT_EQ(getBytes(&out, 1), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_CORRUPT);
}

TEST_F(SecureStorageTest, DamagedRecordIsKeptAsideWhenANewOneIsStored) {
  ASSERT_EQ(putBytes(bytesOf("first record")), 0);
  Bytes damaged = stored();
  // Byte 6 is past the 4-byte checksum, so the data no longer matches it.
  damaged[6] ^= 0x20;
  store(damaged);
  ::testing::internal::CaptureStderr();
  // Before writing, Put reads the old record, finds it damaged, renames it aside and reports the
  // new name on stderr.
  ASSERT_EQ(putBytes(bytesOf("second")), 0);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr("appdata.kvz.damaged"));
  EXPECT_TRUE(bytesOf(get("ram/appdata.kvz.damaged")) == damaged);
  Bytes out;
  ASSERT_EQ(getBytes(&out, 6), 0);
  EXPECT_EQ(out, bytesOf("second"));

  // A sound record is simply replaced.
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(putBytes(bytesOf("third")), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SecureStorageTest, DeleteRemovesTheRecordAndIsFineWithoutOne) {
  // When data is null the call deletes, and having no file to delete is still a success.
  EXPECT_EQ(qvoSecureStoragePut(nullptr, 0), 0) << "no file yet";
  Bytes out;
  EXPECT_EQ(getBytes(&out, 5), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_NOT_FOUND);
  // Put and Get make their own file calls inside error-suspend scopes, so the file device keeps no
  // error.
  EXPECT_EQ(qvoFileGetError(), 0) << "the host's own file calls record nothing";

  ASSERT_EQ(putBytes(bytesOf("hello")), 0);
  // The length is ignored when the data is null.
  EXPECT_EQ(qvoSecureStoragePut(nullptr, 5), 0);
  EXPECT_FALSE(present("ram/appdata.kvz"));
  EXPECT_EQ(getBytes(&out, 5), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_NOT_FOUND);
}

TEST_F(SecureStorageTest, BadArgumentsAreRefused) {
  Bytes buffer(4);
  EXPECT_EQ(qvoSecureStorageGet(nullptr, 4), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_PARAM);
  EXPECT_EQ(qvoSecureStorageGet(buffer.data(), 0), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_PARAM);
  EXPECT_EQ(qvoSecureStoragePut(buffer.data(), 0), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_PARAM);
  // Parameter errors are recorded in the secure storage device's slot with failure severity.
  EXPECT_EQ(state_->slots[QVO_DEVICE_SECURESTORAGE].severity, QVO_SEVERITY_FAILURE);
  EXPECT_FALSE(present("ram/appdata.kvz"));
}

TEST_F(SecureStorageTest, RecordSurvivesARestart) {
  const Bytes data = noiseBytes(777, 8);
  ASSERT_EQ(putBytes(data), 0);
  // Shuts everything down and starts only the file and config subsystems again, then reattaches
  // the data folders, so the record must come back from disk.
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG), 0);
  useDataFolders();
  Bytes out;
  ASSERT_EQ(getBytes(&out, data.size()), 0) << lastText();
  EXPECT_TRUE(out == data);
}

TEST_F(SecureStorageTest, CrashBetweenWriteAndRenameLeavesTheOldRecord) {
  const Bytes data = bytesOf("the old record");
  ASSERT_EQ(putBytes(data), 0);
  // What a crash after the temporary file was written would leave behind.
  put("ram/appdata.kvz.tmp", "\x01\x02\x03\x04half-written new rec");
  Bytes out;
  ASSERT_EQ(getBytes(&out, data.size()), 0);
  EXPECT_EQ(out, data);
  // The next Put opens the temporary file afresh and renames it over the record, so no leftover
  // stays behind.
  ASSERT_EQ(putBytes(bytesOf("next")), 0);
  EXPECT_FALSE(present("ram/appdata.kvz.tmp"));
  ASSERT_EQ(getBytes(&out, 4), 0);
  EXPECT_EQ(out, bytesOf("next"));
}

TEST_F(SecureStorageTest, FailedWriteLeavesTheOldRecord) {
  const Bytes data = bytesOf("precious");
  ASSERT_EQ(putBytes(data), 0);
  // A folder where the temporary file should go: the write cannot start.
  fs::create_directories(root_ / "ram" / "appdata.kvz.tmp");
  EXPECT_EQ(putBytes(bytesOf("replacement")), 1);
  EXPECT_EQ(takeCode(), QVO_SECURESTORAGE_ERR_DEVICE);
  EXPECT_THAT(lastText(), EndsWith("File open error."));
  Bytes out;
  ASSERT_EQ(getBytes(&out, data.size()), 0);
  EXPECT_EQ(out, data);
}

}  // namespace
