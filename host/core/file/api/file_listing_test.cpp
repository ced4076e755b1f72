#include <string>
#include <vector>

#include "host/core/file/test/file_test_fixture.h"

namespace {

class FileListing : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
  }

  std::vector<std::string> names(const char* path) {
    std::vector<std::string> out;
    qvoFileList* listing = qvoFileListDirectory(path);
    if (!listing) return {"<none>"};
    char name[128];
    while (qvoFileListNext(listing, name, sizeof name) == 0) out.push_back(name);
    EXPECT_EQ(qvoFileListClose(listing), 0);
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(FileListing, NamesAreFoldedSortedAndUnique) {
  put("rom/Zeta.TXT", "");
  put("rom/alpha.txt", "");
  put("ram/ALPHA.txt", "");
  put("ram/Moves_new.xml", "");
  put("ram/Saves/x", "");
  // alpha.txt exists in both rom and ram yet is listed once; names arrive lower-cased and sorted.
  EXPECT_EQ(names("."), (Names{"alpha.txt", "moves_new.xml", "saves", "zeta.txt"}));
  EXPECT_EQ(names("ram://"), (Names{"alpha.txt", "moves_new.xml", "saves"}));
  EXPECT_EQ(names("SAVES"), (Names{"x"}));

  // With FileUseCase at 1 and the drives reconfigured, case is kept, so ALPHA.txt and alpha.txt
  // are distinct and upper case sorts first.
  qvoConfigSetString("qvo", "FileUseCase", "1");
  ASSERT_EQ(qvoFileConfigureDrives(), 0);
  EXPECT_EQ(names("."), (Names{"ALPHA.txt", "Moves_new.xml", "Saves", "Zeta.TXT", "alpha.txt"}))
      << "case kept: byte order, upper case first";
}

TEST_F(FileListing, NullPathListsTheDrives) {
  fs::create_directories(root_ / "tmp");
  ASSERT_EQ(qvoFileDriveSetFolder("tmp://", (root_ / "tmp").c_str()), 0);
  fs::create_directories(root_ / "e");
  ASSERT_EQ(qvoFileMountFolder((root_ / "e").c_str(), "ext://"), 0);
  EXPECT_EQ(names(nullptr), (Names{"ext://", "ram://", "rom://", "tmp://"}));
}

TEST_F(FileListing, EmptyFolderListsNothingButMissingOneFails) {
  fs::create_directories(root_ / "ram" / "empty");
  EXPECT_EQ(names("empty"), Names{});
  takeError();
  EXPECT_EQ(qvoFileListDirectory("missing"), nullptr);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(qvoFileListDirectory(""), nullptr);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_PATH);
  EXPECT_EQ(qvoFileListDirectory("ram://.."), nullptr) << "nothing above the drive's folder";
}

TEST_F(FileListing, HandlesAndTheirErrors) {
  put("ram/longname.txt", "");
  qvoFileList* open[4];
  // Four opens fill every listing record, so the fifth must fail.
  for (qvoFileList*& listing : open) ASSERT_NE(listing = qvoFileListDirectory("."), nullptr);
  EXPECT_EQ(qvoFileListDirectory("."), nullptr);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_TOO_MANY);
  EXPECT_EQ(detail(), "Too many open directory list handles");

  char name[5];
  // Only longname.txt is listed, so after its cut copy the listing is at its end.
  EXPECT_EQ(qvoFileListNext(open[0], name, sizeof name), 0);
  EXPECT_STREQ(name, "long") << "cut to the buffer";
  EXPECT_EQ(qvoFileListNext(open[0], name, sizeof name), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NO_MORE);
  EXPECT_EQ(severity(), QVO_SEVERITY_EXPECTED);
  EXPECT_EQ(qvoFileListNext(open[0], nullptr, 5), 1);
  EXPECT_EQ(detail(), "Null ptr");

  for (qvoFileList* listing : open) EXPECT_EQ(qvoFileListClose(listing), 0);
  // A closed handle, null and a stack address all fail the table check in both next and close.
  for (qvoFileList* bad : {open[0], static_cast<qvoFileList*>(nullptr), reinterpret_cast<qvoFileList*>(name)}) {
    takeError();
    EXPECT_EQ(qvoFileListNext(bad, name, sizeof name), 1);
    EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
    EXPECT_EQ(qvoFileListClose(bad), 1);
    char expected[64];
    snprintf(expected, sizeof expected, "Invalid qvoFileList handle %p", static_cast<void*>(bad));
    if (bad) {
      EXPECT_EQ(detail(), expected);
    }
  }
}

TEST_F(FileListing, ManyNamesGrowTheBlock) {
  Names expected;
  // Each name is 25 characters plus NUL, so 300 names and the final NUL take 7801 bytes and the
  // block grows 512, 1024, 2048, 4096, 8192. Inserting at the front while the number counts down
  // keeps expected ascending.
  for (int i = 0; i < 300; ++i) {
    char name[48];
    snprintf(name, sizeof name, "file_%03d_with_a_long_name", 299 - i);
    put(std::string("ram/many/") + name, "");
    expected.insert(expected.begin(), name);
  }
  EXPECT_EQ(names("many"), expected);
}

}  // namespace
