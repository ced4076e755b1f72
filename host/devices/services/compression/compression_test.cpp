/*
 * Checks the compression device end to end. Test streams are built at run time with zlib and with
 * the gzip and xz tools. They are fed to the one-shot qvoCompressionDecomp and to the
 * Init/Read/Final handles through a callback that serves bytes from a vector, and the output is
 * compared byte for byte with the original sample. Each test starts config, then memory with a 32
 * MiB heap, then compression, and tears all of it down, so handle slots, heap use and the device's
 * last error start fresh. After each call the test reads the device's error slot for its code,
 * text and severity.
 */
#include "host/devices/services/compression/compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/devices/services/test/services_test_support.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The streaming tests include a step of exactly this size, so one read takes the whole sample and
// the run can end on a read that finds nothing left.
constexpr size_t kSampleSize = 100000;

// ---- fixtures made at test time ------------------------------------------------------

Bytes zlibOf(const Bytes& data) {
  // compressBound is zlib's worst case, so compress2 cannot run out of room; the vector is then
  // cut to the length actually written.
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), 6), Z_OK);
  out.resize(size);
  return out;
}

Bytes rawDeflateOf(const Bytes& data) {
  z_stream z{};
  // Negative window bits give raw deflate with no zlib header or Adler-32 trailer, as a gzip body
  // needs and as the raw-deflate detection test needs.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&z, uLong(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // total_out is the compressed length; the rest of the deflateBound room is dropped.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void putLittleEndian(Bytes& bytes, size_t at, uint64_t value, int count) {
  // Writes the low `count` bytes little-endian; for example, 0x900001 with count 4 gives 01 00 90
  // 00.
  for (int i = 0; i < count; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// A gzip member with every optional header field, around raw deflate data.
Bytes gzipWithAllHeaderFields(const Bytes& data) {
  // Magic 1F 8B, method 8 (deflate), flags FHCRC|FEXTRA|FNAME|FCOMMENT, four zero time bytes, zero
  // extra flags and OS byte 3.
  Bytes out = {0x1F, 0x8B, 8, 0x02 | 0x04 | 0x08 | 0x10, 0, 0, 0, 0, 0, 3};
  // One subfield: ID 'A','B', a little-endian length of 4, then 4 data bytes, 8 bytes in all,
  // which the next two bytes give as XLEN.
  const Bytes extra = {'A', 'B', 4, 0, 1, 2, 3, 4};
  out.push_back(uint8_t(extra.size()));
  out.push_back(0);
  out.insert(out.end(), extra.begin(), extra.end());
  // strlen + 1 keeps each string's terminating zero, which ends the field in gzip.
  for (const char* text : {"name.txt", "a comment"}) out.insert(out.end(), text, text + std::strlen(text) + 1);
  out.push_back(0xAB);  // header CRC: not checked
  out.push_back(0xCD);
  const Bytes body = rawDeflateOf(data);
  out.insert(out.end(), body.begin(), body.end());
  // The trailer holds the CRC-32 of the uncompressed data, then its length mod 2^32, both
  // little-endian.
  out.resize(out.size() + 8);
  putLittleEndian(out, out.size() - 8, crc32(0, data.data(), uInt(data.size())), 4);
  putLittleEndian(out, out.size() - 4, data.size(), 4);
  return out;
}

// Streams made by the real tools from the sample written to "sample.txt".
struct ToolFixtures {
  Bytes sample;
  Bytes gzip;     // with the file name in its header
  Bytes xz;       // stand-alone LZMA with an unknown size (eight 0xFF bytes)
  Bytes lzma;     // the same with the size written into the header
};

ToolFixtures makeToolFixtures() {
  ToolFixtures f;
  f.sample = sampleText(kSampleSize);
  writeFileBytes("sample.txt", f.sample);
  runTool("gzip -c -6 sample.txt > sample.gz");
  runTool("xz --format=lzma -6 -c sample.txt > sample.lzma");
  f.gzip = readFileBytes("sample.gz");
  f.xz = readFileBytes("sample.lzma");
  f.lzma = f.xz;
  // Bytes 5..12 of the stand-alone header hold the 64-bit uncompressed size; xz writes all 0xFF
  // there. The size check keeps a short tool output from being written past its end.
  if (f.lzma.size() >= 13) putLittleEndian(f.lzma, 5, f.sample.size(), 8);
  return f;
}

// ---- a source of compressed bytes ------------------------------------------------------

struct VectorSource {
  // The source does not own the bytes, so the vector must outlive every handle that reads from it.
  const Bytes* data;
  size_t position = 0;
  int calls = 0;
  // Counts the calls made while this thread holds the API lock, which shows whether the device
  // dropped the lock around the callback.
  int callsWithApiLockHeld = 0;
};

int32_t readVector(qvoDecompReadRequest* request, void* userData) {
  auto* source = static_cast<VectorSource*>(userData);
  ++source->calls;
  if (qvoApiLockOwnedByCaller()) ++source->callsWithApiLockHeld;
  // Hands out no more than remains. A 25-byte input gives 13 to a 13-byte request, then 12 to a
  // 2048-byte request, then 0 for every later call.
  const size_t n = std::min(size_t(request->length), source->data->size() - source->position);
  std::memcpy(request->destination, source->data->data() + source->position, n);
  source->position += n;
  return int32_t(n);
}

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 16;

// Reads a handle to its end in steps of `step` bytes; the buffer carries
// guard bytes behind each step that must survive every read. Uncompressed
// data ends either with a short read or, when its length is a multiple of
// the step, with a read that fails for want of input.
int32_t readInSteps(qvoDecompressionHandle handle, int32_t step, Bytes* out, bool uncompressed = false) {
  // The guard area sits behind the `step` bytes the read may fill.
  Bytes buffer(size_t(step) + kGuardSize);
  for (;;) {
    // The guard is refilled before every read, so bytes left from an earlier read cannot hide an
    // overrun.
    std::fill(buffer.begin(), buffer.end(), kGuard);
    int32_t length = step;
    const int32_t result = qvoCompressionDecompRead(handle, buffer.data(), &length);
    EXPECT_TRUE(std::all_of(buffer.begin() + step, buffer.end(), [](uint8_t b) { return b == kGuard; }))
        << "a read wrote past its destination";
    if (result) {
      // INSUFF counts as the end only for uncompressed input. For example, the 100000-byte sample
      // read in steps of 100000 fills one full step, and the next read fails for want of input.
      // Any failure on compressed input is returned.
      const bool cleanEnd = uncompressed && qvoErrorGetState(QVO_DEVICE_COMPRESSION, nullptr) == QVO_COMPRESSION_ERR_INSUFF;
      return cleanEnd ? 0 : result;
    }
    EXPECT_LE(length, step);
    out->insert(out->end(), buffer.begin(), buffer.begin() + length);
    // A short read is the end. For example, 100000 bytes in steps of 7 take 14285 full reads and
    // then one read of 5.
    if (length < step) return 0;
  }
}

// ---- the fixture ------------------------------------------------------------------------

class CompressionTest : public DeviceStateTest {
 protected:
  // The application heaps serve the one-shot's output (and LZMA state
  // while the game runs); heap 0 gets room for the largest test.
  void SetUp() override {
    DeviceStateTest::SetUp();
    ASSERT_EQ(qvoLoaderHeapInit(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    // Set after config starts and before memory starts; 33554432 bytes is 32 MiB.
    ASSERT_EQ(qvoConfigSetString("qvo", "MemSize", "33554432"), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_COMPRESSION), 0);
  }
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    DeviceStateTest::TearDown();
  }

  // Decompresses at once into an allocated buffer.
  int32_t decompressAllocating(const Bytes& input, int32_t type, Bytes* out) {
    // A null output asks the device to allocate; the zero length is what the device gets for that
    // case.
    void* output = nullptr;
    int32_t length = 0;
    const int32_t result = qvoCompressionDecomp(input.data(), int32_t(input.size()), &output, &length, type);
    if (result == 0) {
      out->assign(static_cast<uint8_t*>(output), static_cast<uint8_t*>(output) + length);
      // An allocated result must come from heap 0 and is returned with qvoFree.
      EXPECT_TRUE(inApplicationHeap(output));
      qvoFree(output);
    } else {
      // On failure nothing may be handed back, not even a partial buffer.
      EXPECT_EQ(output, nullptr);
      EXPECT_EQ(length, 0);
    }
    return result;
  }

  int32_t decompressStreaming(const Bytes& input, int32_t type, int32_t step, Bytes* out) {
    VectorSource source{&input};
    const qvoDecompressionHandle handle = qvoCompressionDecompInit(type, readVector, &source);
    // -1 keeps a refused open apart from a failed read, which returns 1.
    if (!handle) return -1;
    // Plain input under detection ends the same way as the explicit copy type, so both accept
    // INSUFF as the end.
    const int32_t result = readInSteps(handle, step, out, uncompressedInput_ || type == QVO_COMPRESSION_COPY);
    // Final is called after failed reads too, so the slot is always given back.
    EXPECT_EQ(qvoCompressionDecompFinal(handle), 0);
    return result;
  }

  static bool inApplicationHeap(const void* p) {
    auto* base = static_cast<const char*>(qvoMemoryHeapAddress(0));
    // Heap 0 spans [base, base + SIZE); a null base means no heap, and the result is then false.
    return base && p >= base && p < base + qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE);
  }

  int32_t lastCode() { return qvoErrorGetState(QVO_DEVICE_COMPRESSION, nullptr); }
  std::string lastText() { return qvoErrorGetText(QVO_DEVICE_COMPRESSION); }
  // Severity is not part of the error API, so it is read straight from the fixture's device state.
  int32_t lastSeverity() { return state_->slots[QVO_DEVICE_COMPRESSION].severity; }

  TempFolder folder_;
  // Set by a test before streaming plain input under detection.
  bool uncompressedInput_ = false;  // streams end as uncompressed data does
};

// ---- round trips -------------------------------------------------------------------------

enum class Format { Plain, Zlib, Gzip, GzipAllFields, Lzma };

struct RoundTrip {
  Format format;
  int32_t kind;
  const char* name;
};

// gtest uses this to show the parameter in failure messages.
void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.name; }

Bytes streamOf(Format format, const ToolFixtures& f) {
  switch (format) {
    case Format::Plain: return f.sample;
    case Format::Zlib: return zlibOf(f.sample);
    case Format::Gzip: return f.gzip;
    case Format::GzipAllFields: return gzipWithAllHeaderFields(f.sample);
    case Format::Lzma: return f.lzma;
  }
  // Reached only for an enum value outside the listed ones.
  return {};
}

class CompressionRoundTripTest : public CompressionTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CompressionRoundTripTest, DecompressesAtOnceWithDetectionAndWithItsOwnType) {
  const ToolFixtures f = makeToolFixtures();
  const Bytes input = streamOf(GetParam().format, f);
  // Each stream must decode under detection and under its own explicit kind.
  for (int32_t type : {int32_t{QVO_COMPRESSION_AUTO}, GetParam().kind}) {
    Bytes out;
    ASSERT_EQ(decompressAllocating(input, type, &out), 0) << "type " << type << ": " << lastText();
    EXPECT_TRUE(out == f.sample) << "type " << type;
  }
}

TEST_P(CompressionRoundTripTest, FillsACallersBufferOfTheExactSize) {
  const ToolFixtures f = makeToolFixtures();
  const Bytes input = streamOf(GetParam().format, f);
  Bytes buffer(f.sample.size() + kGuardSize, kGuard);
  void* output = buffer.data();
  // The length equals the data's size, so the device has no room to spare and must not touch the
  // guard bytes behind it.
  int32_t length = int32_t(f.sample.size());
  ASSERT_EQ(qvoCompressionDecomp(input.data(), int32_t(input.size()), &output, &length, 0), 0) << lastText();
  // With a non-null output the caller's buffer is used as is, and the pointer comes back
  // unchanged.
  EXPECT_EQ(output, buffer.data());
  ASSERT_EQ(length, int32_t(f.sample.size()));
  EXPECT_TRUE(std::equal(f.sample.begin(), f.sample.end(), buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.end() - kGuardSize, buffer.end(), [](uint8_t b) { return b == kGuard; }));
}

TEST_P(CompressionRoundTripTest, StreamsInStepsOfAnySize) {
  const ToolFixtures f = makeToolFixtures();
  const Bytes input = streamOf(GetParam().format, f);
  uncompressedInput_ = GetParam().format == Format::Plain;
  // 1 and 7 force many small reads and reads that end mid-block; 100000 equals the sample size and
  // tests the end on an exact multiple.
  for (int32_t step : {1, 7, 4096, 100000}) {
    for (int32_t type : {int32_t{QVO_COMPRESSION_AUTO}, GetParam().kind}) {
      Bytes out;
      ASSERT_EQ(decompressStreaming(input, type, step, &out), 0) << "step " << step << " type " << type;
      EXPECT_TRUE(out == f.sample) << "step " << step << " type " << type;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressionRoundTripTest,
                         ::testing::Values(RoundTrip{Format::Plain, QVO_COMPRESSION_COPY, "plain"},
                                           RoundTrip{Format::Zlib, QVO_COMPRESSION_ZLIB, "zlib"},
                                           RoundTrip{Format::Gzip, QVO_COMPRESSION_GZIP, "gzip"},
                                           RoundTrip{Format::GzipAllFields, QVO_COMPRESSION_GZIP, "gzip_fields"},
                                           RoundTrip{Format::Lzma, QVO_COMPRESSION_LZMA, "lzma"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only zlib and gzip: once the stream has ended, later reads return 0 with a length of 0 and do
// not fail.
TEST_F(CompressionTest, ReadsAfterTheEndOfACompressedStreamGiveNothingAndSucceed) {
  const Bytes sample = sampleText(5000);
  for (const Bytes& input : {zlibOf(sample), gzipWithAllHeaderFields(sample)}) {
    VectorSource source{&input};
    const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
    ASSERT_NE(handle, 0);
    // 100 spare bytes let the first read take the whole output in one call and show that it stops
    // at the stream's end.
    Bytes out(sample.size() + 100);
    int32_t length = int32_t(out.size());
    ASSERT_EQ(qvoCompressionDecompRead(handle, out.data(), &length), 0);
    EXPECT_EQ(length, int32_t(sample.size()));
    length = 10;
    EXPECT_EQ(qvoCompressionDecompRead(handle, out.data(), &length), 0);
    EXPECT_EQ(length, 0);
    qvoCompressionDecompFinal(handle);
  }
}

TEST_F(CompressionTest, ExpandingStreamComesBackInOneBufferOfExactlyItsLength) {
  const Bytes zeros(3'000'000, 0);
  const Bytes input = zlibOf(zeros);
  // Guards the premise: the output must be over 500 times the input, so a one-shot that allocates
  // has to grow its buffer well past any size based on the input.
  ASSERT_LT(input.size() * 500, zeros.size());
  Bytes out;
  ASSERT_EQ(decompressAllocating(input, QVO_COMPRESSION_ZLIB, &out), 0);
  EXPECT_TRUE(out == zeros);
}

TEST_F(CompressionTest, OutputTheApplicationHeapCannotHoldFailsWholly) {
  // 40,000,000 bytes is more than the 33,554,432-byte heap.
  const Bytes input = zlibOf(Bytes(40'000'000, 0));  // more than the 32 MiB heap
  ::testing::internal::CaptureStderr();  // the heap reports its own failure
  Bytes out;
  EXPECT_EQ(decompressAllocating(input, QVO_COMPRESSION_AUTO, &out), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_MEM);
  // After the failure the heap's used count is back to 0, so no partial output block was kept.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 0) << "the partial output went back to the heap";
}

TEST_F(CompressionTest, TinyUncompressedInputsComeBackWhole) {
  // The lengths 1, 2, 12 and 13 lie around the 13-byte look-ahead; 13 fills it exactly.
  for (const Bytes& input : {Bytes{'x'}, Bytes{'a', 'b'}, bytesOf("twelve bytes"), bytesOf("thirteen byte")}) {
    Bytes out;
    ASSERT_EQ(decompressAllocating(input, QVO_COMPRESSION_AUTO, &out), 0) << lastText();
    EXPECT_TRUE(out == input);
    EXPECT_EQ(lastCode(), 0) << "a clean end of uncompressed data is no error";
  }
}

TEST_F(CompressionTest, ShortUncompressedInputIsDeliveredFromTheLookAheadThenEnds) {
  const Bytes input = bytesOf("hello world");  // shorter than the 13-byte look-ahead
  VectorSource source{&input};
  const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
  ASSERT_NE(handle, 0);
  // Opening fills the look-ahead. For 11 bytes that already drains the source, so later reads must
  // not call it again.
  const int callsAtOpen = source.calls;
  Bytes out;
  // Four reads of 3 give 3+3+3+2, which is the 11 bytes of "hello world".
  for (int i = 0; i < 4; ++i) {
    char piece[3];
    int32_t length = 3;
    ASSERT_EQ(qvoCompressionDecompRead(handle, piece, &length), 0);
    out.insert(out.end(), piece, piece + length);
  }
  EXPECT_EQ(source.calls, callsAtOpen) << "the callback is not asked again once it has ended";
  EXPECT_TRUE(out == input);
  char piece[3];
  int32_t length = 3;
  // The read after the data is used up fails with INSUFF and a length of 0.
  EXPECT_EQ(qvoCompressionDecompRead(handle, piece, &length), 1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_INSUFF);
  qvoCompressionDecompFinal(handle);
}

// ---- detection and explicit types ------------------------------------------------------

struct Mismatch {
  Format format;
  int32_t type;
  const char* detail;
};

void PrintTo(const Mismatch& m, std::ostream* os) { *os << "type " << m.type; }

class CompressionMismatchTest : public CompressionTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(CompressionMismatchTest, WrongExplicitTypeIsRefusedWithTheDetectedKind) {
  const ToolFixtures f = makeToolFixtures();
  const Bytes input = streamOf(GetParam().format, f);
  VectorSource source{&input};
  // The streaming open is refused with the mismatch, and so is the one-shot below; both name the
  // detected kind and the requested kind in the text.
  EXPECT_EQ(qvoCompressionDecompInit(GetParam().type, readVector, &source), 0);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_BAD_DATA);
  EXPECT_THAT(lastText(), EndsWith(GetParam().detail));

  Bytes out;
  EXPECT_EQ(decompressAllocating(input, GetParam().type, &out), 1);
  EXPECT_THAT(lastText(), EndsWith(GetParam().detail));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CompressionMismatchTest,
    ::testing::Values(
        Mismatch{Format::Gzip, 2, "Wrong algorithm 3 detected when decompression data (user specified 2)"},
        Mismatch{Format::Zlib, 3, "Wrong algorithm 2 detected when decompression data (user specified 3)"},
        Mismatch{Format::Lzma, 2, "Wrong algorithm 4 detected when decompression data (user specified 2)"},
        Mismatch{Format::Plain, 4, "Wrong algorithm 1 detected when decompression data (user specified 4)"},
        Mismatch{Format::Zlib, 1, "Wrong algorithm 2 detected when decompression data (user specified 1)"}));

TEST_F(CompressionTest, LzmaOfUnknownSizeIsNotDetectedAndComesBackUnchanged) {
  const ToolFixtures f = makeToolFixtures();
  // Premise: the tool wrote eight 0xFF size bytes, an unknown size.
  ASSERT_TRUE(std::all_of(f.xz.begin() + 5, f.xz.begin() + 13, [](uint8_t b) { return b == 0xFF; }));
  Bytes out;
  // Under detection an unknown size is not taken as LZMA, so the input comes back as it is.
  ASSERT_EQ(decompressAllocating(f.xz, QVO_COMPRESSION_AUTO, &out), 0);
  EXPECT_TRUE(out == f.xz);
  EXPECT_EQ(decompressAllocating(f.xz, QVO_COMPRESSION_LZMA, &out), 1);
  EXPECT_THAT(lastText(), EndsWith("Wrong algorithm 1 detected when decompression data (user specified 4)"));
}

TEST_F(CompressionTest, LzmaWithADictionaryAbove9MiBIsNotDetected) {
  ToolFixtures f = makeToolFixtures();
  Bytes big = f.lzma;
  // Bytes 1..4 are the LZMA dictionary size; 0x900001 is one above 0x900000, which is 9 MiB.
  putLittleEndian(big, 1, 0x900001, 4);
  Bytes out;
  ASSERT_EQ(decompressAllocating(big, QVO_COMPRESSION_AUTO, &out), 0);
  EXPECT_TRUE(out == big);
  EXPECT_EQ(decompressAllocating(big, QVO_COMPRESSION_LZMA, &out), 1);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_BAD_DATA);

  Bytes atLimit = f.lzma;  // 0x900000 itself is still LZMA
  putLittleEndian(atLimit, 1, 0x900000, 4);
  // The declared dictionary is larger than the one used to compress, and the data still decodes.
  ASSERT_EQ(decompressAllocating(atLimit, QVO_COMPRESSION_LZMA, &out), 0) << lastText();
  EXPECT_TRUE(out == f.sample);
}

TEST_F(CompressionTest, RawDeflateIsTakenAsUncompressedData) {
  const Bytes sample = sampleText(20000);
  const Bytes raw = rawDeflateOf(sample);
  Bytes out;
  // Raw deflate has no header, so detection copies it through unchanged; an explicit zlib type is
  // refused as a mismatch.
  ASSERT_EQ(decompressAllocating(raw, QVO_COMPRESSION_AUTO, &out), 0);
  EXPECT_TRUE(out == raw);
  EXPECT_EQ(decompressAllocating(raw, QVO_COMPRESSION_ZLIB, &out), 1);
  EXPECT_THAT(lastText(), EndsWith("Wrong algorithm 1 detected when decompression data (user specified 2)"));
}

// ---- damaged streams ------------------------------------------------------------------

struct Damage {
  Format format;
  const char* name;
};

Bytes truncated(Bytes bytes, size_t keep) {
  // The cut is clamped to the stream's size.
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class CompressionDamageTest : public CompressionTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CompressionDamageTest, TruncatedStreamFailsAtOnceAndWhenStreamed) {
  const ToolFixtures f = makeToolFixtures();
  const Bytes whole = streamOf(GetParam().format, f);
  for (size_t keep : {whole.size() / 2, whole.size() - 1, size_t(20)}) {
    const Bytes input = truncated(whole, keep);
    SCOPED_TRACE("kept " + std::to_string(keep) + " of " + std::to_string(whole.size()));
    // Cut inside a gzip header, the member is read as a zlib stream and
    // fails as bad data instead.
    const int32_t expected = keep < 32 && GetParam().format == Format::Gzip ? QVO_COMPRESSION_ERR_BAD_DATA
                                                                            : QVO_COMPRESSION_ERR_INSUFF;
    Bytes out;
    EXPECT_EQ(decompressAllocating(input, QVO_COMPRESSION_AUTO, &out), 1);
    EXPECT_EQ(lastCode(), expected);

    Bytes buffer(f.sample.size());
    void* output = buffer.data();
    int32_t length = int32_t(buffer.size());
    // The caller's buffer also comes back as a null pointer and a length of 0 when the call fails.
    EXPECT_EQ(qvoCompressionDecomp(input.data(), int32_t(input.size()), &output, &length, 0), 1);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(length, 0);

    EXPECT_EQ(lastCode(), expected);

    out.clear();
    // Streaming in 4096-byte steps must end with the same code.
    EXPECT_EQ(decompressStreaming(input, QVO_COMPRESSION_AUTO, 4096, &out), 1);
    EXPECT_EQ(lastCode(), expected);
  }
}

TEST_P(CompressionDamageTest, ACorruptStreamFails) {
  const ToolFixtures f = makeToolFixtures();
  Bytes input = streamOf(GetParam().format, f);
  if (GetParam().format == Format::Lzma) {
    input[13] ^= 0x40;  // the range coder's first byte must be 0
  } else {
    // For gzip, size - 6 is the third byte of the 8-byte CRC-32 and length trailer.
    input[input.size() - 6] ^= 0x01;  // inside the checksum trailer
  }
  Bytes out;
  EXPECT_EQ(decompressAllocating(input, QVO_COMPRESSION_AUTO, &out), 1);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_BAD_DATA);
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressionDamageTest,
                         ::testing::Values(Damage{Format::Zlib, "zlib"}, Damage{Format::Gzip, "gzip"},
                                           Damage{Format::Lzma, "lzma"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompressionTest, DamagedDeflateDataFailsAndTheHandleStaysBroken) {
  const Bytes sample = sampleText(50000);
  Bytes input = zlibOf(sample);
  // Bytes 40..59 become 0xFF, past the two-byte zlib header and inside the deflate data.
  for (size_t i = 40; i < 60; ++i) input[i] = 0xFF;
  VectorSource source{&input};
  const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
  ASSERT_NE(handle, 0);
  Bytes out;
  EXPECT_EQ(readInSteps(handle, 4096, &out), 1);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_BAD_DATA);
  EXPECT_THAT(lastText(), EndsWith("incorrect data format or corrupt data"));

  // Records how much the source had handed out when the stream broke, to show that later reads
  // take no more.
  const size_t consumed = source.position;
  EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_BAD_DATA);  // read and cleared by the caller
  char buffer[64];
  int32_t length = 64;
  // The broken handle fails again with its stored code and text, and the callback is not called.
  EXPECT_EQ(qvoCompressionDecompRead(handle, buffer, &length), 1);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_BAD_DATA) << "a broken handle repeats its own error";
  EXPECT_THAT(lastText(), HasSubstr("incorrect data format or corrupt data"));
  EXPECT_EQ(source.position, consumed) << "a broken handle leaves the stream alone";
  // A broken handle can still be closed normally.
  EXPECT_EQ(qvoCompressionDecompFinal(handle), 0);
}

TEST_F(CompressionTest, TruncatedStreamReportsItsDetailText) {
  const Bytes input = truncated(zlibOf(sampleText(30000)), 500);
  Bytes out;
  EXPECT_EQ(decompressAllocating(input, QVO_COMPRESSION_ZLIB, &out), 1);
  EXPECT_THAT(lastText(), EndsWith("Input stream ended before all output data could be produced"));
}

// ---- handles ---------------------------------------------------------------------------

TEST_F(CompressionTest, FourHandlesAtMostAndTheyRotate) {
  const Bytes input = bytesOf("some plain data to stream");
  VectorSource sources[5] = {{&input}, {&input}, {&input}, {&input}, {&input}};
  qvoDecompressionHandle handles[4];
  for (int i = 0; i < 4; ++i) {
    handles[i] = qvoCompressionDecompInit(0, readVector, &sources[i]);
    // The four slots give out handles 1 to 4 in order.
    EXPECT_EQ(handles[i], i + 1);
  }
  EXPECT_EQ(qvoCompressionDecompInit(0, readVector, &sources[4]), 0);
  EXPECT_EQ(lastCode(), QVO_COMPRESSION_ERR_TOO_MANY);
  EXPECT_EQ(lastSeverity(), QVO_SEVERITY_CALLER);
  EXPECT_THAT(lastText(), EndsWith("Out of qvoDecompressionHandle handles"));

  EXPECT_EQ(qvoCompressionDecompFinal(handles[2]), 0);
  // The freed third slot is the only free one, so the next open gets 3.
  EXPECT_EQ(qvoCompressionDecompInit(0, readVector, &sources[4]), 3);
  for (qvoDecompressionHandle h : {1, 2, 3, 4}) EXPECT_EQ(qvoCompressionDecompFinal(h), 0);

  // The search starts after the last handle given out, not at the first.
  const qvoDecompressionHandle next = qvoCompressionDecompInit(0, readVector, &sources[0]);
  EXPECT_NE(next, 1);
  qvoCompressionDecompFinal(next);
}

TEST_F(CompressionTest, InvalidDescriptorsAreRefusedByName) {
  const Bytes input = bytesOf("plain");
  VectorSource source{&input};
  const qvoDecompressionHandle closed = qvoCompressionDecompInit(0, readVector, &source);
  ASSERT_NE(closed, 0);
  qvoCompressionDecompFinal(closed);

  struct Case {
    qvoDecompressionHandle handle;
    const char* detail;
  };
  // std::to_string gives decimal; it matches the device's hex here only because a handle of 1..4
  // has the same digits in both.
  const std::string closedText = "Invalid qvoDecompressionStruct descriptor 0x" + std::to_string(closed);
  for (const Case& c : {Case{0, "Invalid qvoDecompressionStruct descriptor 0x0"},
                        Case{5, "Invalid qvoDecompressionStruct descriptor 0x5"},
                        Case{-1, "Invalid qvoDecompressionStruct descriptor 0xffffffff"},
                        Case{closed, closedText.c_str()}}) {
    char buffer[8];
    int32_t length = 8;
    EXPECT_EQ(qvoCompressionDecompRead(c.handle, buffer, &length), 1);
    EXPECT_THAT(lastText(), EndsWith(c.detail));
    EXPECT_EQ(lastSeverity(), QVO_SEVERITY_CALLER);
    EXPECT_EQ(qvoCompressionDecompFinal(c.handle), 1);
    // Final fails with PARAM as well and leaves the same descriptor text.
    EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_PARAM);
    EXPECT_THAT(lastText(), EndsWith(c.detail));
  }
}

TEST_F(CompressionTest, ReadRefusesMissingDestinationOrLength) {
  const Bytes input = bytesOf("plain data");
  VectorSource source{&input};
  const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
  char buffer[8];
  int32_t length = 8;
  int32_t zero = 0;
  struct Case {
    void* destination;
    int32_t* length;
    const char* detail;
  };
  // A null destination and a null length carry no detail text; only a zero length has one.
  for (const Case& c : {Case{nullptr, &length, ""}, Case{buffer, nullptr, ""}, Case{buffer, &zero, "*lenOut is zero"}}) {
    EXPECT_EQ(qvoCompressionDecompRead(handle, c.destination, c.length), 1);
    EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_PARAM);
    if (*c.detail) {
      EXPECT_THAT(lastText(), EndsWith(c.detail));
    } else {
      EXPECT_THAT(lastText(), Not(HasSubstr(" - ")));
    }
  }
  // A normal read then still yields the first 8 bytes, so the refused calls consumed nothing.
  EXPECT_EQ(qvoCompressionDecompRead(handle, buffer, &length), 0) << "refused calls leave the stream alone";
  EXPECT_EQ(std::string(buffer, size_t(length)), "plain da");
  qvoCompressionDecompFinal(handle);
}

TEST_F(CompressionTest, OpenRefusesABadTypeOrNoCallback) {
  const Bytes input = bytesOf("plain");
  VectorSource source{&input};
  // -1, 5 and 100 lie outside the accepted types.
  for (int32_t type : {-1, 5, 100}) {
    EXPECT_EQ(qvoCompressionDecompInit(type, readVector, &source), 0);
    EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_PARAM);
  }
  EXPECT_EQ(qvoCompressionDecompInit(0, nullptr, &source), 0);
  EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_PARAM);
  // Refused opens never call the source.
  EXPECT_EQ(source.calls, 0);
  // Refused opens hold no slot.
  for (int i = 0; i < 4; ++i) EXPECT_NE(qvoCompressionDecompInit(0, readVector, &source), 0);
}

// Checks run in this order: null input or output pointer, type, lenOut, zero input length. A zero
// lenOut is refused with a caller's buffer but accepted when the device allocates (&none), which
// is why the last case reaches the input-length check.
TEST_F(CompressionTest, OneShotChecksItsArgumentsInOrder) {
  const Bytes input = bytesOf("plain");
  char buffer[16];
  void* callers = buffer;
  void* none = nullptr;
  int32_t sixteen = 16;
  int32_t zero = 0;
  struct Case {
    const void* input;
    int32_t inputLength;
    void** output;
    int32_t* outputLength;
    int32_t type;
    const char* detail;
  };
  const Case cases[] = {
      {nullptr, 5, &callers, &sixteen, 0, "Null ptr bufferIn or bufferOut"},
      {input.data(), 5, nullptr, &sixteen, 0, "Null ptr bufferIn or bufferOut"},
      {input.data(), 5, &callers, &sixteen, 5, "Invalid compresion algorithm"},
      {input.data(), 5, &callers, &sixteen, -2, "Invalid compresion algorithm"},
      {input.data(), 5, &callers, nullptr, 0, "valid lenOut required"},
      {input.data(), 5, &callers, &zero, 0, "valid lenOut required"},
      {input.data(), 5, &none, nullptr, 0, "valid lenOut required"},
      {input.data(), 0, &callers, &sixteen, 0, "zero input length supplied"},
      {input.data(), 0, &none, &zero, 0, "zero input length supplied"},
  };
  for (const Case& c : cases) {
    // A refusal sets the caller's output and length too, so both are reset before each case.
    callers = buffer;  // a refusal forgets the caller's buffer
    sixteen = 16;
    EXPECT_EQ(qvoCompressionDecomp(c.input, c.inputLength, c.output, c.outputLength, c.type), 1) << c.detail;
    EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_PARAM) << c.detail;
    EXPECT_THAT(lastText(), EndsWith(c.detail));
    // One-shot refusals are recorded as failures, while the handle checks above are recorded with
    // caller severity.
    EXPECT_EQ(lastSeverity(), QVO_SEVERITY_FAILURE);
  }
}

TEST_F(CompressionTest, CallersBufferSmallerThanTheDataIsFilledAndNotOverrun) {
  const Bytes sample = sampleText(10000);
  const Bytes input = zlibOf(sample);
  Bytes buffer(1000 + kGuardSize, kGuard);
  void* output = buffer.data();
  int32_t length = 1000;
  // A caller's buffer smaller than the data is filled to its size, and the call still succeeds.
  ASSERT_EQ(qvoCompressionDecomp(input.data(), int32_t(input.size()), &output, &length, 0), 0);
  EXPECT_EQ(length, 1000);
  EXPECT_TRUE(std::equal(sample.begin(), sample.begin() + 1000, buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + 1000, buffer.end(), [](uint8_t b) { return b == kGuard; }));
}

// ---- the read callback ---------------------------------------------------------------------

struct LyingSource {
  int32_t answer;
  int calls = 0;
};

int32_t readLying(qvoDecompReadRequest* request, void* userData) {
  auto* source = static_cast<LyingSource*>(userData);
  ++source->calls;
  // Fills the whole request before lying about the count, so any byte taken beyond the claim would
  // show as 'z'.
  std::memset(request->destination, 'z', size_t(request->length));
  return source->answer;
}

TEST_F(CompressionTest, CallbackResultsOutsideTheRequestAreClamped) {
  // Claiming more than asked delivers no more than asked; a negative
  // answer counts as nothing and ends the input.
  LyingSource greedy{1 << 20};
  const qvoDecompressionHandle h1 = qvoCompressionDecompInit(QVO_COMPRESSION_COPY, readLying, &greedy);
  ASSERT_NE(h1, 0);
  Bytes out;
  char buffer[4 + kGuardSize];
  std::memset(buffer, kGuard, sizeof buffer);
  int32_t length = 4;
  ASSERT_EQ(qvoCompressionDecompRead(h1, buffer, &length), 0);
  EXPECT_EQ(length, 4);
  // The byte right after the 4 requested is still the guard, so the copy took only what was asked
  // for.
  EXPECT_EQ(uint8_t(buffer[4]), kGuard);
  qvoCompressionDecompFinal(h1);

  LyingSource negative{-5};
  const qvoDecompressionHandle h2 = qvoCompressionDecompInit(0, readLying, &negative);
  ASSERT_NE(h2, 0);
  // Opening calls the source once to fill the look-ahead; the negative answer ends the input then.
  EXPECT_EQ(negative.calls, 1);
  length = 4;
  EXPECT_EQ(qvoCompressionDecompRead(h2, buffer, &length), 1);
  EXPECT_EQ(qvoCompressionGetError(), QVO_COMPRESSION_ERR_INSUFF);
  // The read fails with INSUFF without calling the source again.
  EXPECT_EQ(negative.calls, 1);
  qvoCompressionDecompFinal(h2);
}

class CompressionWhileGameRunsTest : public CompressionTest {
 protected:
  void SetUp() override {
    CompressionTest::SetUp();
    qvoApiLockCreate();
    // The lock is taken for the whole test, as a running game's host calls would hold it.
    qvoApiLock();
  }
  void TearDown() override {
    // The running flag is cleared before unlocking and before the base teardown, so releases run
    // as outside the game.
    qvoLoaderSetApplicationRunning(false);
    qvoApiUnlock();
    qvoApiLockDestroy();
    CompressionTest::TearDown();
  }
};

TEST_F(CompressionWhileGameRunsTest, CallbackRunsWithoutTheApiLockWhileTheGameRuns) {
  const ToolFixtures f = makeToolFixtures();
  for (bool running : {false, true}) {
    qvoLoaderSetApplicationRunning(running);
    for (const Bytes* input : {&f.lzma, &f.gzip}) {
      VectorSource source{input};
      const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
      ASSERT_NE(handle, 0);
      Bytes out;
      ASSERT_EQ(readInSteps(handle, 1000, &out), 0);
      EXPECT_TRUE(out == f.sample);
      EXPECT_EQ(qvoCompressionDecompFinal(handle), 0);
      EXPECT_GT(source.calls, 0);
      // While the game runs, no callback call holds the lock; otherwise every call does.
      EXPECT_EQ(source.callsWithApiLockHeld, running ? 0 : source.calls);
      // The lock is back with the test thread after each stream.
      EXPECT_TRUE(qvoApiLockOwnedByCaller());
    }
  }
}

TEST_F(CompressionWhileGameRunsTest, HostsOwnCallsReachTheCallbackDirectly) {
  qvoLoaderSetApplicationRunning(true);
  const Bytes input = bytesOf("plain data");
  VectorSource source{&input};
  // The open runs between qvoErrorSuspend and qvoErrorResume; every callback call here holds the
  // lock, although the game is marked running.
  qvoErrorSuspend();
  const qvoDecompressionHandle handle = qvoCompressionDecompInit(0, readVector, &source);
  qvoErrorResume();
  ASSERT_NE(handle, 0);
  EXPECT_EQ(source.callsWithApiLockHeld, source.calls);
  qvoCompressionDecompFinal(handle);

  // The one-shot's own source is host code: it never runs unlocked.
  Bytes out;
  // A one-shot decode while the game runs still leaves the test thread holding the lock.
  ASSERT_EQ(decompressAllocating(zlibOf(sampleText(5000)), 0, &out), 0);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
}

TEST_F(CompressionWhileGameRunsTest, LzmaHandleOpenedInTheGameOutlivesIt) {
  const ToolFixtures f = makeToolFixtures();
  qvoLoaderSetApplicationRunning(true);
  VectorSource source{&f.lzma};
  const qvoDecompressionHandle handle = qvoCompressionDecompInit(QVO_COMPRESSION_LZMA, readVector, &source);
  ASSERT_NE(handle, 0);
  char buffer[100];
  int32_t length = 100;
  ASSERT_EQ(qvoCompressionDecompRead(handle, buffer, &length), 0);
  // The handle was opened while the game ran; once the game has stopped, its release skips the
  // application-heap frees and Final still succeeds.
  qvoLoaderSetApplicationRunning(false);
  EXPECT_EQ(qvoCompressionDecompFinal(handle), 0);
  // After Final the handle no longer names an open stream.
  EXPECT_EQ(qvoCompressionDecompRead(handle, buffer, &length), 1);
}

TEST_F(CompressionTest, TerminateClosesOpenHandles) {
  const ToolFixtures f = makeToolFixtures();
  VectorSource a{&f.lzma}, b{&f.gzip}, c{&f.sample};
  for (VectorSource* s : {&a, &b, &c}) ASSERT_NE(qvoCompressionDecompInit(0, readVector, s), 0);
  // Stopping the subsystem closes the three open handles, so after a restart all four slots are
  // free.
  ASSERT_EQ(qvoSubsystemsTerminate(QVO_SUBSYSTEM_COMPRESSION), 0);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_COMPRESSION), 0);
  for (int i = 0; i < 4; ++i) EXPECT_NE(qvoCompressionDecompInit(0, readVector, &a), 0);
}

}  // namespace
