#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "host/core/file/test/file_test_fixture.h"

namespace {

class FilePaths : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
  }
};

TEST_F(FilePaths, ExistsIsForFilesOnly) {
  put("ram/file.txt", "x");
  fs::create_directories(root_ / "ram" / "dir");
  takeError();
  EXPECT_EQ(qvoFileCheckExists("file.txt"), 1);
  EXPECT_EQ(qvoFileCheckExists("FILE.TXT"), 1);
  // Directories do not count as existing files.
  EXPECT_EQ(qvoFileCheckExists("dir"), 0);
  EXPECT_EQ(qvoFileCheckExists("missing"), 0);
  // Missing and directory paths leave no error behind; only the null path records one.
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NONE) << "quiet";
  EXPECT_EQ(qvoFileCheckExists(nullptr), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
}

TEST_F(FilePaths, Directories) {
  put("ram/file.txt", "x");
  struct Case {
    const char* path;
    int result;
    int32_t code;
    const char* detail;
  } makes[] = {
      {"new", 0, 0, ""},
      {"new", 1, QVO_FILE_ERR_EXISTS, "Directory already exists"},
      {"NEW/Inner", 0, 0, ""},
      {"file.txt", 1, QVO_FILE_ERR_EXISTS, ""},
      {"a/b/c", 1, QVO_FILE_ERR_NOT_FOUND, "Path a/b/c not found"},
      {"rom://x", 1, QVO_FILE_ERR_ACCESS, "Attempt to open read-only file rom://x for writing"},
  };
  // Rows depend on order: "new" succeeds, then fails as existing. "NEW/Inner" finds new regardless
  // of case and creates inner in lower case, as the check after the loop shows.
  for (const Case& c : makes) {
    takeError();
    EXPECT_EQ(qvoFileMakeDirectory(c.path), c.result) << c.path;
    EXPECT_EQ(takeError(), c.code) << c.path;
    if (c.code) {
      EXPECT_EQ(detail(), c.detail) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_directory(root_ / "ram" / "new" / "inner"));

  takeError();
  // A directory holding inner cannot be removed. After removal, a second delete reports not found.
  EXPECT_EQ(qvoFileDeleteDirectory("new"), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_EMPTY);
  EXPECT_EQ(qvoFileDeleteDirectory("new/inner"), 0);
  EXPECT_EQ(qvoFileDeleteDirectory("new"), 0);
  EXPECT_FALSE(present("ram/new"));
  EXPECT_EQ(qvoFileDeleteDirectory("new"), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(qvoFileDeleteDirectory("file.txt"), 1) << "a file is no directory";
  EXPECT_TRUE(present("ram/file.txt"));
}

TEST_F(FilePaths, DeleteAndTruncate) {
  put("ram/d.txt", "x");
  EXPECT_EQ(qvoFileDelete("d.txt"), 0);
  EXPECT_FALSE(present("ram/d.txt"));
  EXPECT_EQ(qvoFileDelete("d.txt"), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(detail(), "Path d.txt not found");

  put("ram/t.txt", "0123456789");
  EXPECT_EQ(qvoFileTruncate("t.txt", 4), 0);
  EXPECT_EQ(get("ram/t.txt"), "0123");
  EXPECT_EQ(qvoFileTruncate("t.txt", 6), 0);
  // Growing a file pads it with zero bytes.
  EXPECT_EQ(get("ram/t.txt"), std::string("0123\0\0", 6));
  EXPECT_EQ(qvoFileTruncate("t.txt", -1), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_DEVICE);
  EXPECT_EQ(qvoFileTruncate("none.txt", 1), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);

  // Truncating a data file truncates its copy in ram://.
  put("rom/r.txt", "romdata");
  EXPECT_EQ(qvoFileTruncate("r.txt", 3), 0);
  EXPECT_EQ(get("ram/r.txt"), "rom");
  EXPECT_EQ(get("rom/r.txt"), "romdata");
}

TEST_F(FilePaths, Rename) {
  put("ram/a.txt", "a");
  put("ram/b.txt", "b");
  put("rom/r.txt", "r");
  struct Case {
    const char* from;
    const char* to;
    int result;
    int32_t code;
    const char* detail;
  } cases[] = {
      {"a.txt", "A.TXT", 0, 0, ""},  // the same cleaned path: nothing to do
      {"a.txt", "b.txt", 1, QVO_FILE_ERR_EXISTS, ""},
      {"none.txt", "c.txt", 1, QVO_FILE_ERR_NOT_FOUND, ""},
      {"rom://r.txt", "ram://r.txt", 1, QVO_FILE_ERR_ACCESS, "Cannot rename across drives"},
      {"a.txt", "nowhere/c.txt", 1, QVO_FILE_ERR_NOT_FOUND, ""},
      {"a.txt", "c.txt", 0, 0, ""},
  };
  for (const Case& c : cases) {
    takeError();
    EXPECT_EQ(qvoFileRename(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(takeError(), c.code) << c.from << " -> " << c.to;
    if (c.code) {
      EXPECT_EQ(detail(), c.detail) << c.from << " -> " << c.to;
    }
  }
  EXPECT_EQ(get("ram/c.txt"), "a");
  EXPECT_FALSE(present("ram/a.txt"));

  ASSERT_EQ(qvoFileDriveSetFolder("rom://", nullptr), 0);
  EXPECT_EQ(qvoFileRename("rom://r.txt", "ram://r.txt"), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
}

TEST_F(FilePaths, FileProperties) {
  put("ram/five.txt", "12345");
  put("rom/data.txt", "rom");
  fs::create_directories(root_ / "ram" / "folder");
  // UTIME_OMIT leaves the access time alone. The write time becomes 1700000000 s plus 123000000
  // ns, which the API reports as 1700000000123 ms.
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "ram" / "five.txt").c_str(), times, 0), 0);
  struct Case {
    const char* path;
    int32_t property;
    int64_t expected;
    int32_t code;
  } cases[] = {
      {"five.txt", 0, 1, 0},
      {"missing", 0, 0, 0},
      {"folder", 0, 0, 0},
      {"folder", 1, 1, 0},
      {"five.txt", 1, 0, 0},
      {"five.txt", 2, 0, 0},
      {"five.txt", 3, 1, 0},
      {"missing", 3, -1, QVO_FILE_ERR_NOT_FOUND},
      {"five.txt", 4, 5, 0},
      {"missing", 4, -1, QVO_FILE_ERR_NOT_FOUND},
      {"five.txt", 5, 1700000000123, 0},
      {"missing", 5, -1, QVO_FILE_ERR_NOT_FOUND},
      {"rom://data.txt", 3, 0, 0},  // the read-only drive serves it
      {"five.txt", 7, -1, QVO_FILE_ERR_PARAM},
      {"five.txt", 9, -1, QVO_FILE_ERR_PARAM},
  };
  // Properties 7 and 9 are string properties, so the integer query refuses them with a parameter
  // error.
  for (const Case& c : cases) {
    takeError();
    EXPECT_EQ(qvoFileGetFileInt(c.path, c.property), c.expected) << c.path << " #" << c.property;
    EXPECT_EQ(takeError(), c.code) << c.path << " #" << c.property;
  }
  EXPECT_EQ(qvoFileGetLastWriteTime("five.txt"), 1700000000123);
  EXPECT_GT(qvoFileGetLastWriteTime("folder"), 0) << "directories have times too";
  // Free and total bytes are asked of a folder, and total is at least free.
  EXPECT_GT(qvoFileGetFileInt("folder", 6), 0);
  EXPECT_GE(qvoFileGetFileInt("folder", 8), qvoFileGetFileInt("folder", 6));
  EXPECT_EQ(qvoFileGetFileInt("five.txt", 6), 0) << "free bytes are asked of a directory";
  EXPECT_EQ(qvoFileGetFileInt(nullptr, 0), -1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);

  // Property 3 of a data file copies it into ram:// to serve the write.
  EXPECT_EQ(qvoFileGetFileInt("data.txt", 3), 1);
  EXPECT_EQ(get("ram/data.txt"), "rom");
}

TEST_F(FilePaths, FileStrings) {
  put("ram/Ram.txt", "x");
  put("rom/rom.txt", "x");
  fs::create_directories(root_ / "ram" / "Folder");
  char out[QVO_FILE_HOST_PATH_SIZE + 8];
  // Property 7 gives the drive prefix; with 4 bytes it is cut to "rom".
  EXPECT_STREQ(qvoFileGetFileString("ram.txt", 7, out, sizeof out), "ram://");
  EXPECT_STREQ(qvoFileGetFileString("rom.txt", 7, out, sizeof out), "rom://");
  EXPECT_STREQ(qvoFileGetFileString("rom.txt", 7, out, 4), "rom");
  // Property 9 gives the host path in its on-disk case, Ram.txt, though asked as ram.txt; folders
  // resolve the same way.
  EXPECT_EQ(std::string(qvoFileGetFileString("ram.txt", 9, out, sizeof out)), (root_ / "ram" / "Ram.txt").string());
  EXPECT_EQ(std::string(qvoFileGetFileString("folder", 9, out, sizeof out)), (root_ / "ram" / "Folder").string());
  takeError();
  EXPECT_EQ(qvoFileGetFileString("missing", 9, out, sizeof out), nullptr);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(qvoFileGetFileString("missing", 7, out, sizeof out), nullptr);
  EXPECT_EQ(detail(), "Path missing not found");
  EXPECT_EQ(qvoFileGetFileString("ram.txt", 9, out, 8), nullptr) << "a cut host path would name another file";
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  // Property 1 is not a string property.
  EXPECT_EQ(qvoFileGetFileString("ram.txt", 1, out, sizeof out), nullptr);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(qvoFileGetFileString(nullptr, 7, out, sizeof out), nullptr);
  EXPECT_EQ(detail(), "NULL ptr");
  EXPECT_EQ(qvoFileGetFileString("ram.txt", 7, nullptr, 8), nullptr);
  EXPECT_EQ(severity(), QVO_SEVERITY_CALLER);
}

TEST_F(FilePaths, DeviceProperties) {
  EXPECT_EQ(qvoFileGetInt(1), 1);
  EXPECT_GT(qvoFileGetInt(2), 0);
  EXPECT_GT(qvoFileGetInt(3), 0);
  EXPECT_LE(qvoFileGetInt(3), qvoFileGetInt(2));
  takeError();
  EXPECT_EQ(qvoFileGetInt(4), -1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(qvoFileSetInt(1, 1), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);

  EXPECT_GT(qvoFileGetFree(QVO_FILE_DRIVE_RAM), 0);
  // Of the slots probed, only RAM and RAW report free space; ROM, TMP, MEMORY and the out-of-range
  // slots -1 and 16 give 0.
  EXPECT_GT(qvoFileGetFree(QVO_FILE_DRIVE_RAW), 0);
  for (int slot : {int(QVO_FILE_DRIVE_ROM), int(QVO_FILE_DRIVE_TMP), int(QVO_FILE_DRIVE_MEMORY), -1, 16})
    EXPECT_EQ(qvoFileGetFree(slot), 0) << slot;

  // Unsetting a drive's folder turns property 1 (rom) and the byte counts (ram) to 0.
  ASSERT_EQ(qvoFileDriveSetFolder("rom://", nullptr), 0);
  EXPECT_EQ(qvoFileGetInt(1), 0);
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", nullptr), 0);
  EXPECT_EQ(qvoFileGetInt(2), 0);
}

}  // namespace
