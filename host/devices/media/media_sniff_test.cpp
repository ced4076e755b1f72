// Recognising media from their bytes: the audio headers, and the walk of
// MP4/3GP boxes with the sizes a damaged or hostile file may declare.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/devices/media/media_sniff.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pads the given bytes with zeros up to `size`. The default of 32 is the shortest header
// qvoAudioSniffHeader accepts, so each case is just long enough unless it passes a smaller size.
Bytes header(std::initializer_list<uint8_t> start, size_t size = 32) {
  Bytes bytes(start);
  bytes.resize(size, 0);
  return bytes;
}

// Like header, but starting from text. text("ID3", 31) is one byte short of the 32 the sniffer
// needs, so it yields 0 even though it starts with the MP3 tag.
Bytes text(const std::string& start, size_t size = 32) {
  Bytes bytes(start.begin(), start.end());
  bytes.resize(size, 0);
  return bytes;
}

// The ADTS cases trace the AAC test: 0xF1 & 0xF6 is 0xF0; a third byte of 0x50 is below 0xC0 and
// 0x50 & 0x3C is 0x10, so the result is 3. A third byte of 0xC0 fails the "below 0xC0" test, and
// the result is 0. "WAVEdata" has no "fmt " at offset 12, so it is not PCM.
TEST(AudioSniff, HeadersNameTheirFormats) {
  const std::pair<Bytes, int32_t> cases[] = {
      {text("ID3"), 2},
      {header({0xFF, 0xFB}), 2},
      {header({0xFF, 0xF3}), 2},
      {text(std::string("RIFF....WAVEfmt ")), 6},
      {text("MThd"), 1},
      {text(std::string("RIFF....QLCMfmt ")), 5},
      {text("#!AMR\n"), 8},
      {text("MMMD"), 7},
      {header({0xFF, 0xF1, 0x50}), 3},
      {header({0xFF, 0xF1, 0xC0}), 0},
      {text("ADIF"), 3},
      {text("RIFF....WAVEdata"), 0},
      {text("ID3", 31), 0},
      {text("nothing"), 0},
  };
  // On failure, the bytes are printed as text so the case can be identified.
  for (const auto& [bytes, format] : cases)
    EXPECT_EQ(qvoAudioSniffHeader(bytes.data(), bytes.size()), format) << std::string(bytes.begin(), bytes.end());
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Appends the low `bytes` bytes of value, most significant first. For example, value 0x20 with
// bytes 4 gives 00 00 00 20.
void putBigEndian(Bytes* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(uint8_t(value >> (8 * i)));
}

// A box whose 32-bit size field says `size`, whatever its body's length.
Bytes sizedBox(uint32_t size, const char* type, const Bytes& body) {
  // The declared size is written as given and never checked against the body. This is how the
  // tests build damaged or lying boxes.
  Bytes out;
  putBigEndian(&out, size, 4);
  out.insert(out.end(), type, type + 4);
  return join({out, body});
}

// A box: 32-bit size, type, body.
Bytes box(const char* type, const Bytes& body) { return sizedBox(uint32_t(body.size() + 8), type, body); }

// A box with a 64-bit size: the size field 1, the type, then the size.
Bytes largeBox(uint64_t size, const char* type, const Bytes& body) {
  // A size field of 1 makes the walk read 8 more bytes as the real size. The header is then 16
  // bytes, so any 64-bit size below 16 is refused.
  Bytes out = sizedBox(1, type, {});
  putBigEndian(&out, size, 8);
  return join({out, body});
}

// The 64-bit size that takes a box at `start` round past 2^64 to `end`.
uint64_t wrappedSize(uint64_t start, uint64_t end) { return end - start; }

// The 8 zero bytes are skipped by the walk as version, flags and entry count. The walk then reads
// the nested entry's 8-byte header and takes its type as the codec. The stsd box comes to 32
// bytes.
Bytes sampleEntry(const char* format) { return box("stsd", join({Bytes(8, 0), box(format, Bytes(8, 0))})); }

// Wraps the sample entry in each container type the walk descends into. Each layer adds 8 bytes,
// so a track is 32 + 4 × 8 = 64 bytes.
Bytes track(const char* format) { return box("trak", box("mdia", box("minf", box("stbl", sampleEntry(format))))); }

// The walk skips "isxx" and the zero minor version, and matches only the compatible brand after
// them. So "isxx" never decides the container. The box is 20 bytes.
Bytes fileType(const char* brand) { return box("ftyp", join({text("isxx", 4), Bytes(4, 0), text(brand, 4)})); }

// When moov names both codecs, the walk sets done and stops, so the mdat box after it is never
// read.
Bytes movie(const char* brand, const char* video, const char* audio) {
  return join({fileType(brand), box("moov", join({track(video), track(audio)})), box("mdat", Bytes(16, 0))});
}

// Traced results: "3gp4" starts with "3g", giving container 2, so avc1 becomes 5 and mp4a becomes
// 7. "qt  " gives container 1. "abcd" matches no brand, so the walk fails with the reset codes.
// The JPEG case is 19 bytes with the JFIF terminator at offset 10. A moov of declared size 0 fails
// after ftyp has already set container 1. Eleven bytes is below the 12 the sniffer requires.
TEST(VideoSniff, BoxesNameContainerAndCodecs) {
  struct Case {
    Bytes bytes;
    bool result;
    qvoMediaCodes codes;
  };
  const Case cases[] = {
      {movie("isom", "avc1", "mp4a"), true, {1, 9, 10}},
      {movie("3gp4", "avc1", "mp4a"), true, {2, 5, 7}},
      {movie("mp42", "mp4v", "samr"), true, {1, 8, 6}},
      {movie("qt  ", "s263", "sawb"), true, {1, 4, 6}},
      {movie("abcd", "mp4v", "mp4a"), false, {0, 0, 0}},
      {text("FWS", 12), true, {11, 11, 11}},
      {join({header({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, 6), text("JFIF", 5), Bytes(8, 0)}), true, {3, 3, 3}},
      {join({box("ftyp", join({Bytes(8, 0), text("isom", 4)})), Bytes{0, 0, 0, 0, 'm', 'o', 'o', 'v'}}), false, {1, 0, 0}},
      {text("short", 11), false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    qvoMediaCodes codes{};
    EXPECT_EQ(qvoVideoSniffBytes(c.bytes.data(), c.bytes.size(), &codes), c.result);
    EXPECT_EQ(codes.container, c.codes.container);
    EXPECT_EQ(codes.video, c.codes.video);
    EXPECT_EQ(codes.audio, c.codes.audio);
  }
  // In an "isom" file mp4a maps to video code 10, which the audio side turns into AAC (3).
  const Bytes aac = movie("isom", "avc1", "mp4a");
  EXPECT_EQ(qvoAudioSniffContainer(aac.data(), aac.size()), QVO_AUDIO_FORMAT_AAC);
}

// Each moov adds a level of recursion. The walk at depth 17 exceeds kMaxDepth (16) and fails, so
// 40 levels end the walk instead of recursing once per nesting level of the file.
TEST(VideoSniff, DeepOrEndlessNestingEndsTheWalk) {
  Bytes nested = box("stbl", Bytes(8, 0));
  for (int i = 0; i < 40; ++i) nested = box("moov", nested);
  const Bytes file = join({box("ftyp", join({Bytes(8, 0), text("isom", 4)})), nested});
  qvoMediaCodes codes{};
  EXPECT_FALSE(qvoVideoSniffBytes(file.data(), file.size(), &codes));
}

// What a box's size may claim: every walk ends, at the end of the file or of
// the box's parent, and never goes back over boxes it has read.
TEST(VideoSniff, EveryDeclaredBoxSizeEndsTheWalk) {
  // Traced first case: an 8-byte free box, then a 64-bit box at offset 8 claiming 2^64 − 8. The
  // parent (the file) has 24 − 8 = 16 bytes left and the claim is larger, so the box ends at 24
  // and the walk stops with no codes. In the fourth case the wrapped child starts at 20 + 8 + 64 =
  // 92 and is clamped to its moov's end, so the second moov is still read. Sizes 0, 7 and 15 are
  // below their 8- or 16-byte headers, and fail.
  struct Case {
    const char* what;
    Bytes bytes;
    bool result;
    qvoMediaCodes codes;
  };
  const Bytes ftyp = fileType("isom");
  const uint64_t trak = track("avc1").size();
  const Case cases[] = {
      {"a 64-bit size whose end wraps to the file's start (24 bytes: menu music that is no music)",
       join({box("free", {}), largeBox(wrappedSize(8, 0), "free", {})}), false, {0, 0, 0}},
      {"a 64-bit size whose end wraps to just before the box",
       join({ftyp, largeBox(wrappedSize(ftyp.size(), ftyp.size() - 1), "free", {}), box("moov", track("avc1"))}),
       false, {1, 0, 0}},
      {"the largest 64-bit size", join({ftyp, largeBox(~uint64_t(0), "moov", track("avc1"))}), true, {1, 9, 0}},
      {"a child whose 64-bit size wraps to the file's start ends with its parent; the boxes after it are read",
       join({ftyp, box("moov", join({track("mp4a"), largeBox(wrappedSize(ftyp.size() + 8 + trak, 0), "trak", {})})),
             box("moov", track("avc1"))}),
       true, {1, 9, 10}},
      {"a child larger than its parent ends with its parent",
       join({ftyp, box("moov", sizedBox(4096, "trak", {})), box("moov", track("avc1"))}), true, {1, 9, 0}},
      {"the largest 32-bit size ends the walk at the end of the file",
       join({ftyp, sizedBox(0xFFFFFFFF, "free", {}), box("moov", track("avc1"))}), false, {1, 0, 0}},
      {"a 64-bit size of exactly the box", join({ftyp, largeBox(16 + trak, "moov", track("avc1"))}), true, {1, 9, 0}},
      {"a 32-bit size of 0", join({ftyp, sizedBox(0, "moov", track("avc1"))}), false, {1, 0, 0}},
      {"a 32-bit size shorter than the header", join({ftyp, sizedBox(7, "moov", track("avc1"))}), false, {1, 0, 0}},
      {"a 64-bit size shorter than its header", join({ftyp, largeBox(15, "moov", track("avc1"))}), false, {1, 0, 0}},
      {"a 64-bit size of 0", join({ftyp, largeBox(0, "moov", track("avc1"))}), false, {1, 0, 0}},
      {"a 64-bit size cut off by the end of the file", join({ftyp, sizedBox(1, "free", Bytes(4, 0xFF))}), false,
       {1, 0, 0}},
  };
  for (const Case& c : cases) {
    qvoMediaCodes codes{};
    EXPECT_EQ(qvoVideoSniffBytes(c.bytes.data(), c.bytes.size(), &codes), c.result) << c.what;
    EXPECT_EQ(codes.container, c.codes.container) << c.what;
    EXPECT_EQ(codes.video, c.codes.video) << c.what;
    EXPECT_EQ(codes.audio, c.codes.audio) << c.what;
  }
  // The audio device asks the same walk for the codec of a file whose start
  // is no audio header.
  const Bytes music = cases[0].bytes;
  // The 24-byte file from the first case is below the 32 bytes the header sniffer needs, so it is
  // unknown at once. The box walk also finds no codec, so the audio device gets 0 from both paths.
  ASSERT_EQ(music.size(), 24u);
  EXPECT_EQ(qvoAudioSniffHeader(music.data(), music.size()), QVO_AUDIO_FORMAT_UNKNOWN);
  EXPECT_EQ(qvoAudioSniffContainer(music.data(), music.size()), 0);
}

}  // namespace
