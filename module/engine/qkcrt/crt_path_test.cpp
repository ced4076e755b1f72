/*
 * Table-driven tests of the path helpers. They need no fixture because the helpers touch no host
 * state. Each row gives an input and the exact expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/engine/qkcrt/qkcrt.h"

namespace {

// Copies into a 256-byte buffer so that 200-character inputs fit and the cut to 127 made by
// normalising shows.
std::string normalised(const char* path, bool keepCase) {
  char buffer[256];
  QkStrLCopy(buffer, path, sizeof buffer);
  QkPathNormalise(buffer, keepCase);
  return buffer;
}

TEST(CrtPath, NormaliseKeepingCase) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"a/./b//c/../d/", "a/b/d"},
      {"/x/y", "x/y"},
      {"../a", "../a"},
      {"./", "."},
      {"ram://dir/../f", "ram://f"},
      {"", ""},
      {".", "."},
      {"/", "/"},
      {"///", "/"},
      {"a\\B\\c", "a/B/c"},
      {"a/b/../../c", "c"},
      {"a/../../c", "../c"},
      {"../../a/b/..", "../../a"},
      {"c:/../x", "c:/../x"},
      {"a/b \r\n", "a/b"},
      {"ram://", "ram://"},
      {"ram://./a/.", "ram://a"},
      {"a/.hidden/./b", "a/.hidden/b"},
      {"a/..b/c", "a/..b/c"},
  };
  for (const auto& row : rows) EXPECT_EQ(normalised(row.in, true), row.out) << "'" << row.in << "'";
}

TEST(CrtPath, NormaliseLowersUnlessCaseIsKeptAndCutsAt127) {
  EXPECT_EQ(normalised("Ram://Dir/File.TXT", false), "ram://dir/file.txt");
  // The 127-character limit counts after the scheme prefix.
  EXPECT_EQ(normalised(std::string(200, 'x').c_str(), true), std::string(127, 'x'));
  EXPECT_EQ(normalised(("rom://" + std::string(200, 'x')).c_str(), true), "rom://" + std::string(127, 'x'));
}

TEST(CrtPath, JoinPutsExactlyOneSeparatorBetween) {
  const struct {
    const char* buffer;
    const char* tail;
    size_t size;
    const char* out;
  } rows[] = {
      {"a", "b", 16, "a/b"},     {"a/", "b", 16, "a/b"},     {"a", "/b", 16, "a/b"}, {"a/", "/b", 16, "a/b"},
      {"", "b", 16, "b"},        {"a", "", 16, "a"},         {"abc", "def", 6, "abc/d"},
  };
  for (const auto& row : rows) {
    char buffer[32];
    QkStrLCopy(buffer, row.buffer, sizeof buffer);
    QkPathJoin(buffer, row.tail, row.size);
    EXPECT_STREQ(buffer, row.out) << row.buffer << " + " << row.tail;
  }
}

TEST(CrtPath, FileNamesDirectoriesAndSchemes) {
  const struct {
    const char* path;
    const char* name;
    const char* bare;
    const char* directory;
  } rows[] = {
      {"dir/sub/file.tar.gz", "file.tar.gz", "file", "dir/sub"},
      {"dir\\file.txt", "file.txt", "file", "dir"},
      {"file", "file", "file", ""},
      {"/file", "file", "file", ""},
      {"dir//file", "file", "file", "dir"},
      {"a/", "", "", "a"},
  };
  for (const auto& row : rows) {
    char out[QK_PATH_MAX];
    QkPathGetFileName(row.path, out, true);
    EXPECT_STREQ(out, row.name) << row.path;
    QkPathGetFileName(row.path, out, false);
    EXPECT_STREQ(out, row.bare) << row.path;
    QkPathGetDirectory(row.path, out);
    EXPECT_STREQ(out, row.directory) << row.path;
  }
  EXPECT_TRUE(QkPathHasScheme("ram://x"));
  EXPECT_FALSE(QkPathHasScheme("ram:/x"));
  EXPECT_TRUE(QkPathIsAbsolute("\\x"));
  EXPECT_TRUE(QkPathIsAbsolute("tmp://x"));
  EXPECT_FALSE(QkPathIsAbsolute("x/y"));
}

TEST(CrtPath, StringCopiesReturnTheLengthTheyTriedToMake) {
  char out[8];
  // The result is 10, the length attempted, though only 7 characters fit.
  EXPECT_EQ(QkStrLCopy(out, "abcdefghij", sizeof out), 10u);
  EXPECT_STREQ(out, "abcdefg");
  QkStrLCopy(out, "abc", sizeof out);
  EXPECT_EQ(QkStrLCat(out, "defghij", sizeof out), 10u);
  EXPECT_STREQ(out, "abcdefg");
}

}  // namespace
