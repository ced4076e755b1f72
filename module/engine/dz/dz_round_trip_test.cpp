// Round trips: trees of files packed with every method, and with mixed
// methods over parts, read back through the host's file API.
#include <algorithm>
#include <set>

#include "host/core/file/api/file_api.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"

namespace {

struct SourceFile {
  std::string path;  // with '/'
  Bytes data;
};

// Files of every interesting size, each as zeros, text and noise, in the
// root and in folders one and two levels deep.
std::vector<SourceFile> sourceTree(uint32_t seed) {
  // The same generator as the LZ test, but it returns the upper 24 bits.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  // The sizes cover empty and one-byte files, each side of 4096 and a file of 300000 bytes.
  const size_t sizes[] = {0, 1, 4095, 4096, 4097, 10000, 300000};
  const char* const folders[] = {"", "Alpha/", "Alpha/Beta/", "gamma/"};
  const char* const kinds[] = {"zeros", "Text", "noise"};
  std::vector<SourceFile> files;
  int n = 0;
  for (size_t size : sizes) {
    for (int kind = 0; kind < 3; ++kind, ++n) {
      // The folder comes from n % 4, so the 21 files spread over the root and the three folders;
      // the mixed-case names and the ".Bin" suffix test case-insensitive lookup.
      SourceFile file{std::string(folders[n % 4]) + kinds[kind] + "_" + std::to_string(size) + ".Bin", Bytes(size)};
      for (size_t i = 0; i < size; ++i) {
        // The string has 41 characters, the newline included, so (i * 7 + 0..2) % 41 always stays
        // inside it; the zeros kind keeps the zero-filled bytes.
        if (kind == 1) file.data[i] = uint8_t("the quick brown fox jumps over lazy dogs\n"[(i * 7 + next() % 3) % 41]);
        if (kind == 2) file.data[i] = uint8_t(next());
      }
      files.push_back(std::move(file));
    }
  }
  return files;
}

// The top bit of the generator decides, for each character, whether it is upper or lower case; the
// seed advances across calls, so each path gets a different pattern.
std::string randomCase(const std::string& path, uint32_t* seed) {
  std::string out = path;
  for (char& c : out) {
    *seed = *seed * 1664525u + 1013904223u;
    if (*seed >> 31) c = char(std::toupper(static_cast<unsigned char>(c)));
    else c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

class DzRoundTripTest : public DzTest {
 protected:
  void checkTree(const std::vector<SourceFile>& files) {
    // A fixed seed makes the case patterns and the seeks the same on every run.
    uint32_t seed = 5;
    for (const SourceFile& file : files) {
      const std::string path = randomCase(file.path, &seed);
      EXPECT_EQ(readFile(path.c_str()), toText(file.data)) << path;
      // The query with 4 is expected to give the file's size in bytes.
      EXPECT_EQ(qvoFileGetFileInt(path.c_str(), 4), int64_t(file.data.size())) << path;
    }
    // Random seeks in the largest files.
    for (const SourceFile& file : files) {
      // Only the 10000- and 300000-byte files are seeked; they span several blocks.
      if (file.data.size() < 10000) continue;
      const qvoFile handle = qvoFileOpen(file.path.c_str(), "rb");
      ASSERT_NE(handle, 0) << file.path;
      uint8_t buffer[3000];
      for (int i = 0; i < 12; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t at = int32_t((seed >> 8) % file.data.size());
        // Lengths run from 0 to 2999, the size of the buffer.
        const int32_t length = int32_t(seed % sizeof buffer);
        ASSERT_EQ(qvoFileSeek(handle, at, 0), 0);
        // Reads that run past the end return only what is left: at 9990 with length 100, a
        // 10000-byte file gives 10 bytes.
        const int32_t expected = std::min<int32_t>(length, int32_t(file.data.size()) - at);
        ASSERT_EQ(qvoFileRead(buffer, 1, length, handle), expected) << file.path << " at " << at;
        ASSERT_TRUE(std::equal(buffer, buffer + expected, file.data.begin() + at)) << file.path << " at " << at;
      }
      qvoFileClose(handle);
    }
    // Listings of the named folders hold exactly their files.
    for (const char* folder : {"Alpha", "alpha/beta", "GAMMA"}) {
      std::set<std::string> want;
      for (const SourceFile& file : files) {
        const size_t slash = file.path.rfind('/');
        // The whole folder part is compared, so "Alpha" lists only its direct files and not those
        // in Alpha/Beta.
        if (slash != std::string::npos &&
            strcasecmp(file.path.substr(0, slash).c_str(), folder) == 0)
          want.insert(file.path.substr(slash + 1));
      }
      std::set<std::string> got;
      qvoFileList* listing = qvoFileListDirectory(folder);
      ASSERT_NE(listing, nullptr) << folder;
      char name[128];
      while (qvoFileListNext(listing, name, sizeof name) == 0) got.insert(name);
      qvoFileListClose(listing);
      EXPECT_EQ(got, want) << folder;
    }
  }

  static std::vector<dzpack::Entry> entriesOf(const std::vector<SourceFile>& files, dzpack::Method method) {
    std::vector<dzpack::Entry> entries;
    for (const SourceFile& file : files) entries.push_back({file.path, file.data, method, 0});
    return entries;
  }
};

TEST_F(DzRoundTripTest, EveryMethodGivesBackEveryFile) {
  const std::vector<SourceFile> files = sourceTree(1);
  const dzpack::Method methods[] = {dzpack::Method::kStored, dzpack::Method::kZero, dzpack::Method::kZlib,
                                    dzpack::Method::kGzip,   dzpack::Method::kLzma, dzpack::Method::kLz};
  for (dzpack::Method method : methods) {
    SCOPED_TRACE(int(method));
    pack("tree.dz", entriesOf(files, method));
    ASSERT_EQ(QkDzAttach("tree.dz"), QK_DZ_OK);
    checkTree(files);
    QkDzDetachAll();
  }
}

TEST_F(DzRoundTripTest, MixedMethodsInChunksOverTwoPartFiles) {
  const std::vector<SourceFile> files = sourceTree(2);
  std::vector<dzpack::Entry> entries;
  const dzpack::Method cycle[] = {dzpack::Method::kLz,   dzpack::Method::kZlib, dzpack::Method::kStored,
                                  dzpack::Method::kLzma, dzpack::Method::kZero, dzpack::Method::kGzip};
  // Six and three share a factor, so each method always pairs with the same value of the last
  // field: kLz with 0, kZlib with 1, kStored with 2 and so on.
  for (size_t i = 0; i < files.size(); ++i)
    entries.push_back({files[i].path, files[i].data, cycle[i % 6], int(i % 3)});
  dzpack::Options options;
  options.partNames = {"mixed.p1", "mixed.p2"};
  // With 4096-byte chunks the 4095, 4096 and 4097-byte files fall just under, on and over a chunk
  // boundary.
  options.chunkSize = 4096;
  options.lz.windowBits = 12;
  pack("packs/mixed.dz", entries, options);
  ASSERT_EQ(QkDzAttach("packs/mixed.dz"), QK_DZ_OK);
  checkTree(files);
  // With a larger work buffer the same bytes come out.
  QkDzDetachAll();
  ASSERT_EQ(qvoConfigSetString("dz", "MinBufSize", "20000"), 0);
  ASSERT_EQ(QkDzAttach("packs/mixed.dz"), QK_DZ_OK);
  // The same checks run a second time, on the same archive decoded with a 20000-byte minimum
  // buffer.
  checkTree(files);
}

}  // namespace
