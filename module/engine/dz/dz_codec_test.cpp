// The chunk store and the stored, zero-fill and stream codecs.
#include <zlib.h>

#include "host/core/device/device_core.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/memory/memory.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_codecs.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/dz_codecs_access.h"

namespace {

// Pseudo-random bytes: each byte is the top byte of the next state of a linear congruential step.
// The same seed always gives the same bytes, so expected content can be rebuilt and compared.
Bytes noise(size_t size, uint32_t seed) {
  Bytes out(size);
  for (uint8_t& b : out) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return out;
}

// Compressible text: the top three bits of each state (>> 29) pick one of the eight words, and the
// result is cut to exactly `size` bytes.
Bytes text(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"stream ", "chunk ", "archive ", "block ", "the ", "of ", "zlib\n", "lzma, "};
  std::string out;
  while (out.size() < size) out += kWords[(seed = seed * 1664525u + 1013904223u) >> 29];
  out.resize(size);
  return Bytes(out.begin(), out.end());
}

class DzCodecTest : public DzTest {
 protected:
  // The chunk store of the archive attached in `slot`, which is the first one by default.
  CQkDzChunkStore& store(int slot = 0) { return QkDzArchiveAt(slot)->Store(); }

  // The lengths of the blocks a chunk comes in, up to the first empty one.
  std::vector<int32_t> blocks(int chunk, Bytes* content = nullptr) {
    std::vector<int32_t> lengths;
    EXPECT_EQ(store().SelectChunk(chunk), QK_DZ_OK);
    // The cap of 100 reads keeps a codec that never reports an empty block from looping forever.
    for (int i = 0; i < 100; ++i) {
      const uint8_t* block = nullptr;
      // Starting at -1 makes a ReadNext that leaves the length untouched show up in the returned
      // list.
      int32_t length = -1;
      EXPECT_EQ(store().ReadNext(&block, &length), QK_DZ_OK);
      lengths.push_back(length);
      if (content) content->insert(content->end(), block, block + length);
      if (length == 0) break;
    }
    return lengths;
  }
};

TEST_F(DzCodecTest, StoredAndZeroChunksComeInFixedBlocks) {
  RawArchive archive;
  archive.files = {"s.bin", "z.bin"};
  archive.lists = {{0, 0}, {0, 1}};
  archive.data = noise(10000, 3);
  // The zero chunk lies in a part whose file does not exist: it reads none.
  archive.partNames = {"absent.part"};
  archive.chunks = {{0, 10000, 10000, QK_DZ_METHOD_STORED, 0}, {0, 0, 300, QK_DZ_METHOD_ZERO, 1}};
  putBytes("rom/blocks.dz", archive.bytes());
  ASSERT_EQ(QkDzAttach("blocks.dz"), QK_DZ_OK);
  Bytes stored, zeros;
  // 10000 stored bytes in 4096-byte blocks give 4096 + 4096 + 1808, then the empty block that ends
  // the chunk.
  EXPECT_EQ(blocks(0, &stored), (std::vector<int32_t>{4096, 4096, 1808, 0}));
  EXPECT_EQ(stored, archive.data);
  // 300 zero bytes in 128-byte blocks give 128 + 128 + 44, then 0.
  EXPECT_EQ(blocks(1, &zeros), (std::vector<int32_t>{128, 128, 44, 0}));
  EXPECT_EQ(zeros, Bytes(300, 0));
  // The zero codec never asks for its part file, so the missing part is never opened and its entry
  // stays 0.
  EXPECT_EQ(store().partFiles[1], 0);
}

TEST_F(DzCodecTest, ChunksNoCodecDecodesCannotBeSelectedAndNothingReadsBeforeASelection) {
  RawArchive archive = smallArchive();
  archive.chunks.push_back({0, 0, 10, QK_DZ_METHOD_WHOLE, 0});
  archive.chunks.push_back({0, 0, 10, QK_DZ_METHOD_DICTIONARY, 0});
  putBytes("rom/odd.dz", archive.bytes());
  ASSERT_EQ(QkDzAttach("odd.dz"), QK_DZ_OK);
  const uint8_t* block = nullptr;
  int32_t length = 0;
  // Nothing is selected yet, so the store's ReadNext is expected to answer QK_DZ_FULL, not a
  // block.
  EXPECT_EQ(store().ReadNext(&block, &length), QK_DZ_FULL);
  // Each of these is expected to be refused as bad format rather than handed to a codec.
  EXPECT_EQ(store().SelectChunk(2), QK_DZ_BAD_FORMAT);
  EXPECT_EQ(store().SelectChunk(3), QK_DZ_BAD_FORMAT);
  EXPECT_EQ(store().SelectChunk(4), QK_DZ_BAD_FORMAT);
  // Part 0 is the archive itself and has no stored name.
  EXPECT_EQ(store().PartName(0), nullptr);
}

TEST_F(DzCodecTest, PartFilesOpenBesideTheArchiveOnFirstNeedAndStayOpen) {
  RawArchive archive;
  archive.files = {"one.txt", "two.txt"};
  archive.lists = {{0, 0}, {0, 1}};
  archive.partNames = {"data.p1", "data.p2"};
  // The second chunk starts 2 bytes into its part, so of "..two!" it yields the 4 bytes "two!".
  archive.chunks = {{0, 3, 3, QK_DZ_METHOD_STORED, 1}, {2, 4, 4, QK_DZ_METHOD_STORED, 2}};
  putBytes("rom/packs/parts.dz", archive.bytes());
  put("rom/packs/data.p1", "one");
  ASSERT_EQ(QkDzAttach("packs/parts.dz"), QK_DZ_OK);
  EXPECT_STREQ(store().PartName(1), "data.p2");
  // The second part is missing: the read fails and the next need tries again.
  EXPECT_EQ(store().SelectChunk(1), QK_DZ_CANNOT_READ);
  EXPECT_EQ(readFile("two.txt"), "");
  put("rom/packs/data.p2", "..two!");
  EXPECT_EQ(readFile("two.txt"), "two!");
  // Once the part is opened, its file stays in the store and later reads reuse that same value.
  const qvoFile opened = store().partFiles[2];
  ASSERT_NE(opened, 0);
  EXPECT_EQ(readFile("one.txt"), "one");
  EXPECT_EQ(readFile("two.txt"), "two!");
  EXPECT_EQ(store().partFiles[2], opened);
}

// Stream chunks of each kind the host's service detects.
TEST_F(DzCodecTest, ZlibGzipAndLzmaChunksDecode) {
  // Each of the three packings holds the same 70000 bytes, and every one must read back identical.
  const Bytes data = text(70000, 5);
  std::vector<dzpack::Entry> entries;
  for (auto method : {dzpack::Method::kZlib, dzpack::Method::kGzip, dzpack::Method::kLzma})
    entries.push_back({"s" + std::to_string(int(method)) + ".txt", data, method, 0});
  pack("streams.dz", entries);
  ASSERT_EQ(QkDzAttach("streams.dz"), QK_DZ_OK);
  for (const auto& entry : entries) EXPECT_EQ(readFile(entry.path.c_str()), toText(data)) << entry.path;
}

TEST_F(DzCodecTest, FiveArchivesWithZlibAndLzmaChunksReadInTurn) {
  constexpr int kArchives = 5;
  std::vector<Bytes> contents;
  std::vector<qvoFile> files;
  for (int a = 0; a < kArchives; ++a) {
    // Odd archives get noise packed with LZMA and even ones get text packed with zlib, all in
    // 12000-byte chunks.
    contents.push_back(a % 2 ? noise(30000 + 1000 * size_t(a), uint32_t(a)) : text(40000, uint32_t(a)));
    dzpack::Options options;
    options.chunkSize = 12000;
    const std::string name = "turn" + std::to_string(a);
    pack(name + ".dz", {{name + ".bin", contents.back(), a % 2 ? dzpack::Method::kLzma : dzpack::Method::kZlib, 0}},
         options);
    ASSERT_EQ(QkDzAttach((name + ".dz").c_str()), QK_DZ_OK);
    files.push_back(qvoFileOpen((name + ".bin").c_str(), "rb"));
    ASSERT_NE(files.back(), 0);
  }
  std::vector<Bytes> read(kArchives);
  uint8_t buffer[2500];
  // Reads go round the archives until a whole round returns nothing. Each read finds the shared
  // handle taken by another archive's stream, so the codec must reopen its chunk and skip ahead.
  for (bool more = true; more;) {
    more = false;
    for (int a = 0; a < kArchives; ++a) {
      // Request sizes run 777, 1077, 1377, 1677 and 1977, all within the 2500-byte buffer.
      const int32_t n = qvoFileRead(buffer, 1, 777 + 300 * a, files[size_t(a)]);
      read[size_t(a)].insert(read[size_t(a)].end(), buffer, buffer + n);
      more |= n > 0;
    }
  }
  for (int a = 0; a < kArchives; ++a) {
    EXPECT_EQ(read[size_t(a)], contents[size_t(a)]) << a;
    qvoFileClose(files[size_t(a)]);
  }
}

TEST_F(DzCodecTest, DamagedStreamsEndTheReadWithAnErrorNotShortData) {
  const Bytes data = text(20000, 9);
  uLongf size = compressBound(uLong(data.size()));
  Bytes zlib(size);
  ASSERT_EQ(compress2(zlib.data(), &size, data.data(), uLong(data.size()), 9), Z_OK);
  zlib.resize(size);
  struct Case {
    const char* what;
    Bytes stream;
    uint32_t decoded;
  } cases[] = {
      {"cut in half", Bytes(zlib.begin(), zlib.begin() + long(zlib.size() / 2)), uint32_t(data.size())},
      {"bytes changed", zlib, uint32_t(data.size())},
      {"longer than the stream", zlib, uint32_t(data.size() + 10)},
  };
  // Flips 20 bytes, 40 through 59, of the second case's stream.
  for (size_t i = 40; i < 60; ++i) cases[1].stream[i] ^= 0x5A;
  for (const Case& c : cases) {
    RawArchive archive;
    archive.files = {"bad.txt"};
    archive.lists = {{0, 0}};
    archive.data = c.stream;
    archive.chunks = {{0, uint32_t(c.stream.size()), c.decoded, QK_DZ_METHOD_STREAM, 0}};
    putBytes("rom/bad.dz", archive.bytes());
    ASSERT_EQ(QkDzAttach("bad.dz"), QK_DZ_OK) << c.what;
    void* handle = nullptr;
    const qvoFile file = qvoFileOpen("bad.txt", "rb");
    ASSERT_NE(file, 0) << c.what;
    Bytes out(c.decoded);
    // A damaged stream must give fewer elements than asked for, never a full count of wrong or
    // missing bytes.
    EXPECT_LT(qvoFileRead(out.data(), 1, int32_t(out.size()), file), int32_t(c.decoded)) << c.what;
    qvoFileClose(file);
    (void)handle;
    // Detaching lets the next case attach a fresh bad.dz.
    QkDzDetachAll();
  }
}

TEST_F(DzCodecTest, TheDecompressorsMemoryComesFromTheAlignedPoolWhileItOpens) {
  // As in the game: the application runs and the host's qvoMalloc goes
  // through the module's memory manager.
  const qvoUserMemMgr routing = {QkMemMgrMalloc, QkMemMgrRealloc, QkMemMgrFree};
  ASSERT_EQ(qvoMemorySetUserMemMgr(&routing), 0);
  qvoLoaderSetApplicationRunning(true);
  const Bytes data = text(50000, 11);
  pack("pool.dz", {{"pool.txt", data, dzpack::Method::kLzma, 0}});
  ASSERT_EQ(QkDzAttach("pool.dz"), QK_DZ_OK);
  // Attaching opens no handle, so the whole pool is still free.
  EXPECT_EQ(QkDzStreamPoolTestAccess::FreeBytes(), QkDzStreamCodec::kPoolSize);
  qvoUserMemMgr before{};
  QkMemMgrGetFuncs(&before);
  EXPECT_EQ(readFile("pool.txt"), toText(data));
  const int32_t used = QkDzStreamCodec::kPoolSize - QkDzStreamPoolTestAccess::FreeBytes();
  EXPECT_GT(used, 0);
  // Take rounds every block up to 16 bytes, so the bytes used are a multiple of 16.
  EXPECT_EQ(used % 16, 0);
  // The manager is the module's own again once the handle is open.
  qvoUserMemMgr after{};
  QkMemMgrGetFuncs(&after);
  EXPECT_EQ(after.allocate, before.allocate);
  EXPECT_EQ(after.release, before.release);
  QkDzDetachAll();
  EXPECT_EQ(QkDzStreamPoolTestAccess::FreeBytes(), -1);  // the last stream codec freed the pool
  qvoLoaderSetApplicationRunning(false);
  qvoMemorySetUserMemMgr(nullptr);
}

}  // namespace
