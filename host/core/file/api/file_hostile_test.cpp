// Descriptors from a hostile caller: every function that takes a qvoFile
// refuses values far outside the table, at the edges of the integer range
// included, without any arithmetic on them going wrong.
#include <climits>
#include <functional>
#include <string>

#include "host/core/file/test/file_test_fixture.h"
#include "host/core/util/qvo_string.h"

namespace {

class FileHostile : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
  }
};

TEST_F(FileHostile, DescriptorsAtTheEdgesOfTheIntegerRangeAreRefusedEverywhere) {
  char buffer[8] = {};
  struct Call {
    const char* name;
    std::function<int64_t(qvoFile)> call;
    int64_t failure;
  };
  const Call calls[] = {
      {"Close", [](qvoFile f) { return qvoFileClose(f); }, 1},
      {"Read", [&](qvoFile f) { return qvoFileRead(buffer, 1, 8, f); }, 0},
      {"Write", [&](qvoFile f) { return qvoFileWrite(buffer, 1, 8, f); }, 0},
      {"GetChar", [](qvoFile f) { return qvoFileGetChar(f); }, -1},
      {"PutChar", [](qvoFile f) { return qvoFilePutChar('a', f); }, -1},
      {"ReadString", [&](qvoFile f) { return qvoFileReadString(buffer, 8, f) ? 1 : 0; }, 0},
      {"Seek", [](qvoFile f) { return qvoFileSeek(f, 0, 0); }, 1},
      {"Tell", [](qvoFile f) { return qvoFileTell(f); }, -1},
      {"EOF", [](qvoFile f) { return qvoFileEOF(f); }, 1},
      {"Flush", [](qvoFile f) { return qvoFileFlush(f); }, 1},
      {"GetSize", [](qvoFile f) { return qvoFileGetSize(f); }, -1},
  };
  const qvoFile hostile[] = {INT_MIN, INT_MIN + 1, INT_MIN + 999, -1000, INT_MAX, INT_MAX - 999, 0, 999, 1033};
  for (const Call& call : calls) {
    for (qvoFile bad : hostile) {
      takeError();
      EXPECT_EQ(call.call(bad), call.failure) << call.name << " " << bad;
      EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM) << call.name << " " << bad;
      char expected[64];
      qvoStrFormat(expected, sizeof expected, "Invalid qvoFile descriptor %#x", unsigned(bad));
      EXPECT_EQ(detail(), expected) << call.name;
    }
  }
  // The table is untouched: a real file still opens as the first descriptor.
  put("ram/f.txt", "f");
  const qvoFile file = qvoFileOpen("f.txt", "rb");
  EXPECT_EQ(file, 1000);
  EXPECT_EQ(qvoFileClose(file), 0);
}

}  // namespace
