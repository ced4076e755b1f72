// The utility layer on the fake host: the name hash, the counted start and
// end, the serialiser and its file rules, and folder making.
#include "module/engine/util/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/engine/test/fixture.h"
#include "module/engine/test/util_access.h"
#include "module/engine/util/mem_buckets.h"

namespace {

class UtilTest : public ModuleTest {
 protected:
  // Terminates as many times as the test left the layer started, so the next test begins at count
  // 0 with the buckets shut.
  void TearDown() override {
    while (QkUtilLayerTestAccess::InitCount() > 0) QkUtilTerminate();
    ModuleTest::TearDown();
  }
};

// ---- the name hash --------------------------------------------------------------------

TEST(QkHashStringNoCase, FoldsLetterCaseAndStartsAt5381) {
  // The empty string leaves the djb2 seed unchanged, and one letter is seed * 33 plus its byte.
  EXPECT_EQ(QkHashStringNoCase(""), 5381u);
  EXPECT_EQ(QkHashStringNoCase("a"), 5381u * 33 + 'a');
  // The profile "DemoUser" has the file number 713127305.
  EXPECT_EQ(QkHashStringNoCase("DemoUser"), 713127305u);
  for (const char* name : {"DEMOUSER", "demouser", "dEmOuSeR"}) EXPECT_EQ(QkHashStringNoCase(name), 713127305u) << name;
  // Only A-Z fold: bytes above 127 count as they are, unsigned.
  EXPECT_NE(QkHashStringNoCase("\xC4"), QkHashStringNoCase("\xE4"));
  // 0xC4 and 0xE4 differ only in the case bit, so equal hashes would mean bytes above 127 were
  // folded.
  EXPECT_EQ(QkHashStringNoCase("\xC4"), 5381u * 33 + 0xC4);
}

// ---- the counted start and end ---------------------------------------------------------------

TEST_F(UtilTest, TwoInitsNeedTwoTerminates) {
  QkUtilInit();
  QkUtilInit();
  // The second init only raised the count. The table and buckets were built once.
  EXPECT_EQ(QkUtilLayerTestAccess::InitCount(), 2);
  QkUtilTerminate();
  EXPECT_NE(QkMemLayer::Shared().Selector(), nullptr) << "still up after one terminate";
  EXPECT_NE(QkUtilLayerTestAccess::ClassFactories(), nullptr);
  QkUtilTerminate();
  // Only the terminate that reaches 0 shuts the memory layer and frees the table.
  EXPECT_EQ(QkMemLayer::Shared().Selector(), nullptr);
  EXPECT_EQ(QkMemLayer::Shared().System(), nullptr);
  EXPECT_EQ(QkUtilLayerTestAccess::ClassFactories(), nullptr);
  // One terminate too many changes nothing.
  QkUtilTerminate();
  EXPECT_EQ(QkUtilLayerTestAccess::InitCount(), 0);
}

TEST_F(UtilTest, OnlyTheFirstInitReadsTheSettings) {
  host().setSetting("Util", "NumClassFactories", "5");
  host().setSetting("Util", "NumMemBuckets", "3");
  QkUtilInit();
  QkUtilInit();
  // settingReads logs every key read. Kept to the two Util keys, it shows the second init read
  // neither.
  std::vector<std::string> reads;
  for (const std::string& name : host().settingReads)
    if (name == "NumMemBuckets" || name == "NumClassFactories") reads.push_back(name);
  // The order follows Init, buckets before factories.
  EXPECT_EQ(reads, (std::vector<std::string>{"NumMemBuckets", "NumClassFactories"}));
  const QkClassFactoryTable* table = QkUtilLayerTestAccess::ClassFactories();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->capacity, 5);
  EXPECT_EQ(table->count, 0);
  // Three records: index 2 is the last there is.
  EXPECT_EQ(QkMemCreateBucket(2, "Two", 8192), 0);
  EXPECT_EQ(QkMemCreateBucket(3, "Three", 8192), 1);
}

TEST_F(UtilTest, DefaultsAreEightBucketsAnd192Factories) {
  QkUtilInit();
  EXPECT_EQ(QkUtilLayerTestAccess::ClassFactories()->capacity, 192);
  // With the default eight buckets, index 7 is the last accepted (0) and 8 is refused (1).
  EXPECT_EQ(QkMemCreateBucket(7, "Last", 8192), 0);
  EXPECT_EQ(QkMemCreateBucket(8, "Beyond", 8192), 1);
}

// ---- the serialiser ------------------------------------------------------------------------

struct FileCall {
  // One host read or write as the serialiser asked for it. The buffer pointer shows where that
  // call's element began.
  int32_t size;
  int32_t count;
  const void* buffer;
  bool operator==(const FileCall&) const = default;
};
// Filled by the two recorders and cleared before the calls each test checks.
std::vector<FileCall> g_calls;

int32_t recordRead(void* buffer, int32_t size, int32_t count, qvoFile file) {
  g_calls.push_back({size, count, buffer});
  // After logging, the call goes on to the fake host's own read, so bytes still move and the total
  // is real.
  return reinterpret_cast<int32_t (*)(void*, int32_t, int32_t, qvoFile)>(
      qkfake::FakeHost::function("qvoFileRead"))(buffer, size, count, file);
}
int32_t recordWrite(const void* buffer, int32_t size, int32_t count, qvoFile file) {
  g_calls.push_back({size, count, buffer});
  return reinterpret_cast<int32_t (*)(const void*, int32_t, int32_t, qvoFile)>(
      qkfake::FakeHost::function("qvoFileWrite"))(buffer, size, count, file);
}

class SerialiseTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    g_calls.clear();
    // Put in place before bind, so the module's file read and write are the recorders.
    host().replaced["qvoFileRead"] = reinterpret_cast<void*>(recordRead);
    host().replaced["qvoFileWrite"] = reinterpret_cast<void*>(recordWrite);
    host().bind();
  }
};

TEST_F(SerialiseTest, ElementSizeAndStrideChooseOneCallOrOneCallPerElement) {
  struct Case {
    int bits, stride;
    std::vector<std::pair<int32_t, int32_t>> calls;  // element size and count of each call
    std::vector<int> offsets;                        // where each call's buffer starts
    int64_t total;
  };
  // Three elements in each case. For example, 31 bits at stride 8 make 4-byte elements, calls at
  // offsets 0, 8 and 16, and a total of 3 * 4 = 12.
  const Case cases[] = {
      {31, 4, {{4, 3}}, {0}, 12},                     // 3 items of 31 bits, packed: one call
      {31, 8, {{4, 1}, {4, 1}, {4, 1}}, {0, 8, 16}, 12},  // stride 8: one call each, 8 bytes apart
      {8, 1, {{1, 3}}, {0}, 3},                       // bytes in one call
      {8, 2, {{2, 3}}, {0}, 6},                       // (8 + 8) / 8 = 2 bytes an element
      {15, 4, {{2, 1}, {2, 1}, {2, 1}}, {0, 4, 8}, 6},
  };
  for (const Case& c : cases) {
    char buffer[32];
    for (int i = 0; i < 32; ++i) buffer[i] = char('a' + i);
    g_calls.clear();
    // 0 is not QK_SERIALISE_READ, so this opens for writing. Each open also resets the total for
    // the case.
    ASSERT_TRUE(QkSerialiseOpen("ram://out.bin", 0));
    QkSerialiseItems(buffer, 3, c.bits, c.stride);
    std::vector<FileCall> expected;
    for (size_t i = 0; i < c.calls.size(); ++i)
      expected.push_back({c.calls[i].first, c.calls[i].second, buffer + c.offsets[i]});
    EXPECT_EQ(g_calls, expected) << c.bits << " bits, stride " << c.stride;
    EXPECT_EQ(QkSerialiserTestAccess::Total(), c.total);
    QkSerialiseClose();
    // After Close the file holds exactly the counted bytes.
    EXPECT_EQ(host().files["ram://out.bin"].bytes.size(), size_t(c.total));
  }
}

TEST_F(SerialiseTest, ReadingPlacesElementsAtTheirStride) {
  // Twelve bytes: three elements of 4 bytes.
  host().files["ram://in.bin"].bytes = "ABCDEFGHIJKL";
  ASSERT_TRUE(QkSerialiseOpen("ram://in.bin", QK_SERIALISE_READ));
  EXPECT_EQ(host().openRequests.back(), (std::pair<std::string, std::string>{"ram://in.bin", "rb"}));
  char buffer[24] = {};
  // 31 bits at stride 8: four bytes land at each of 0, 8 and 16, and the bytes between keep their
  // zeros.
  QkSerialiseItems(buffer, 3, 31, 8);
  EXPECT_EQ(std::string(buffer, 4), "ABCD");
  EXPECT_EQ(std::string(buffer + 8, 4), "EFGH");
  EXPECT_EQ(std::string(buffer + 16, 4), "IJKL");
  EXPECT_EQ(buffer[4], 0);
  EXPECT_EQ(QkSerialiserTestAccess::Total(), 12);
  QkSerialiseClose();
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(SerialiseTest, AFileThatCannotBeOpenedIsReportedWithTheHintWhenCaptioned) {
  struct Case {
    const char* path;
    int direction;
    bool captioned;
    const char* report;
  };
  // Without a caption the hint argument is empty, so the report ends in ". " with nothing after
  // it.
  const Case cases[] = {
      {"ram://missing.bin", QK_SERIALISE_READ, false, "Cannot open file ram://missing.bin for serialising (read). "},
      {"ram://missing.bin", QK_SERIALISE_READ, true,
       "Cannot open file ram://missing.bin for serialising (read). Did you include this file in your pzb's "
       "\"assets\" block?"},
      {"ram://locked.bin", 0, false, "Cannot open file ram://locked.bin for serialising (write). "},
  };
  for (const Case& c : cases) {
    host().errorShows.clear();
    host().openRequests.clear();
    host().settings.clear();
    // locked.bin fails at the host's open itself, so the write case reaches the host, unlike a
    // missing file for reading.
    host().openErrors["ram://locked.bin"] = 1003;
    if (c.captioned) host().setSetting("qvo", "SysAppCaption", "Game");
    EXPECT_FALSE(QkSerialiseOpen(c.path, c.direction));
    ASSERT_EQ(host().errorShows.size(), 1u) << c.report;
    EXPECT_EQ(host().errorShows[0].second, c.report);
    // A missing file for reading never reaches the host's open.
    EXPECT_EQ(host().openRequests.empty(), c.direction == QK_SERIALISE_READ) << c.report;
    // The serialiser holds no file: what follows fails in the file API.
    char buffer[4];
    g_calls.clear();
    // One element with no file: nothing is reported moved, so the total stays 0.
    QkSerialiseItems(buffer, 1, 31, 4);
    EXPECT_EQ(QkSerialiserTestAccess::Total(), 0);
    QkSerialiseClose();
  }
}

TEST_F(UtilTest, OpenSearchedNeedsAnExistingFileOnlyForReading) {
  host().files["ram://here.txt"].bytes = "x";
  struct Case {
    const char* path;
    const char* mode;
    bool opened;
    bool asked;  // the host's open was called
  };
  // Modes that begin with r or R, r+ included, need an existing file. w and a modes reach the host
  // even for a new path.
  const Case cases[] = {
      {"ram://here.txt", "rb", true, true},   {"ram://gone.txt", "rb", false, false},
      {"ram://gone.txt", "Rb", false, false}, {"ram://gone.txt", "r+", false, false},
      {"ram://gone.txt", "wb", true, true},   {"ram://gone2.txt", "a", true, true},
  };
  for (const Case& c : cases) {
    host().openRequests.clear();
    const qvoFile file = QkFileOpenSearched(c.path, c.mode);
    EXPECT_EQ(file != 0, c.opened) << c.path << " " << c.mode;
    EXPECT_EQ(!host().openRequests.empty(), c.asked) << c.path << " " << c.mode;
    if (file) qkapi::qvoFileClose(file);
  }
}

// ---- folders ---------------------------------------------------------------------------------

std::vector<std::string> g_made;
// Logs each folder asked for. A path listed in openErrors fails with 1; any other is added to the
// fake's folders and succeeds.
int32_t recordMakeDirectory(const char* path) {
  g_made.push_back(path);
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  if (host.openErrors.count(path)) return 1;
  host.directories.insert(path);
  return 0;
}

class MakeDirsTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    g_made.clear();
    host().replaced["qvoFileMakeDirectory"] = reinterpret_cast<void*>(recordMakeDirectory);
    host().bind();
  }
};

TEST_F(MakeDirsTest, MakesEachMissingFolderAlongThePath) {
  struct Case {
    const char* path;
    std::vector<std::string> existing;
    int result;
    std::vector<std::string> made;
  };
  const std::string long127(127, 'a');
  // Each prefix is asked for in order from the root. Backslashes become slashes, .. drops the
  // folder before it, and a trailing slash asks for nothing more.
  const Case cases[] = {
      {"a/b/c", {}, 0, {"a", "a/b", "a/b/c"}},
      {"a/b/c", {"a"}, 0, {"a/b", "a/b/c"}},
      {"A/B/c/", {}, 0, {"a", "a/b", "a/b/c"}},      // normalised, lower case
      {"x\\y/../z", {}, 0, {"x", "x/z"}},
      {"ram://saves/slot1", {}, 0, {"ram://saves", "ram://saves/slot1"}},  // the drive is no folder
      {"Done/Here", {"Done/Here"}, 0, {}},           // already a folder: nothing else is asked
      {"a/fail/c", {}, 1, {"a", "a/fail"}},          // stops at the first that cannot be made
      {long127.c_str(), {}, 0, {long127}},
  };
  for (const Case& c : cases) {
    host().directories.clear();
    for (const std::string& folder : c.existing) host().directories.insert(folder);
    // Set again each round, since only the folders are cleared between cases.
    host().openErrors["a/fail"] = 1003;
    g_made.clear();
    EXPECT_EQ(QkMakeDirs(c.path), c.result) << c.path;
    EXPECT_EQ(g_made, c.made) << c.path;
  }
}

TEST_F(MakeDirsTest, APathLongerThanItsCopyIsRefused) {
  // 100 + 1 + 27 = 128 characters, one more than the 127 that pass above. Nothing is asked of the
  // host.
  const std::string tooLong = std::string(100, 'a') + "/" + std::string(27, 'b');  // 128 characters
  EXPECT_EQ(QkMakeDirs(tooLong.c_str()), 1);
  EXPECT_TRUE(g_made.empty());
}

}  // namespace
