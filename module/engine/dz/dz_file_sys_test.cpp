// The dz file system: lookups, reads over chunks, seeks, the shared
// decoder, listings, through the host's file API and through the callbacks.
#include <atomic>
#include <set>
#include <thread>

#include "host/boot/api_record.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/api/file_api.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/test/engine_resets.h"

namespace {

Bytes pattern(size_t size, uint32_t seed) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = uint8_t((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return out;
}

class DzFileSysTest : public DzTest {
 protected:
  // "Data/Levels/One.BIN" (9,000 bytes in chunks of 4,000), "root.txt",
  // "Data/Levels/Two.bin" and the empty "Data/empty.txt".
  void SetUp() override {
    DzTest::SetUp();
    one_ = pattern(9000, 1);
    two_ = pattern(5000, 2);
    dzpack::Options options;
    options.chunkSize = 4000;
    pack("levels.dz",
         {{"Data/Levels/One.BIN", one_, dzpack::Method::kStored, 0},
          {"root.txt", toBytes("at the root"), dzpack::Method::kStored, 0},
          {"Data/Levels/Two.bin", two_, dzpack::Method::kLz, 0},
          {"Data/empty.txt", {}, dzpack::Method::kStored, 0}},
         options);
    ASSERT_EQ(QkDzAttach("levels.dz"), QK_DZ_OK);
  }

  Bytes one_, two_;
};

TEST_F(DzFileSysTest, NamesAreFoundInAnyLetterCaseWithEitherSeparator) {
  const std::string one = toText(one_);
  for (const char* path : {"data/levels/one.bin", "DATA/LEVELS/ONE.BIN", "Data\\Levels\\One.BIN"})
    EXPECT_EQ(readFile(path), one) << path;
  EXPECT_EQ(readFile("root.txt"), "at the root");
  EXPECT_EQ(readFile("data/empty.txt"), "");
  EXPECT_EQ(readFile("data/one.bin"), "<not opened>");
  EXPECT_EQ(readFile("levels/one.bin"), "<not opened>");
  EXPECT_EQ(readFile("one.bin"), "<not opened>");
  // The callbacks themselves: a root file by its bare name and with one
  // leading backslash; only the modes "r" and "rb".
  struct Case {
    const char* path;
    const char* mode;
    bool found;
  } cases[] = {
      {"root.txt", "rb", true}, {"\\root.txt", "r", true},  {"\\\\root.txt", "rb", true},
      {"ROOT.TXT", "rb", true}, {"root.txt", "w", false},   {"root.txt", "r+", false},
      {"root.txt", "rt", false}, {"root.txt", "", false},   {"data", "rb", false},
  };
  for (const Case& c : cases) {
    void* handle = QkDzFsOpen(c.path, c.mode);
    EXPECT_EQ(handle != nullptr, c.found) << c.path << " " << c.mode;
    if (handle) QkDzFsClose(handle);
  }
  // Opens for writing never reach the read-only archive.
  const qvoFile written = qvoFileOpen("root.txt", "wb");
  ASSERT_NE(written, 0);
  qvoFileClose(written);
  EXPECT_TRUE(present("ram/root.txt"));
}

TEST_F(DzFileSysTest, ReadingToTheEndAndRewinding) {
  void* handle = QkDzFsOpen("data\\levels\\one.bin", "rb");
  ASSERT_NE(handle, nullptr);
  Bytes buffer(9000);
  // Across both chunk boundaries in one read, in whole elements.
  EXPECT_EQ(QkDzFsRead(buffer.data(), 1000, 9, handle), 9);
  EXPECT_EQ(buffer, one_);
  EXPECT_EQ(QkDzFsIsEnd(handle), 0);
  EXPECT_EQ(QkDzFsRead(buffer.data(), 1, 1, handle), 0);
  EXPECT_EQ(QkDzFsIsEnd(handle), 1);
  // The status stays, but a read after a rewind still delivers.
  EXPECT_EQ(QkDzFsSeek(handle, 0, 0), 0);
  EXPECT_EQ(QkDzFsIsEnd(handle), 1);
  EXPECT_EQ(QkDzFsRead(buffer.data(), 1, 10, handle), 10);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, one_.begin()));
  // A short read counts whole elements only.
  EXPECT_EQ(QkDzFsSeek(handle, -25, 2), 0);
  EXPECT_EQ(QkDzFsRead(buffer.data(), 10, 3, handle), 2);
  EXPECT_EQ(QkDzFsTell(handle), 9000);
  // A position before the start is an error when read.
  EXPECT_EQ(QkDzFsSeek(handle, -1, 0), 0);
  EXPECT_EQ(QkDzFsRead(buffer.data(), 1, 1, handle), 0);
  EXPECT_EQ(QkDzFsSeek(handle, 0, 3), 1);
  EXPECT_EQ(QkDzFsSeek(handle, 0x7FFFFFFF, 0), 0);
  EXPECT_EQ(QkDzFsSeek(handle, 1, 1), 1);  // no wrap-around
  QkDzFsClose(handle);

  // Through the host: its end flag follows the host's own rule.
  const qvoFile file = qvoFileOpen("data/levels/one.bin", "rb");
  ASSERT_NE(file, 0);
  EXPECT_EQ(qvoFileRead(buffer.data(), 1, 9000, file), 9000);
  EXPECT_EQ(qvoFileRead(buffer.data(), 1, 1, file), 0);
  EXPECT_NE(qvoFileEOF(file), 0);
  EXPECT_EQ(qvoFileSeek(file, 0, 0), 0);
  EXPECT_EQ(qvoFileEOF(file), 0);
  EXPECT_EQ(qvoFileGetChar(file), one_[0]);
  qvoFileClose(file);
}

TEST_F(DzFileSysTest, SizeBySeekAndTell) {
  struct Case {
    const char* path;
    int32_t size;
  } cases[] = {{"data/levels/one.bin", 9000}, {"data/levels/two.bin", 5000}, {"root.txt", 11}, {"data/empty.txt", 0}};
  for (const Case& c : cases) {
    const qvoFile file = qvoFileOpen(c.path, "rb");
    ASSERT_NE(file, 0) << c.path;
    EXPECT_EQ(qvoFileGetSize(file), c.size) << c.path;
    EXPECT_EQ(qvoFileSeek(file, 0, 2), 0);
    EXPECT_EQ(qvoFileTell(file), c.size) << c.path;
    qvoFileClose(file);
    EXPECT_EQ(qvoFileGetFileInt(c.path, 4), c.size) << c.path;
  }
}

TEST_F(DzFileSysTest, TwoFilesReadInTurnShareTheDecoderCorrectly) {
  const qvoFile one = qvoFileOpen("data/levels/one.bin", "rb");
  const qvoFile two = qvoFileOpen("data/levels/two.bin", "rb");
  ASSERT_NE(one, 0);
  ASSERT_NE(two, 0);
  Bytes a, b;
  uint8_t buffer[700];
  for (int turn = 0; a.size() < one_.size() || b.size() < two_.size(); ++turn) {
    const qvoFile file = turn % 2 ? two : one;
    Bytes& out = turn % 2 ? b : a;
    const int32_t n = qvoFileRead(buffer, 1, int32_t(sizeof buffer), file);
    out.insert(out.end(), buffer, buffer + n);
    ASSERT_LT(turn, 100);
  }
  EXPECT_EQ(a, one_);
  EXPECT_EQ(b, two_);
  qvoFileClose(one);
  qvoFileClose(two);
}

TEST_F(DzFileSysTest, RandomSeeksReadTheRightBytes) {
  const qvoFile file = qvoFileOpen("data/levels/two.bin", "rb");
  ASSERT_NE(file, 0);
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  uint8_t buffer[600];
  for (int i = 0; i < 200; ++i) {
    const int32_t at = int32_t(next() % 5100);
    const int32_t length = int32_t(next() % sizeof buffer);
    ASSERT_EQ(qvoFileSeek(file, at, 0), 0);
    const int32_t expected = std::max(0, std::min(length, 5000 - at));
    ASSERT_EQ(qvoFileRead(buffer, 1, length, file), expected) << at << " " << length;
    ASSERT_TRUE(std::equal(buffer, buffer + expected, two_.begin() + std::min(at, 5000))) << at;
  }
  qvoFileClose(file);
}

TEST_F(DzFileSysTest, ListingsGiveTheOlderArchivesNamesFirst) {
  pack("more.dz", {{"data/levels/Three.bin", toBytes("3"), dzpack::Method::kStored, 0},
                   {"Data/Levels/One.BIN", toBytes("newer"), dzpack::Method::kStored, 0}});
  ASSERT_EQ(QkDzAttach("more.dz"), QK_DZ_OK);
  void* listing = QkDzFsListOpen("data/levels");
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> names;
  char name[128];
  while (QkDzFsListNext(listing, name, sizeof name) == 0) names.push_back(name);
  QkDzFsListClose(listing);
  EXPECT_EQ(names, (std::vector<std::string>{"One.BIN", "Two.bin", "Three.bin", "One.BIN"}));
  // The root has no name and is never listed; nor is a folder of folders.
  EXPECT_EQ(QkDzFsListOpen(""), nullptr);
  EXPECT_EQ(QkDzFsListOpen("nothing"), nullptr);
  // A name longer than the buffer is cut and terminated.
  listing = QkDzFsListOpen("DATA\\LEVELS");
  ASSERT_NE(listing, nullptr);
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(QkDzFsListNext(listing, small, sizeof small), 0);
  EXPECT_STREQ(small, "One");
  QkDzFsListClose(listing);

  // Through the host: one sorted listing without duplicates.
  qvoFileList* hostListing = qvoFileListDirectory("data/levels");
  ASSERT_NE(hostListing, nullptr);
  std::vector<std::string> hostNames;
  while (qvoFileListNext(hostListing, name, sizeof name) == 0) hostNames.push_back(name);
  qvoFileListClose(hostListing);
  EXPECT_EQ(hostNames, (std::vector<std::string>{"One.BIN", "Three.bin", "Two.bin"}));
  EXPECT_EQ(readFile("data/levels/one.bin"), "newer");
}

TEST_F(DzFileSysTest, FilesLeftOpenWhenTheirArchiveIsDetachedAnswerNothing) {
  const qvoFile file = qvoFileOpen("root.txt", "rb");
  ASSERT_NE(file, 0);
  EXPECT_EQ(QkDzDetach("levels.dz"), 0);
  EXPECT_EQ(readFile("root.txt"), "<not opened>");
  char buffer[16];
  EXPECT_EQ(qvoFileRead(buffer, 1, sizeof buffer, file), 0);
  EXPECT_NE(qvoFileSeek(file, 3, 0), 0);
  qvoFileClose(file);
}

// With application threads and the thread extension bound to the module.
class DzThreadsTest : public DzTest {
 protected:
  void SetUp() override {
    DzTest::SetUp();
    // Extensions an earlier test asked for without threads are refused
    // for good: the registry starts afresh.
    qvoExtTerminateAll();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_CALLBACKS |
                                QVO_SUBSYSTEM_DEVICE_CORE | QVO_SUBSYSTEM_FIBRE | QVO_SUBSYSTEM_TIMER),
              0);
    qvoApiRecordFreeTables(&record_);
    ASSERT_EQ(qvoApiRecordBuildInto(&record_), 0);
    QkBindAPI(&record_);
    QkExtResetAll();
    forgetThreadsProbe();
    ASSERT_TRUE(qvoThread_Probe());
    // Application code runs without the host's API lock, which the thread
    // core's start gave this thread.
    apiLockDepth_ = qvoApiLockReleaseAll();
  }
  void TearDown() override {
    qvoApiLockRestore(apiLockDepth_);
    DzTest::TearDown();
  }

  int apiLockDepth_ = 0;
};

// The host calls the dz file system on the thread that uses a file: the
// game's save writer renames its files (the host asks every file system
// whether the name is a folder) while the game's thread mounts and
// unmounts archives. A listing or a read on another thread must never
// meet an archive half taken down (without the lock this ends in a freed
// or null table within a few rounds).
TEST_F(DzThreadsTest, ListingsAndReadsOnAnotherThreadNeverMeetAnArchiveBeingUnmounted) {
  pack("more.dz", {{"data/levels/Three.bin", toBytes("three"), dzpack::Method::kStored, 0},
                   {"data/levels/Four.bin", pattern(6000, 4), dzpack::Method::kLz, 0}});
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<int> listingsFound{0};  // passes that met the archive mounted
  } shared;
  auto lister = [](void* raw) -> int32_t {
    auto* shared = static_cast<Shared*>(raw);
    char name[64], bytes[64];
    while (!shared->stop) {
      if (void* listing = QkDzFsListOpen("data/levels")) {
        while (QkDzFsListNext(listing, name, sizeof name) == 0) {
        }
        QkDzFsListClose(listing);
        ++shared->listingsFound;
      }
      if (void* file = QkDzFsOpen("data/levels/four.bin", "rb")) {
        while (QkDzFsRead(bytes, 1, sizeof bytes, file) > 0) {
        }
        QkDzFsClose(file);
      }
      std::this_thread::yield();
    }
    return 0;
  };
  const qvoThread thread = qvoThreadCreate(lister, &shared, nullptr, 256 * 1024, nullptr);
  ASSERT_NE(thread, 0);
  // Mounting and unmounting until the other thread has met the archive a
  // hundred times.
  for (int round = 0; round < 20000 && shared.listingsFound < 100; ++round) {
    ASSERT_EQ(QkDzAttach("more.dz"), QK_DZ_OK);
    EXPECT_EQ(QkDzDetach("more.dz"), 0);
  }
  shared.stop = true;
  EXPECT_EQ(qvoThreadJoin(thread, nullptr), 0);
  EXPECT_GT(shared.listingsFound, 0);
}

}  // namespace
