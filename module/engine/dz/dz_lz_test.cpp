// The LZ range codec: golden streams written by the independent model
// (testdata/ is written by `python3 tools/dz_model.py gen
// module/engine/dz/testdata`), dictionary phrases, larger work buffers, the
// frequency model, and hostile streams.
#include <cstring>
#include <functional>
#include <sstream>

#include "host/core/config/config.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_lz_codec.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/test/dz_archive_access.h"
#include "module/engine/test/dz_lz_codec_access.h"
#include "tools/dzpack/lz_encoder.h"

namespace {

// Reads the text two digits at a time, so an odd last digit is dropped; std::stoi throws if a pair
// is not hex.
Bytes fromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// One line of the golden file: the four codec parameters, the decoded bytes, and the stream the
// model wrote for them.
struct Vector {
  uint8_t windowBits, distanceBits, distanceModels, contexts;
  Bytes input, stream;
};

// Each line is four numbers, then '|', the input in hex, '|', and the stream in hex; lines that
// are empty or start with '#' are skipped.
std::vector<Vector> goldenVectors(const std::string& text) {
  std::vector<Vector> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int wb, bd, md, cx;
    std::string bar, input, stream;
    // The bar is read only to move past it; the two hex fields are cut out by the positions of the
    // bars, so an empty input between them still gives an empty vector.
    fields >> wb >> bd >> md >> cx >> bar;
    const size_t first = line.find('|'), second = line.find('|', first + 1);
    input = line.substr(first + 1, second - first - 1);
    stream = line.substr(second + 1);
    // A field of only spaces ends up empty: find_first_not_of gives npos and the first erase
    // clears it, then npos + 1 wraps to 0 for the second erase.
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    out.push_back({uint8_t(wb), uint8_t(bd), uint8_t(md), uint8_t(cx), fromHex(trim(input)), fromHex(trim(stream))});
  }
  return out;
}

// One file made of one LZ chunk holding `stream`.
RawArchive lzArchive(const Bytes& stream, uint32_t decoded, const Bytes& params) {
  // The single chunk covers the whole stream and claims `decoded` output bytes, so a stream that
  // yields fewer bytes makes the read come up short.
  RawArchive archive;
  archive.files = {"lz.bin"};
  archive.lists = {{0, 0}};
  archive.data = stream;
  archive.lzParams = params;
  archive.chunks = {{0, uint32_t(stream.size()), decoded, QK_DZ_METHOD_LZ, 0}};
  return archive;
}

class DzLzTest : public DzTest {
 protected:
  // Reads lz.bin of `archive` whole; false when the read came up short.
  bool readBack(const RawArchive& archive, Bytes* out) {
    // The archive is written under rom/ but attached by its bare name, and every call detaches all
    // archives so the next case starts clean.
    putBytes("rom/lz.dz", archive.bytes());
    EXPECT_EQ(QkDzAttach("lz.dz"), QK_DZ_OK);
    const qvoFile file = qvoFileOpen("lz.bin", "rb");
    const uint32_t size = archive.chunks[0].decoded;
    out->assign(size, 0);
    // A failed open counts as a short read, so hostile streams that make the attach or open fail
    // also return false.
    const bool whole = file && qvoFileRead(out->data(), 1, int32_t(size), file) == int32_t(size);
    if (file) qvoFileClose(file);
    QkDzDetachAll();
    return whole;
  }
};

TEST_F(DzLzTest, GoldenStreamsOfTheIndependentModelDecodeToTheirBytes) {
  const std::vector<Vector> vectors = goldenVectors(testData("lz_vectors.txt"));
  ASSERT_GE(vectors.size(), 8u);
  // The first is the hand-checked one: literals a, b and a match of length 2 at distance 2.
  EXPECT_EQ(vectors[0].stream, fromHex("306b3d6ed2762300"));
  // Every vector is decoded twice, with no minimum work buffer and with one of 70000 bytes, and
  // must give the same bytes both times.
  for (const char* minBufSize : {"0", "70000"}) {
    ASSERT_EQ(qvoConfigSetString("dz", "MinBufSize", minBufSize), 0);
    for (const Vector& v : vectors) {
      // Byte 0 is the window bits and bytes 2 to 4 are the distance bits, distance models and
      // contexts, the same order as the hostile block below; the flag byte and the rest stay 0.
      const Bytes params = {v.windowBits, 0, v.distanceBits, v.distanceModels, v.contexts, 0, 0, 0, 0, 0};
      Bytes out;
      EXPECT_TRUE(readBack(lzArchive(v.stream, uint32_t(v.input.size()), params), &out)) << v.input.size();
      EXPECT_EQ(out, v.input) << "window bits " << int(v.windowBits) << ", MinBufSize " << minBufSize;
    }
  }
}

TEST_F(DzLzTest, PhrasesFromFourDictionariesDecodeWithTheirOwnPresets) {
  putBytes("rom/phrases/phrases.dz", toBytes(testData("phrases.dz")));
  putBytes("rom/phrases/words.d1", toBytes(testData("words.d1")));
  putBytes("rom/phrases/words.d2", toBytes(testData("words.d2")));
  std::map<std::string, std::string> expected;
  std::istringstream lines(testData("phrases.txt"));
  // Each line is a name, a size, a CRC and the content in hex; only the name and the content are
  // checked.
  for (std::string name, size, crc, hex; lines >> name >> size >> crc >> hex;) {
    const Bytes bytes = fromHex(hex);
    expected["dict/" + name] = toText(bytes);
  }
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_EQ(QkDzAttach("phrases/phrases.dz"), QK_DZ_OK);
  for (const auto& [path, content] : expected) EXPECT_EQ(readFile(path.c_str()), content) << path;
  // Dictionaries 0, 1, 2, 3 and 0 again went through the three snapshot
  // entries in turn: 3 replaced 0, then 0 replaced 1.
  const QkDzLzRangeCodec& codec = CQkDzArchiveTestAccess::LzCodec(*QkDzArchiveAt(0));
  EXPECT_EQ(QkDzLzRangeCodecTestAccess::SnapshotChunk(codec, 0), 3);
  EXPECT_EQ(QkDzLzRangeCodecTestAccess::SnapshotChunk(codec, 1), 0);
  EXPECT_EQ(QkDzLzRangeCodecTestAccess::SnapshotChunk(codec, 2), 2);
  // In another order, and with blocks four times as large.
  QkDzDetachAll();
  ASSERT_EQ(qvoConfigSetString("dz", "MinBufSize", "256"), 0);
  ASSERT_EQ(QkDzAttach("phrases/phrases.dz"), QK_DZ_OK);
  // Reading in reverse order visits the dictionaries in another sequence, so different snapshot
  // entries are replaced than in the first pass.
  for (auto it = expected.rbegin(); it != expected.rend(); ++it)
    EXPECT_EQ(readFile(it->first.c_str()), it->second) << it->first;
}

TEST_F(DzLzTest, ThePackersStreamsDecodeWithAnyLargerWorkBuffer) {
  Bytes data;
  // In each run of 251 bytes, the first 120 cycle through 'a' to 'g' and can be matched; the other
  // 131 are the top byte of a multiplicative hash, which is close to noise.
  for (int i = 0; i < 40000; ++i) data.push_back(uint8_t(i % 251 < 120 ? 'a' + i % 7 : (i * 2654435761u) >> 24));
  dzpack::Options options;
  options.lz.windowBits = 9;
  // The archive is packed and attached again for each setting, so each work-buffer size decodes
  // the same stream from a fresh attach.
  for (const char* minBufSize : {"0", "600", "4096", "100000"}) {
    ASSERT_EQ(qvoConfigSetString("dz", "MinBufSize", minBufSize), 0);
    pack("window.dz", {{"w.bin", data, dzpack::Method::kLz, 0}}, options);
    ASSERT_EQ(QkDzAttach("window.dz"), QK_DZ_OK);
    EXPECT_EQ(readFile("w.bin"), toText(data)) << minBufSize;
    QkDzDetachAll();
  }
}

TEST_F(DzLzTest, ModelsHalveWhenTheTotalPassesTheLimitAndKeepCountsOfOne) {
  uint32_t tree[7] = {};
  QkDzFreqModel model;
  model.tree = tree;
  model.symbols = 4;
  // With 4 symbols the tree holds 2 * 4 - 1 = 7 nodes: the root and one more internal node sit at
  // 0 to 2, and the leaves at 3 to 6.
  model.firstLeaf = 3;
  const uint8_t counts[4] = {1, 2, 3, 200};
  ASSERT_EQ(QkDzInitModel(&model, counts, 16, 0x10000), QK_DZ_OK);
  // The total is 1 + 2 + 3 + 200 = 206.
  EXPECT_EQ(model.total, 206u);
  EXPECT_EQ(tree[0], 3u);  // symbols 0 and 1 lie left of the root
  QkDzHalveModel(&model);
  // Halving gives 1, 1, 2 and 100, which is (c + 1) / 2 for each count, so a count of 1 never
  // drops to 0.
  EXPECT_EQ(model.total, 1u + 1u + 2u + 100u);
  EXPECT_EQ(tree[3], 1u);
  EXPECT_EQ(tree[4], 1u);
  // The root again holds the sum of leaves 3 and 4: 1 + 1.
  EXPECT_EQ(tree[0], 2u);
  // Set-up refuses a limit or a total above 0x10000.
  EXPECT_EQ(QkDzInitModel(&model, nullptr, 16, 0x10001), QK_DZ_FULL);
  uint32_t big[2 * 300 - 1] = {};
  QkDzFreqModel wide;
  wide.tree = big;
  wide.symbols = 300;
  wide.firstLeaf = 511;
  uint8_t full[300];
  std::fill(full, full + 300, 255);
  // 300 symbols at 255 each add up to 76500, above 0x10000 = 65536.
  EXPECT_EQ(QkDzInitModel(&wide, full, 16, 0x10000), QK_DZ_FULL);
}

// Streams that break the codec's rules, each built with the packer's
// symbol writer. All must end the read short, without reading or writing
// outside any buffer (the sanitizer build runs them too).
TEST_F(DzLzTest, HostileStreamsEndTheReadWithAnError) {
  // The packer's parameters match bytes 0, 2, 3 and 4 of the block below: 8 window bits, 4
  // distance bits, 2 distance models and 3 contexts.
  const dzpack::LzParams params{8, 4, 2, 3};
  const Bytes block = {8, 0, 4, 2, 3, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::function<void(dzpack::LzChunkWriter&)> write;
    Bytes params;
  } cases[] = {
      {"distance before the first byte", [](dzpack::LzChunkWriter& w) { w.Literal('a'), w.Match(5, 2); }, block},
      {"distance 0 from an unset recent entry", [](dzpack::LzChunkWriter& w) { w.Literal('a'), w.Symbol(256), w.Distance(2, 2); }, block},
      {"distance beyond 32 bits",
       [](dzpack::LzChunkWriter& w) {
         w.Literal('a');
         w.Symbol(256);
         // Twelve digits of 3 bits each make 36 bits, more than a 32-bit distance can hold, before
         // the closing digit.
         for (int i = 0; i < 12; ++i) w.DistanceDigit(2, i, 0xF);  // 3 bits each, and "more"
         w.DistanceDigit(2, 12, 1);
       },
       block},
      {"more than 32 digits",
       [](dzpack::LzChunkWriter& w) {
         w.Literal('a');
         w.Symbol(256);
         // Forty digits is more than the 32 the codec allows.
         for (int i = 0; i < 40; ++i) w.DistanceDigit(2, i, 0x8);  // no bits, only "more"
       },
       block},
      {"a match without length contexts", [](dzpack::LzChunkWriter& w) { w.Literal('a'), w.Symbol(300); },
       Bytes{8, 0, 4, 2, 0, 0, 0, 0, 0, 0}},
      {"a match without distance models", [](dzpack::LzChunkWriter& w) { w.Literal('a'), w.Symbol(300); },
       Bytes{8, 0, 4, 0, 3, 0, 0, 0, 0, 0}},
      {"selected with flag bit 1", [](dzpack::LzChunkWriter& w) { w.Literal('a'); }, Bytes{8, 2, 4, 2, 3, 0, 0, 0, 0, 0}},
      {"no end and no more bytes", [](dzpack::LzChunkWriter& w) { w.Literal('a'); }, block},
  };
  for (const Case& c : cases) {
    Bytes stream;
    dzpack::LzChunkWriter writer(params, &stream);
    c.write(writer);
    // Only this case leaves the stream unfinished, so the decoder runs out of bytes before it sees
    // an end.
    if (std::string(c.what) != "no end and no more bytes") writer.Finish();
    Bytes out;
    // Each stream claims 1000 decoded bytes, so a codec that stops with an error leaves the read
    // short.
    EXPECT_FALSE(readBack(lzArchive(stream, 1000, c.params), &out)) << c.what;
  }
  // Random bytes as streams, with random parameters.
  uint32_t seed = 99;
  // A linear congruential generator that returns the upper 16 bits of its state, so the cases are
  // the same on every run.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 16; };
  for (int i = 0; i < 150; ++i) {
    // Streams of 0 to 299 bytes.
    Bytes stream(next() % 300);
    for (uint8_t& b : stream) b = uint8_t(next());
    // Window bits 0 to 11, distance bits 0 to 6, 0 to 3 distance models and 0 to 4 contexts, so
    // zero models and zero contexts come up too.
    const Bytes randomParams = {uint8_t(next() % 12), 0, uint8_t(next() % 7), uint8_t(next() % 4),
                                uint8_t(next() % 5), 0, 0, 0, 0, 0};
    Bytes out;
    // The result is not checked: these streams need not fail, only end without the codec touching
    // memory outside its buffers.
    readBack(lzArchive(stream, 5000, randomParams), &out);
  }
}

// The golden dictionary archive with one thing broken at a time.
TEST_F(DzLzTest, HostileDictionariesEndTheReadWithAnError) {
  const Bytes archive = toBytes(testData("phrases.dz"));
  const Bytes d1 = toBytes(testData("words.d1"));
  // The chunk table (seven records) lies just before the part names, the
  // parameter block just after them.
  const std::string text = toText(archive);
  const size_t partNames = text.find("words.d1");
  ASSERT_NE(partNames, std::string::npos);
  // The parameter block starts after both part names and their NUL terminators.
  const size_t params = partNames + std::strlen("words.d1") + 1 + std::strlen("words.d2") + 1;
  // Seven 16-byte records: 112 bytes back from the first part name.
  const size_t table = partNames - 16 * 7;
  struct Case {
    const char* what;
    std::function<void(Bytes& archive, Bytes& part1)> breakIt;
  } cases[] = {
      {"no preset blocks", [&](Bytes& a, Bytes&) { a[params + 1] = 0; }},
      {"presets all zero", [&](Bytes&, Bytes& p) { std::fill(p.begin(), p.begin() + 514, 0); }},
      {"presets adding up past the limit", [&](Bytes&, Bytes& p) { std::fill(p.begin(), p.begin() + 514, 255); }},
      {"dictionary data cut", [&](Bytes&, Bytes& p) { p.resize(600); }},
      {"dictionary stream garbled", [&](Bytes&, Bytes& p) { std::fill(p.begin() + 520, p.end(), 0xFF); }},
      {"phrase offsets outside a shorter dictionary",
       [&](Bytes& a, Bytes&) {
         for (int c = 0; c < 4; ++c) {  // each dictionary keeps only its presets and one byte
           const size_t at = table + 16 * size_t(c) + 4;
           // 514 + 3 * 2 * 16 + 1 = 611 bytes, the presets and what follows them plus one byte.
           const uint32_t stored = 514 + 3 * 2 * 16 + 1;
           // The field at byte 4 of each record is rewritten as a little-endian 32-bit value.
           for (int i = 0; i < 4; ++i) a[at + size_t(i)] = uint8_t(stored >> (8 * i));
         }
       }},
  };
  std::map<std::string, std::string> expected;
  std::istringstream lines(testData("phrases.txt"));
  for (std::string name, size, crc, hex; lines >> name >> size >> crc >> hex;) expected["dict/" + name] = toText(fromHex(hex));
  for (const Case& c : cases) {
    Bytes a = archive, p1 = d1;
    c.breakIt(a, p1);
    putBytes("rom/phrases.dz", a);
    putBytes("rom/words.d1", p1);
    putBytes("rom/words.d2", toBytes(testData("words.d2")));
    const int attached = QkDzAttach("phrases.dz");
    // Some breaks are caught when the archive is attached; in that case the only accepted error is
    // QK_DZ_BAD_FORMAT.
    if (attached != QK_DZ_OK) {
      EXPECT_EQ(attached, QK_DZ_BAD_FORMAT) << c.what;
      continue;
    }
    // Damage may go unnoticed inside a phrase, but never all of it.
    int right = 0;
    for (const auto& [name, content] : expected) right += readFile(name.c_str()) == content;
    // At least one of the three files must differ, so each break has to show in some read.
    EXPECT_LT(right, 3) << c.what;
    QkDzDetachAll();
  }
}

}  // namespace
