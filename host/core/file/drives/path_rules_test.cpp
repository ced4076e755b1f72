#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/core/file/drives/path_helpers.h"
#include "host/core/file/test/file_test_fixture.h"

namespace {

// qvoPathNormalise works in place, so the literal is first copied into a writable buffer.
std::string normalised(const char* path, bool keepCase) {
  char text[300];
  snprintf(text, sizeof text, "%s", path);
  return qvoPathNormalise(text, keepCase);
}

TEST(PathNormalise, Table) {
  struct Case {
    const char* path;
    bool keepCase;
    const char* expected;
  } cases[] = {
      {"RAM://Saves\\Profile.DAT", false, "ram://saves/profile.dat"},
      {"RAM://Saves\\Profile.DAT", true, "RAM://Saves/Profile.DAT"},
      {"./a/./b//c/../d/", false, "a/b/d"},
      {"/../x", false, "x"},
      {"a/../../b", false, "../b"},
      {"x/..", false, "."},
      {"", false, ""},
      {"/", false, "/"},
      {"/..", false, "/"},
      {".", false, "."},
      {"ram://", false, "ram://"},
      {"ram://.", false, "ram://"},
      {"ram://a/../b", false, "ram://b"},
      {"ram://../x", false, "ram://../x"},
      {"a/b/../../c", false, "c"},
      {"../../a", false, "../../a"},
      {"c:/../x", false, "c:/../x"},           // a drive letter is never climbed over
      {"a/./.hidden/..b", false, "a/.hidden/..b"},
      {"name.txt \t\r\n", false, "name.txt"},
      {"dir///", false, "dir"},
      {"/a/../b", false, "/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalised(c.path, c.keepCase), c.expected) << c.path;
}

TEST(PathHelpers, DirNameFileNameExtensionJoin) {
  struct DirCase {
    const char* path;
    const char* expected;
  } dirs[] = {
      {"a/b//c", "a/b"}, {"c:\\x", "c:"}, {"a", ""}, {"/a", "/"}, {"ram://a.txt", "ram:"}, {"a/b/", "a/b"},
  };
  for (const DirCase& c : dirs) {
    char out[64];
    EXPECT_STREQ(qvoPathDirName(c.path, out), c.expected) << c.path;
  }
  // `out` may be `path` because the copy is a memmove.
  char inPlace[] = "x/y/z";
  EXPECT_STREQ(qvoPathDirName(inPlace, inPlace), "x/y");

  char name[256];
  // The name is cut at its first '.', so both extensions go.
  EXPECT_STREQ(qvoPathFileName("a/b.tar.gz", name, false), "b");
  EXPECT_STREQ(qvoPathFileName("a\\b.tar.gz", name, true), "b.tar.gz");
  EXPECT_STREQ(qvoPathFileName("plain", name, false), "plain");

  char extension[64];
  EXPECT_STREQ(qvoPathExtension("a.b/c.txt", extension), "txt");
  EXPECT_STREQ(qvoPathExtension("a.b/c", extension), "b/c");  // separators are not considered
  EXPECT_STREQ(qvoPathExtension("a.", extension), "");
  EXPECT_STREQ(qvoPathExtension("none", extension), "");

  // Size counts the terminator: "abc" + "def" in 6 bytes ends at "abc/d". "abcdef" in 4 bytes is
  // already full, so it is ended at "abc" and gets nothing.
  struct JoinCase {
    const char* path;
    const char* component;
    size_t size;
    const char* expected;
  } joins[] = {
      {"a/", "/b", 32, "a/b"}, {"a", "b", 32, "a/b"},   {"", "b", 32, "b"},      {"a\\", "b", 32, "a\\b"},
      {"a", "", 32, "a"},      {"abc", "def", 6, "abc/d"}, {"abcdef", "x", 4, "abc"},
  };
  for (const JoinCase& c : joins) {
    char text[64];
    snprintf(text, sizeof text, "%s", c.path);
    EXPECT_STREQ(qvoPathJoin(text, c.component, c.size), c.expected) << c.path << " + " << c.component;
  }
  EXPECT_TRUE(qvoPathHasDrivePrefix("tmp://x"));
  // A prefix needs the whole "://".
  EXPECT_FALSE(qvoPathHasDrivePrefix("tmp:/x"));
  EXPECT_STREQ(qvoPathStripDrivePrefix("cache://a/b"), "a/b");
  EXPECT_STREQ(qvoPathStripDrivePrefix("a/b"), "a/b");
}

using PathRules = FileSystemTest;

TEST_F(PathRules, CheckLimitsAndCleaning) {
  char out[QVO_FILE_RAW_PATH_SIZE];
  EXPECT_EQ(qvoFilePathCheck(std::string(127, 'a').c_str(), out, QVO_DEVICE_FILE), 0);
  EXPECT_EQ(qvoFilePathCheck(std::string(128, 'a').c_str(), out, QVO_DEVICE_FILE), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_PATH);
  EXPECT_EQ(detail(), "Path too long");
  EXPECT_EQ(severity(), QVO_SEVERITY_FAILURE);

  const std::string raw255 = "raw://" + std::string(249, 'A');
  EXPECT_EQ(qvoFilePathCheck(raw255.c_str(), out, QVO_DEVICE_FILE), 0);
  EXPECT_EQ(out, raw255) << "raw paths are never normalised";
  EXPECT_EQ(qvoFilePathCheck((raw255 + "x").c_str(), out, QVO_DEVICE_FILE), 1);
  // Only the exact lower-case prefix earns the longer limit.
  EXPECT_EQ(qvoFilePathCheck(("RAW://" + std::string(130, 'a')).c_str(), out, QVO_DEVICE_FILE), 1);

  EXPECT_EQ(qvoFilePathCheck(nullptr, out, QVO_DEVICE_FILE), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(detail(), "Null path");
  EXPECT_EQ(severity(), QVO_SEVERITY_CALLER);

  // The backslash turns into '/', the doubled leading slash is cut and case is dropped under the
  // fixture's settings; a lone "/" is kept.
  ASSERT_EQ(qvoFilePathCheck("//Saves\\A.txt", out, QVO_DEVICE_FILE), 0);
  EXPECT_STREQ(out, "saves/a.txt");
  ASSERT_EQ(qvoFilePathCheck("/", out, QVO_DEVICE_FILE), 0);
  EXPECT_STREQ(out, "/");

  // Errors go to the device the caller names.
  EXPECT_EQ(qvoFilePathCheck(nullptr, out, QVO_DEVICE_AUDIO), 1);
  EXPECT_EQ(qvoAudioGetError(), QVO_FILE_ERR_PARAM);
}

TEST_F(PathRules, HostPathsOfDrives) {
  useDataFolders();
  const std::string ram = (root_ / "ram").string();
  // `code` is the error expected from takeError, 0 when none; the tmp slot has no folder here, so
  // it reports an invalid drive.
  struct Case {
    const char* path;
    int slot;
    int result;
    std::string expected;  // the output, or the code recorded
    int32_t code;
  } cases[] = {
      {"Saves/A.txt", QVO_FILE_DRIVE_RAM, 0, ram + "/saves/a.txt", 0},
      {"ram://x/../y", QVO_FILE_DRIVE_RAM, 0, ram + "/y", 0},
      {"ram://", QVO_FILE_DRIVE_RAM, 0, ram, 0},
      {".", QVO_FILE_DRIVE_RAM, 0, ram, 0},
      {"a/../../b", QVO_FILE_DRIVE_RAM, 1, " <invalid path>", QVO_FILE_ERR_INVALID_PATH},
      {"..", QVO_FILE_DRIVE_RAM, 1, " <invalid path>", QVO_FILE_ERR_INVALID_PATH},
      {"c:/windows", QVO_FILE_DRIVE_RAM, 1, " <invalid path>", QVO_FILE_ERR_INVALID_PATH},
      {"raw://c:/windows", QVO_FILE_DRIVE_RAW, 0, "c:/windows", 0},
      {"x", QVO_FILE_DRIVE_TMP, 1, "", QVO_FILE_ERR_INVALID_DRIVE},
      {"", QVO_FILE_DRIVE_RAM, 1, "", QVO_FILE_ERR_PARAM},
  };
  for (const Case& c : cases) {
    char out[QVO_FILE_HOST_PATH_SIZE] = "";
    // Clears any error left over, so each case checks only its own.
    takeError();
    EXPECT_EQ(qvoFileBuildHostPath(out, c.path, c.slot, sizeof out, QVO_DEVICE_FILE), c.result) << c.path;
    // Only success and the climbing refusal write `out`; the other failures leave it as it was.
    if (c.result == 0 || c.code == QVO_FILE_ERR_INVALID_PATH) {
      EXPECT_EQ(out, c.expected) << c.path;
    }
    EXPECT_EQ(takeError(), c.code) << c.path;
  }
  char out[QVO_FILE_HOST_PATH_SIZE];
  // 128 characters reach the drive path limit and are refused before any host path is built.
  EXPECT_EQ(qvoFileBuildHostPath(out, std::string(128, 'a').c_str(), QVO_FILE_DRIVE_RAM, sizeof out,
                                 QVO_DEVICE_FILE),
            1);
  EXPECT_THAT(detail(), testing::StartsWith("File path aaaa"));  // the error text cuts the rest

  // The data subfolder sits between the folder and the path on rom:// and
  // ram:// only.
  ASSERT_EQ(qvoFileSetDataSubfolder("Game\\Data"), 0);
  // "Game\\Data" was cleaned to "game/data" when it was set, and it is joined in front of the
  // path.
  ASSERT_EQ(qvoFileBuildHostPath(out, "x.bin", QVO_FILE_DRIVE_RAM, sizeof out, QVO_DEVICE_FILE), 0);
  EXPECT_EQ(std::string(out), ram + "/game/data/x.bin");
}

TEST_F(PathRules, HostPathThatWouldNotFitIsRefusedNotCut) {
  // A folder name of 200 characters plus a 100-character path cannot fit in a host path, so
  // building fails instead of naming a shorter path.
  const fs::path deep = root_ / std::string(200, 'd');
  fs::create_directories(deep);
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", deep.c_str()), 0);
  char out[QVO_FILE_HOST_PATH_SIZE];
  EXPECT_EQ(qvoFileBuildHostPath(out, std::string(100, 'f').c_str(), QVO_FILE_DRIVE_RAM, sizeof out,
                                 QVO_DEVICE_FILE),
            1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_PATH);
  // qvoFileOpen meets the same refusal and returns no file.
  EXPECT_EQ(qvoFileOpen(std::string(100, 'f').c_str(), "wb"), 0);
}

TEST_F(PathRules, ExtraDrivesAcceptOnlyTheirOwnPrefix) {
  useDataFolders();
  fs::create_directories(root_ / "extra");
  ASSERT_EQ(qvoFileMountFolder((root_ / "extra").c_str(), "ext://"), 0);
  const qvoFileDrive* extra = qvoFileDriveAt(QVO_FILE_DRIVE_EXTRA_FIRST);
  const qvoFileDrive* ram = qvoFileDriveAt(QVO_FILE_DRIVE_RAM);
  char out[QVO_FILE_HOST_PATH_SIZE];
  EXPECT_EQ(qvoFileHostPathOfDrive(extra, "ext://a", out), 0);
  EXPECT_EQ(std::string(out), (root_ / "extra" / "a").string());
  EXPECT_EQ(qvoFileHostPathOfDrive(extra, "a", out), 1);
  EXPECT_EQ(qvoFileHostPathOfDrive(extra, "ram://a", out), 1);
  EXPECT_EQ(qvoFileHostPathOfDrive(ram, "ext://a", out), 1);
  EXPECT_EQ(qvoFileHostPathOfDrive(ram, "a", out), 0);
  EXPECT_EQ(qvoFileHostPathOfDrive(ram, "RAM://a", out), 0);
}

}  // namespace
