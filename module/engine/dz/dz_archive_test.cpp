// Mounting: attach, detach, the table's limit, auto-load, the work buffer,
// and archives that are broken in every table.
#include <functional>

#include "host/core/config/config.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/dz_archive_access.h"
#include "module/engine/test/dz_lz_codec_access.h"

namespace {

// Adds nothing to DzTest; it only groups the mounting tests.
class DzArchiveTest : public DzTest {};

// Files put under "rom/" are attached by their bare name. readFile gives "<not opened>" when the
// open fails.
TEST_F(DzArchiveTest, AttachedFilesReadThroughTheHostFileApi) {
  putBytes("rom/small.dz", smallArchive().bytes());
  ASSERT_EQ(QkDzAttach("small.dz"), QK_DZ_OK);
  EXPECT_EQ(QkDzArchiveCount(), 1);
  EXPECT_EQ(readFile("a.txt"), "hello");
  EXPECT_EQ(readFile("sub/b.txt"), std::string(300, '\0'));
  // Names are looked up with their directory, so a file stored in "sub" is not found at the root.
  EXPECT_EQ(readFile("b.txt"), "<not opened>");  // not in the root
}

// One way to break an archive: a label for failure messages, a change made to a fresh
// smallArchive, and the code the call must return.
struct BadCase {
  const char* what;
  std::function<void(RawArchive&)> breakIt;
  int expected;
};

// good.dz is mounted first. After each refusal the count must still be 1 and a.txt must still read
// "hello", so a failed attach frees itself and leaves the table untouched.
TEST_F(DzArchiveTest, BrokenArchivesAreRefusedWithTheirCodeAndLeaveTheTableAsItWas) {
  // In header order: the magic and byte 8 fail ReadHeader. Zero directories, chunks or parts fail
  // their count checks. An unknown method bit is left uncovered by every codec. The index and
  // part-name cases fail CheckTables.
  const BadCase cases[] = {
      {"bad magic", [](RawArchive& a) { a.magic = "DTRX"; }, QK_DZ_BAD_FORMAT},
      {"version 1", [](RawArchive& a) { a.version = 1; }, QK_DZ_BAD_FORMAT},
      {"no directories", [](RawArchive& a) { a.directoryCount = 0; }, QK_DZ_BAD_FORMAT},
      {"no chunks", [](RawArchive& a) { a.chunks.clear(), a.lists = {{0}, {1}}; }, QK_DZ_BAD_FORMAT},
      {"no parts", [](RawArchive& a) { a.partCount = 0; }, QK_DZ_BAD_FORMAT},
      {"unknown method", [](RawArchive& a) { a.chunks[0].methods = 0x0010; }, QK_DZ_BAD_FORMAT},
      {"directory index out of range", [](RawArchive& a) { a.lists[1][0] = 2; }, QK_DZ_BAD_FORMAT},
      {"chunk index out of range", [](RawArchive& a) { a.lists[0].push_back(2); }, QK_DZ_BAD_FORMAT},
      {"list without a directory", [](RawArchive& a) { a.lists[0].clear(); }, QK_DZ_BAD_FORMAT},
      {"part index out of range", [](RawArchive& a) { a.chunks[1].part = 1; }, QK_DZ_BAD_FORMAT},
      {"part name leaving the folder",
       [](RawArchive& a) { a.partNames = {"..\\secret.bin"}, a.chunks[0].part = 1; }, QK_DZ_BAD_FORMAT},
      {"part name with a drive", [](RawArchive& a) { a.partNames = {"ram://x"}; }, QK_DZ_BAD_FORMAT},
      {"file made of a dictionary chunk",
       [](RawArchive& a) {
         // Refused in CheckTables because file 0's list names a chunk flagged as a dictionary.
         a.chunks[0].methods = QK_DZ_METHOD_DICTIONARY | QK_DZ_METHOD_STORED;
       },
       QK_DZ_BAD_FORMAT},
      {"file larger than 2 GiB",
       [](RawArchive& a) {
         // File 1's list becomes directory 1 and then chunk 1 twice, so its size is 2 × 0x7FFFFFFF
         // = 0xFFFFFFFE, above INT32_MAX.
         a.chunks[1].decoded = 0x7FFFFFFF;
         a.lists[1] = {1, 1, 1};
       },
       QK_DZ_BAD_FORMAT},
      {"work buffer above 1 GiB",
       [](RawArchive& a) { a.chunks[1].methods |= QK_DZ_METHOD_WHOLE, a.chunks[1].decoded = 0x50000000; },
       QK_DZ_NO_MEMORY},
      {"LZ window bits 31", [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {31, 0, 4, 1, 1, 0, 0, 0, 0, 0}; },
       QK_DZ_BAD_FORMAT},
      {"LZ flags 4", [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {8, 4, 4, 1, 1, 0, 0, 0, 0, 0}; },
       QK_DZ_BAD_FORMAT},
      {"LZ 9 length contexts",
       [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {8, 0, 4, 1, 9, 0, 0, 0, 0, 0}; }, QK_DZ_BAD_FORMAT},
      {"LZ digits of 17 bits",
       [](RawArchive& a) { a.chunks[0].methods = 4, a.lzParams = {8, 0, 17, 1, 1, 0, 0, 0, 0, 0}; },
       QK_DZ_BAD_FORMAT},
      {"dictionary shorter than its presets",
       [](RawArchive& a) {
         // No file list names the added chunk, so CheckTables passes it, and the refusal has to
         // come from the LZ codec's Init.
         a.chunks[0].methods = 4;
         a.chunks.push_back({0, 100, 0, QK_DZ_METHOD_DICTIONARY | QK_DZ_METHOD_LZ, 0});
         a.lzParams = {8, 1, 2, 1, 1, 2, 1, 2, 1, 0};
       },
       QK_DZ_BAD_FORMAT},
  };
  putBytes("rom/good.dz", smallArchive().bytes());
  ASSERT_EQ(QkDzAttach("good.dz"), QK_DZ_OK);
  for (const BadCase& c : cases) {
    // Every case starts from a fresh archive, so breaks never pile up, and rom/bad.dz is
    // overwritten each time.
    RawArchive archive = smallArchive();
    c.breakIt(archive);
    putBytes("rom/bad.dz", archive.bytes());
    EXPECT_EQ(QkDzAttach("bad.dz"), c.expected) << c.what;
    EXPECT_EQ(QkDzArchiveCount(), 1) << c.what;
  }
  EXPECT_EQ(readFile("a.txt"), "hello");
}

// The LZ parameters make the header include an LZ parameter table. Every prefix of the header must
// fail with CANNOT_READ rather than BAD_FORMAT or a hang, which relies on readTerminated giving up
// when a read returns nothing.
TEST_F(DzArchiveTest, ArchivesCutShortAnywhereAreRefusedWithoutHanging) {
  RawArchive archive = smallArchive();
  archive.lzParams = {8, 0, 4, 1, 1, 0, 0, 0, 0, 0};
  archive.chunks[0].methods = QK_DZ_METHOD_LZ;
  const Bytes whole = archive.bytes();
  const size_t header = archive.headerSize();
  // Every cut inside the header and tables: the header, the names, the
  // lists, the chunk table, the part names and the LZ parameters.
  for (size_t length = 0; length < header; ++length) {
    putBytes("rom/cut.dz", Bytes(whole.begin(), whole.begin() + long(length)));
    EXPECT_EQ(QkDzAttach("cut.dz"), QK_DZ_CANNOT_READ) << length;
  }
  // None of the cut archives stayed mounted, and a missing file fails the same way.
  EXPECT_EQ(QkDzArchiveCount(), 0);
  EXPECT_EQ(QkDzAttach("missing.dz"), QK_DZ_CANNOT_READ);
}

// A file from outside is checked before it takes an archive's place: what
// a mount refuses, and every chunk whose data passes the end of its part
// (which a mount finds only when the chunk is read).
TEST_F(DzArchiveTest, TheCheckRefusesWhatAMountWouldAndEveryChunkPastItsPartsEnd) {
  // Two host files to serve as second parts: five.dz1 of five bytes and three.dz1 of three.
  putBytes("rom/five.dz1", toBytes("hello"));
  putBytes("rom/three.dz1", toBytes("hel"));
  // The first two breaks fail inside Open; the rest open cleanly and are caught only by
  // CheckChunkBounds. A zero-fill chunk is skipped, so even a wild offset passes. The second-part
  // cases open the part beside the archive through PartFile.
  const BadCase cases[] = {
      {"whole", [](RawArchive&) {}, QK_DZ_OK},
      {"bad magic", [](RawArchive& a) { a.magic = "<htm"; }, QK_DZ_BAD_FORMAT},
      {"damaged chunk list", [](RawArchive& a) { a.lists[1][1] = 7; }, QK_DZ_BAD_FORMAT},
      {"stored chunk cut short", [](RawArchive& a) { a.data.pop_back(); }, QK_DZ_CANNOT_READ},
      {"stored size past the end", [](RawArchive& a) { a.chunks[0].stored = 6; }, QK_DZ_CANNOT_READ},
      {"stored chunk read past the end", [](RawArchive& a) { a.chunks[0].decoded = 6; }, QK_DZ_CANNOT_READ},
      {"offset past the end", [](RawArchive& a) { a.chunks[0].offset = 1000; }, QK_DZ_CANNOT_READ},
      {"offset and size past 32 bits",  // wrapped to 32 bits, the end would be 3
       [](RawArchive& a) { a.chunks[0].offset = 0xFFFFFFFEu - uint32_t(a.headerSize()); }, QK_DZ_CANNOT_READ},
      {"a zero-fill chunk has no data", [](RawArchive& a) { a.chunks[1].offset = 0xFFFFFF00u; }, QK_DZ_OK},
      {"chunk in a second part", [](RawArchive& a) { a.partNames = {"five.dz1"}, a.chunks[0].part = 1; }, QK_DZ_OK},
      {"second part too short", [](RawArchive& a) { a.partNames = {"three.dz1"}, a.chunks[0].part = 1; },
       QK_DZ_CANNOT_READ},
      {"second part missing", [](RawArchive& a) { a.partNames = {"none.dz1"}, a.chunks[0].part = 1; },
       QK_DZ_CANNOT_READ},
  };
  for (const BadCase& c : cases) {
    RawArchive archive = smallArchive();
    c.breakIt(archive);
    putBytes("rom/check.dz", archive.bytes());
    EXPECT_EQ(QkDzCheck("check.dz"), c.expected) << c.what;
    // QkDzCheck never adds to the table, even when the archive is whole.
    EXPECT_EQ(QkDzArchiveCount(), 0) << c.what << ": nothing is mounted";
  }
  EXPECT_EQ(QkDzCheck("missing.dz"), QK_DZ_CANNOT_READ);
  EXPECT_EQ(QkDzCheck(nullptr), QK_DZ_CANNOT_READ);
}

// The packer's archives, coded every way, pass whole and fail cut by a
// single byte: the last chunk's data then passes the end.
TEST_F(DzArchiveTest, TheCheckPassesPackedArchivesAndRefusesThemCutByOneByte) {
  // 3000 bytes repeating the letters in the order a, h, g, f, e, d, c, b, because i * 7 % 8 steps
  // 0, 7, 6, … 1.
  Bytes text(3000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t("abcdefgh"[i * 7 % 8]);
  for (dzpack::Method method : {dzpack::Method::kStored, dzpack::Method::kLz, dzpack::Method::kZlib,
                                dzpack::Method::kGzip, dzpack::Method::kLzma}) {
    pack("packed.dz", {{"one.txt", text, method}, {"sub/two.txt", text, method}});
    EXPECT_EQ(QkDzCheck("packed.dz"), QK_DZ_OK) << int(method);
    // Dropping the last byte leaves every table intact, so Open still succeeds, and only the
    // bounds check sees the last chunk pass its part's end.
    const std::string whole = get("rom/packed.dz");
    put("rom/packed.dz", whole.substr(0, whole.size() - 1));
    EXPECT_EQ(QkDzCheck("packed.dz"), QK_DZ_CANNOT_READ) << int(method);
  }
}

// The same file fills every slot as separate mounts. Detaching one frees a slot for another
// attach, and after QkDzDetachAll no file is found.
TEST_F(DzArchiveTest, TheThirtyThirdAttachIsRefusedUntilOneIsDetached) {
  putBytes("rom/small.dz", smallArchive().bytes());
  for (int i = 0; i < QK_DZ_MAX_ARCHIVES; ++i) ASSERT_EQ(QkDzAttach("small.dz"), QK_DZ_OK) << i;
  EXPECT_EQ(QkDzAttach("small.dz"), QK_DZ_FULL);
  EXPECT_EQ(QkDzArchiveCount(), QK_DZ_MAX_ARCHIVES);
  EXPECT_EQ(QkDzDetach("small.dz"), QK_DZ_MAX_ARCHIVES - 1);
  EXPECT_EQ(QkDzAttach("small.dz"), QK_DZ_OK);
  QkDzDetachAll();
  EXPECT_EQ(QkDzArchiveCount(), 0);
  EXPECT_EQ(readFile("a.txt"), "<not opened>");
}

TEST_F(DzArchiveTest, DetachMatchesSlashesAlikeButLetterCaseExactly) {
  putBytes("rom/packs/small.dz", smallArchive().bytes());
  ASSERT_EQ(QkDzAttach("packs\\small.dz"), QK_DZ_OK);
  ASSERT_EQ(QkDzAttach("packs/small.dz"), QK_DZ_OK);
  // Both attached paths convert to "packs\small.dz". "Packs" differs in case and "other.dz"
  // matches nothing, so the count stays 2; each exact match then removes one mount, and the last
  // call finds nothing and still returns 0.
  EXPECT_EQ(QkDzDetach("Packs/small.dz"), 2);
  EXPECT_EQ(QkDzDetach("packs/other.dz"), 2);
  EXPECT_EQ(QkDzDetach("packs/small.dz"), 1);
  EXPECT_EQ(QkDzDetach("packs\\small.dz"), 0);
  EXPECT_EQ(QkDzDetach("packs\\small.dz"), 0);
}

// The second archive's five data bytes read "world". The later mount answers for a.txt until it is
// detached.
TEST_F(DzArchiveTest, ALaterAttachShadowsAnEarlierOneUntilItIsDetached) {
  RawArchive first = smallArchive();
  RawArchive second = smallArchive();
  second.data = {'w', 'o', 'r', 'l', 'd'};
  putBytes("rom/first.dz", first.bytes());
  putBytes("rom/second.dz", second.bytes());
  ASSERT_EQ(QkDzAttach("first.dz"), QK_DZ_OK);
  ASSERT_EQ(QkDzAttach("second.dz"), QK_DZ_OK);
  EXPECT_EQ(readFile("a.txt"), "world");
  EXPECT_EQ(QkDzDetach("second.dz"), 1);
  EXPECT_EQ(readFile("a.txt"), "hello");
  // The same file attached twice is two mounts.
  ASSERT_EQ(QkDzAttach("first.dz"), QK_DZ_OK);
  // The table holds first.dz twice here; Detach removes only one of them, so a.txt still reads
  // "hello".
  EXPECT_EQ(QkDzDetach("first.dz"), 1);
  EXPECT_EQ(readFile("a.txt"), "hello");
}

// inner.dz exists only inside outer.dz. The opening flag keeps the dz file system from answering
// the archive open, so the missing host file gives CANNOT_READ.
TEST_F(DzArchiveTest, ArchivesInsideArchivesAreNeverOpened) {
  // An archive that holds a file named like another archive: attaching by
  // that name opens the host's file, not the one inside.
  RawArchive outer = smallArchive();
  outer.files[0] = "inner.dz";
  putBytes("rom/outer.dz", outer.bytes());
  ASSERT_EQ(QkDzAttach("outer.dz"), QK_DZ_OK);
  EXPECT_EQ(QkDzAttach("inner.dz"), QK_DZ_CANNOT_READ);
}

// Startup mounts the configured archive, a second QkDzAutoload adds nothing, and shutdown detaches
// every mount, including the extra one attached by hand.
TEST_F(DzArchiveTest, AutoloadRunsAtStartUpOnceAndShutdownDetachesEverything) {
  putBytes("rom/auto.dz", smallArchive().bytes());
  ASSERT_EQ(qvoConfigSetString("dz", "autoload", "auto.dz"), 0);
  QkCrtStartup();
  EXPECT_EQ(QkDzArchiveCount(), 1);
  EXPECT_EQ(readFile("a.txt"), "hello");
  QkDzAutoload();
  EXPECT_EQ(QkDzArchiveCount(), 1);
  ASSERT_EQ(QkDzAttach("auto.dz"), QK_DZ_OK);
  QkCrtShutdown(0);
  EXPECT_EQ(QkDzArchiveCount(), 0);
}

// The file appears only after the first call, and the second call still mounts nothing.
TEST_F(DzArchiveTest, ASecondAutoloadDoesNothingEvenWhenTheFirstFoundNoArchive) {
  ASSERT_EQ(qvoConfigSetString("dz", "autoload", "later.dz"), 0);
  QkDzAutoload();
  EXPECT_EQ(QkDzArchiveCount(), 0);
  putBytes("rom/later.dz", smallArchive().bytes());
  QkDzAutoload();
  EXPECT_EQ(QkDzArchiveCount(), 0);
}

// The expected work size is MinBufSize when positive, raised to the largest whole chunk's decoded
// size. lzBlock is the block size the LZ codec ends up using.
TEST_F(DzArchiveTest, WorkBufferIsMinBufSizeRaisedByWholeChunks) {
  struct Case {
    const char* minBufSize;  // null: missing
    uint32_t wholeChunk;     // decoded size of a chunk flagged 0x0400, 0 for none
    uint32_t work;
    int32_t lzBlock;
  } cases[] = {
      {nullptr, 0, 0, 256},          // each codec applies its own minimum (2^8 for LZ)
      {"5000", 0, 5000, 5000},
      {"-3", 0, 0, 256},
      {"100", 7000, 7000, 7000},
      {"9000", 7000, 9000, 9000},
  };
  for (const Case& c : cases) {
    RawArchive archive = smallArchive();
    archive.chunks[0].methods = QK_DZ_METHOD_LZ;
    archive.lzParams = {8, 0, 4, 1, 1, 0, 0, 0, 0, 0};
    // No file list names the added zero-fill chunk, so it changes only the work size.
    if (c.wholeChunk) archive.chunks.push_back({0, 0, c.wholeChunk, QK_DZ_METHOD_ZERO | QK_DZ_METHOD_WHOLE, 0});
    putBytes("rom/work.dz", archive.bytes());
    if (c.minBufSize) {
      ASSERT_EQ(qvoConfigSetString("dz", "MinBufSize", c.minBufSize), 0);
    }
    ASSERT_EQ(QkDzAttach("work.dz"), QK_DZ_OK);
    // The newest mount sits in the last slot.
    CQkDzArchive* mounted = QkDzArchiveAt(QkDzArchiveCount() - 1);
    EXPECT_EQ(CQkDzArchiveTestAccess::WorkSize(*mounted), c.work) << (c.minBufSize ? c.minBufSize : "missing");
    EXPECT_EQ(QkDzLzRangeCodecTestAccess::BlockSize(CQkDzArchiveTestAccess::LzCodec(*mounted)), c.lzBlock);
    // Empties the table so each case attaches into an empty table.
    QkDzDetachAll();
  }
}

}  // namespace
