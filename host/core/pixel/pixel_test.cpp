/*
 * Checks pixel packing and unpacking, byte counts, conversion with rotation and nearest-sample
 * scaling, the fast conversion paths and rectangle conversion against known pixel values. Picture
 * gives each image its own buffer pre-filled with a marker byte, so any write outside the pixels
 * shows. FencedBuffer gives a block sized exactly to an image, so a read or write past it is
 * caught. Fast-path tests run qvoPixelConvert and qvoPixelConvertGeneric on the same random input
 * and compare every destination byte, padding included. The hex type literals read as order digit,
 * byte-count digit, then layout digit, as the pack and byte-count tests below pin down.
 */
#include "host/core/pixel/pixel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/core/memory/memory.h"

namespace {

// Every buffer byte starts at this value, so a 2-byte pixel nobody wrote reads 0xEEEE, that is
// kUntouched * 0x101.
constexpr uint8_t kUntouched = 0xEE;

// An image in a buffer of its own; rows may carry padding bytes after the
// pixels, which no conversion may touch.
class Picture {
 public:
  // padding adds bytes after each row's pixels. A type whose byte count is 0 or above 4 gets
  // bytes_ 0 from qvoPixelTypeBytes, so its pitch is just the padding.
  Picture(uint32_t width, uint32_t height, qvoPixelType type, int32_t padding = 0)
      : bytes_(size_t(qvoPixelTypeBytes(type))) {
    const int32_t pitch = int32_t(width * bytes_) + padding;
    // One byte beyond height x pitch is allocated and marked too. paddingUntouched counts it as
    // non-pixel, so a write just past the last row is detected.
    storage_.assign(size_t(pitch) * height + 1, kUntouched);
    image_ = {width, height, pitch, type, storage_.data()};
  }

  // Copies the pixel's bytes_ bytes into the low bytes of value on a little-endian host, matching
  // the least-significant-byte-first storage. Unused high bytes stay zero.
  uint32_t at(uint32_t x, uint32_t y) const {
    uint32_t value = 0;
    std::memcpy(&value, address(x, y), bytes_);
    return value;
  }
  // Stores only the low bytes_ bytes of value. fillRandom relies on this to drop the high bits of
  // a random word for narrow types.
  void set(uint32_t x, uint32_t y, uint32_t value) { std::memcpy(address(x, y), &value, bytes_); }
  void fillRandom(std::mt19937& random) {
    for (uint32_t y = 0; y < image_.height; ++y)
      for (uint32_t x = 0; x < image_.width; ++x) set(x, y, uint32_t(random()));
  }
  std::vector<uint32_t> row(uint32_t y) const {
    std::vector<uint32_t> values;
    for (uint32_t x = 0; x < image_.width; ++x) values.push_back(at(x, y));
    return values;
  }
  // Every byte outside the pixels is as it was made.
  bool paddingUntouched() const {
    // A byte counts as pixel data only if it lies within the first height rows and within the
    // row's first width x bytes_ bytes. Everything else, row padding and the trailing byte, must
    // still hold kUntouched.
    const size_t rowBytes = image_.width * bytes_;
    for (size_t i = 0; i < storage_.size(); ++i) {
      const bool pixel = i < size_t(image_.pitch) * image_.height && i % size_t(image_.pitch) < rowBytes;
      if (!pixel && storage_[i] != kUntouched) return false;
    }
    return true;
  }
  // Used where a conversion must be refused or empty: not even pixel bytes may change.
  bool allUntouched() const {
    for (uint8_t byte : storage_)
      if (byte != kUntouched) return false;
    return true;
  }

  qvoPixelImage* image() { return &image_; }
  const std::vector<uint8_t>& bytes() const { return storage_; }

 private:
  // The const_cast lets the const at() share one address computation with set(). It never writes
  // through a const Picture.
  uint8_t* address(uint32_t x, uint32_t y) const {
    return const_cast<uint8_t*>(storage_.data()) + size_t(y) * size_t(image_.pitch) + size_t(x) * bytes_;
  }

  size_t bytes_;
  std::vector<uint8_t> storage_;
  qvoPixelImage image_;
};

// A buffer that ends right at an inaccessible page: one byte read or
// written past its end faults.
class FencedBuffer {
 public:
  // Owns the guarded block for its lifetime and releases it in the destructor. Tests allocate
  // exactly the bytes an image needs, with pitch equal to the row size, so the last pixel ends at
  // the block's end.
  explicit FencedBuffer(size_t size) : data_(static_cast<uint8_t*>(qvoMallocOSGuarded(size, nullptr, 0, 0))) {}
  ~FencedBuffer() { qvoFreeOSGuarded(data_); }
  uint8_t* data() { return data_; }

 private:
  uint8_t* data_;
};

// ---- packing -----------------------------------------------------------------------------

TEST(PixelPack, PacksEachLayoutAndOrder) {
  // Each case packs (r, g, b) with type and expects the exact word. For example 0x421 takes the
  // top 4 bits of each component: 0xA << 8 | 0xC << 4 | 0xE = 0x0ACE. 0x444 keeps the top 6 bits
  // of 0xFF as 0x3F << 12 and ORs in the fill byte, giving 0xFF03F000.
  struct Case {
    qvoPixelType type;
    uint8_t r, g, b;
    uint32_t expected;
  } cases[] = {
      {0x422, 255, 255, 255, 0xFFFF},
      {0x445, 255, 255, 255, 0xFFFFFFFF},
      {0x426, 255, 255, 255, 0xFFFE},       // 5:5:5:1 keeps bit 0 clear
      {0x423, 255, 255, 255, 0xFFFF},       // 1:5:5:5 sets bit 15
      {0x423, 0, 0, 0, 0x8000},
      {0x845, 0x12, 0x34, 0x56, 0xFF563412},
      {0x445, 0x12, 0x34, 0x56, 0xFF123456},
      {0x421, 0xAB, 0xCD, 0xEF, 0x0ACE},
      {0x444, 0xFF, 0x00, 0x00, 0xFF03F000},
      {0x444, 0x00, 0xFF, 0x00, 0xFF000FC0},
      {0x447, 0x12, 0x34, 0x56, 0x123456FF},
      {0x422, 0xF8, 0x00, 0x00, 0xF800},
      {0x822, 0xF8, 0x00, 0x00, 0x001F},    // BGR: red takes the low bits
      {0x045, 255, 255, 255, 0},            // no order bit
      {0x448, 255, 255, 255, 0},            // no such layout
      {0x420, 255, 255, 255, 0},
  };
  // Types with no order bit, layout 8 or layout 0 must pack to 0, since the layout table has no
  // row for them.
  for (const Case& c : cases)
    EXPECT_EQ(qvoPixelPack(c.type, c.r, c.g, c.b), c.expected) << std::hex << "type 0x" << c.type;
}

TEST(PixelPack, UnpacksToTheTopBitsOfEachComponent) {
  // Unpacking shifts each field back to the top of a byte, so 5 bits of 0x1F come back as 248 and
  // 6 bits of 0x3F as 252. The fill bits, like the top byte of 0x00563412 under 0x445, are
  // ignored.
  struct Case {
    qvoPixelType type;
    uint32_t pixel;
    uint8_t r, g, b;
  } cases[] = {
      {0x422, 0xFFFF, 248, 252, 248},
      {0x421, 0x0F00, 240, 0, 0},
      {0x421, 0xF00F, 0, 0, 240},  // bits above the layout are ignored
      {0x845, 0xFF563412, 0x12, 0x34, 0x56},
      {0x445, 0x00563412, 0x56, 0x34, 0x12},
      {0x423, 0x7FFF, 248, 248, 248},
      {0x426, 0xFFFE, 248, 248, 248},
      {0x444, 0xFF03F000, 252, 0, 0},
      {0x447, 0x123456FF, 0x12, 0x34, 0x56},
      {0x822, 0x001F, 248, 0, 0},
  };
  for (const Case& c : cases) {
    // Seeded with 1 so a component the call failed to write would fail the comparison rather than
    // match by chance.
    uint8_t r = 1, g = 1, b = 1;
    qvoPixelUnpack(c.type, c.pixel, &r, &g, &b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({c.r, c.g, c.b})) << std::hex << "type 0x" << c.type;
  }
}

TEST(PixelPack, UnpackOfATypeWithoutOrderWritesNothing) {
  // Distinct starting values show that no output pointer is written when the type carries no order
  // bit.
  uint8_t r = 7, g = 8, b = 9;
  qvoPixelUnpack(0x045, 0xFFFFFFFF, &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({7, 8, 9}));
}

TEST(PixelPack, EveryLayoutRoundTripsItsOwnValues) {
  // A colour already at the layout's precision comes back unchanged.
  for (qvoPixelType type : {0x421u, 0x422u, 0x423u, 0x444u, 0x445u, 0x426u, 0x447u, 0x845u, 0x822u}) {
    // value steps 0, 17, ..., 255, sixteen colours, with green and blue derived from it. The first
    // round trip cuts each colour to the layout's precision; the second must then change nothing.
    for (int value = 0; value < 256; value += 17) {
      uint8_t r = 0, g = 0, b = 0;
      // The three components differ, so a BGR type that swapped red and blue in only one direction
      // would fail.
      qvoPixelUnpack(type, qvoPixelPack(type, uint8_t(value), uint8_t(255 - value), uint8_t(value / 2)), &r, &g, &b);
      uint8_t r2 = 0, g2 = 0, b2 = 0;
      qvoPixelUnpack(type, qvoPixelPack(type, r, g, b), &r2, &g2, &b2);
      EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({r2, g2, b2})) << std::hex << type << " " << value;
    }
  }
}

TEST(PixelPack, BytesPerPixelComeFromBitsFourToSix) {
  // The middle hex digit is the byte count. 0 (0x405), 5 (0x455) and 7 (0x475) are outside 1 to 4,
  // so each yields 0.
  struct Case {
    qvoPixelType type;
    int32_t bytes;
  } cases[] = {{0x415, 1}, {0x421, 2}, {0x435, 3}, {0x445, 4}, {0x405, 0}, {0x455, 0}, {0x475, 0}};
  for (const Case& c : cases) EXPECT_EQ(qvoPixelTypeBytes(c.type), c.bytes) << std::hex << c.type;
}

// ---- rotation and sampling ----------------------------------------------------------------

std::vector<std::vector<uint32_t>> rowsOf(const Picture& picture, uint32_t height) {
  // Reads the first height rows of picture, each as a vector of pixel values, for whole-image
  // comparison.
  std::vector<std::vector<uint32_t>> rows;
  for (uint32_t y = 0; y < height; ++y) rows.push_back(picture.row(y));
  return rows;
}

TEST(PixelConvert, RotationsTurnTheImageClockwise) {
  // Source 3 x 2:  1 2 3
  //                4 5 6
  using Rows = std::vector<std::vector<uint32_t>>;
  // Rotation 1 turns clockwise by a quarter, so the left column read upwards, 4 then 1, becomes
  // the top row. Rotation 3 makes the right column read downwards, 3 then 6, the top row. Odd
  // rotations swap width and height, hence the 2 x 3 destinations.
  struct Case {
    int32_t rotation;
    uint32_t width, height;
    Rows expected;
  } cases[] = {
      {0, 3, 2, {{1, 2, 3}, {4, 5, 6}}},
      {1, 2, 3, {{4, 1}, {5, 2}, {6, 3}}},
      {2, 3, 2, {{6, 5, 4}, {3, 2, 1}}},
      {3, 2, 3, {{3, 6}, {2, 5}, {1, 4}}},
  };
  for (const Case& c : cases) {
    // 0x422 to 0x422 at rotation 1 takes a fast path; other rotations
    // the generic one.
    Picture source(3, 2, QVO_PIXEL_RGB565);
    // Pixel i sits at column i % 3, row i / 3, giving values 1 to 6 in reading order.
    for (uint32_t i = 0; i < 6; ++i) source.set(i % 3, i / 3, i + 1);
    // Two padding bytes per row let paddingUntouched catch a row written past its width.
    Picture destination(c.width, c.height, QVO_PIXEL_RGB565, 2);
    ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), c.rotation), 0);
    EXPECT_EQ(rowsOf(destination, c.height), c.expected) << "rotation " << c.rotation;
    EXPECT_TRUE(destination.paddingUntouched());
  }
}

TEST(PixelConvert, TwoPixelsTurnIntoAColumn) {
  // A 2 x 1 source (A red, B blue) turned into a 1 x 2 destination.
  const uint32_t red = 0xFFF80000, blue = 0xFF0000F8;
  // 0xF800 unpacks to red 248 and repacks in 8:8:8 as 0xFFF80000; 0x001F gives 0xFF0000F8.
  // Rotation 1 puts source column 0 on top, rotation 3 puts column 1 on top.
  struct Case {
    int32_t rotation;
    uint32_t top, bottom;
  } cases[] = {{1, red, blue}, {3, blue, red}};
  for (const Case& c : cases) {
    Picture source(2, 1, QVO_PIXEL_RGB565);
    source.set(0, 0, 0xF800);
    source.set(1, 0, 0x001F);
    Picture destination(1, 2, QVO_PIXEL_RGB888);
    ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), c.rotation), 0);
    EXPECT_EQ(destination.at(0, 0), c.top) << "rotation " << c.rotation;
    EXPECT_EQ(destination.at(0, 1), c.bottom) << "rotation " << c.rotation;
  }
}

// With a step of ceil(from x 65536 / to): 2 -> 5 gives 26215. The running fraction passes 65536
// only after the third pixel, so the columns read 0, 0, 0, 1, 1. 5 -> 2 steps by 0x28000 and skips
// column 1.
TEST(PixelConvert, ScalingTakesTheNearestSampleRoundedStepsDown) {
  // One row of opaque RGB 8:8:8 whose pixels are their column numbers.
  struct Case {
    uint32_t from, to;
    std::vector<uint32_t> columns;
  } cases[] = {
      {3, 2, {0, 1}},           // step 0x18000
      {4, 3, {0, 1, 2}},
      {5, 2, {0, 2}},
      {2, 4, {0, 0, 1, 1}},     // exact doubling
      {2, 5, {0, 0, 0, 1, 1}},
      {1, 3, {0, 0, 0}},
      {4, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    for (qvoPixelType destinationType : {QVO_PIXEL_RGB888, QVO_PIXEL_BGR888}) {
      Picture source(c.from, 1, QVO_PIXEL_RGB888);
      // Each pixel's blue byte holds its column number under a full fill byte, so the column
      // sampled can be read back from the destination.
      for (uint32_t x = 0; x < c.from; ++x) source.set(x, 0, 0xFF000000 | x);
      Picture destination(c.to, 1, destinationType);
      ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), 0), 0);
      std::vector<uint32_t> expected;
      for (uint32_t column : c.columns)
        expected.push_back(destinationType == QVO_PIXEL_RGB888 ? 0xFF000000 | column : 0xFF000000 | column << 16);
      EXPECT_EQ(destination.row(0), expected) << c.from << " -> " << c.to;
    }
  }
}

TEST(PixelConvert, ThreeByThreeToTwoByTwoTakesRowsAndColumnsZeroAndOne) {
  // Pixel value y * 16 + x encodes both coordinates, so the rows and columns sampled show
  // directly. Both axes step by 0x18000 and take indices 0 and 1.
  Picture source(3, 3, QVO_PIXEL_RGB565);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 3; ++x) source.set(x, y, y * 16 + x);
  Picture destination(2, 2, QVO_PIXEL_RGB565);
  ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), 0), 0);
  EXPECT_EQ(rowsOf(destination, 2), (std::vector<std::vector<uint32_t>>{{0, 1}, {16, 17}}));
}

TEST(PixelConvert, LargeEnlargementNeverReadsPastTheSource) {
  // Steps rounded up carry the last positions of a 3 -> 1000 enlargement
  // one past the source; a source that ends at an inaccessible page would
  // fault there. They take the last pixel.
  FencedBuffer sourceBytes(3 * 4);
  const uint32_t pixels[3] = {0xFF0000AA, 0xFF0000BB, 0xFF0000CC};
  std::memcpy(sourceBytes.data(), pixels, sizeof pixels);
  // Pitch 12 is exactly one row of three 4-byte pixels, so the row ends at the block's end.
  qvoPixelImage source = {3, 1, 12, QVO_PIXEL_RGB888, sourceBytes.data()};
  for (qvoPixelType type : {QVO_PIXEL_RGB888, QVO_PIXEL_RGB565, QVO_PIXEL_BGR888}) {
    Picture destination(1000, 1, type);
    ASSERT_EQ(qvoPixelConvert(&source, destination.image(), 0), 0);
    EXPECT_EQ(destination.at(999, 0), destination.at(700, 0)) << std::hex << type;
    // Column 0 samples 0xAA and column 999 samples 0xCC, so equal values would mean the scaling
    // was wrong.
    EXPECT_NE(destination.at(0, 0), destination.at(999, 0));
  }
  // The same down the rows, turned.
  Picture tall(1, 1000, QVO_PIXEL_RGB888);
  // At rotation 3 the turned source is 1 x 3 with source column 2 on top. Destination row 999
  // clamps to turned row 2, which is source column 0, 0xFF0000AA.
  ASSERT_EQ(qvoPixelConvert(&source, tall.image(), 3), 0);
  EXPECT_EQ(tall.at(0, 999), 0xFF0000AAu);
}

TEST(PixelConvert, SameTypeAtTheSameSizeCopiesFillBitsAsTheyAre) {
  // The fill byte 0x12 differs from the 0xFF that packing sets. The same-size copy must keep it,
  // while the doubled and the half-turned results carry 0xFF.
  Picture source(2, 2, QVO_PIXEL_RGB888);
  source.set(0, 0, 0x12345678);
  source.set(1, 1, 0x00ABCDEF);
  // A destination with 4 bytes of padding per row, against an unpadded source, shows rows are
  // copied by width and not by pitch.
  Picture same(2, 2, QVO_PIXEL_RGB888, 4);
  ASSERT_EQ(qvoPixelConvert(source.image(), same.image(), 0), 0);
  EXPECT_EQ(same.at(0, 0), 0x12345678u);
  EXPECT_EQ(same.at(1, 1), 0x00ABCDEFu);
  EXPECT_TRUE(same.paddingUntouched());

  Picture larger(4, 4, QVO_PIXEL_RGB888);
  ASSERT_EQ(qvoPixelConvert(source.image(), larger.image(), 0), 0);
  EXPECT_EQ(larger.at(0, 0), 0xFF345678u);
  EXPECT_EQ(larger.at(3, 3), 0xFFABCDEFu);
  // Rotation 2 puts source (1, 1) at destination (0, 0).
  Picture turned(2, 2, QVO_PIXEL_RGB888);
  ASSERT_EQ(qvoPixelConvert(source.image(), turned.image(), 2), 0);
  EXPECT_EQ(turned.at(0, 0), 0xFFABCDEFu);
}

TEST(PixelConvert, ThreeBytePixelsAreStoredLowByteFirst) {
  // Packing 0x12, 0x34, 0x56 under 3-byte layout 5 gives 0xFF123456. Only the low three bytes are
  // stored, low byte first, so the fill byte is dropped.
  Picture source(1, 1, QVO_PIXEL_RGB888);
  source.set(0, 0, 0xFF123456);
  Picture destination(1, 1, 0x435);
  ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), 0), 0);
  EXPECT_EQ(std::vector<int>(destination.bytes().begin(), destination.bytes().begin() + 3),
            std::vector<int>({0x56, 0x34, 0x12}));
  Picture back(1, 1, QVO_PIXEL_RGB565);
  // Reading the 3-byte pixel back must reassemble the same components, checked against a direct
  // 5:6:5 pack of them.
  ASSERT_EQ(qvoPixelConvert(destination.image(), back.image(), 0), 0);
  EXPECT_EQ(back.at(0, 0), qvoPixelPack(QVO_PIXEL_RGB565, 0x12, 0x34, 0x56));
}

TEST(PixelConvert, ANegativePitchWalksABottomUpBuffer) {
  // Column 0 holds 100 + y and column 1 holds 200 + y, so each row's origin shows in the result.
  Picture buffer(2, 3, QVO_PIXEL_RGB565);
  for (uint32_t y = 0; y < 3; ++y) buffer.set(0, y, 100 + y), buffer.set(1, y, 200 + y);
  qvoPixelImage bottomUp = *buffer.image();
  // Pointing data at row 2 and negating the pitch makes image row 0 buffer row 2, so the
  // destination holds the buffer's rows in reverse.
  bottomUp.data = static_cast<uint8_t*>(bottomUp.data) + 2 * bottomUp.pitch;
  bottomUp.pitch = -bottomUp.pitch;
  Picture destination(2, 3, QVO_PIXEL_RGB565);
  ASSERT_EQ(qvoPixelConvert(&bottomUp, destination.image(), 0), 0);
  EXPECT_EQ(rowsOf(destination, 3), (std::vector<std::vector<uint32_t>>{{102, 202}, {101, 201}, {100, 200}}));
}

// ---- fast paths ---------------------------------------------------------------------------

struct FastCase {
  qvoPixelType from, to;
  int32_t rotation;
};

// Each entry is a source type, destination type and rotation compared below between the fast and
// generic conversions.
const FastCase kFastCases[] = {
    {0x422, 0x444, 0}, {0x422, 0x445, 1}, {0x422, 0x445, 2}, {0x422, 0x445, 3}, {0x422, 0x445, 0},
    {0x845, 0x422, 0}, {0x845, 0x445, 0}, {0x422, 0x422, 1}, {0x421, 0x422, 0}, {0x445, 0x422, 0},
};

TEST(PixelFast, EveryFastPathGivesTheGenericPixels) {
  // A fixed seed keeps every size and pixel the same from run to run, so a failure can be
  // reproduced.
  std::mt19937 random(1234);
  for (const FastCase& c : kFastCases) {
    for (int trial = 0; trial < 24; ++trial) {
      const uint32_t w = 1 + uint32_t(random() % 19), h = 1 + uint32_t(random() % 13);
      const bool turned = c.rotation & 1;
      // An odd rotation swaps the turned source's width and height. The first two size choices use
      // the turned size so same-size and exact doubling are exercised.
      const uint32_t tw = turned ? h : w, th = turned ? w : h;
      // Same size, exact doubling, then any size.
      const uint32_t sizes[3][2] = {{tw, th}, {2 * tw, 2 * th}, {1 + uint32_t(random() % 37), 1 + uint32_t(random() % 29)}};
      // trial % 3 cycles through the turned size, its exact double and a random size of 1 to 37 by
      // 1 to 29.
      const auto& size = sizes[trial % 3];
      // Source padding of 0, 4 or 8 bytes varies the pitch independently of the width.
      Picture source(w, h, c.from, int32_t(random() % 3) * 4);
      source.fillRandom(random);
      Picture fast(size[0], size[1], c.to, 4);
      Picture generic(size[0], size[1], c.to, 4);
      ASSERT_EQ(qvoPixelConvert(source.image(), fast.image(), c.rotation), 0);
      ASSERT_EQ(qvoPixelConvertGeneric(source.image(), generic.image(), c.rotation), 0);
      // Whole buffers are compared, padding and trailing byte included, so a path that writes
      // outside the pixels also fails.
      EXPECT_EQ(fast.bytes(), generic.bytes())
          << std::hex << c.from << " -> " << c.to << " rotation " << c.rotation << std::dec << " " << w << "x" << h
          << " -> " << size[0] << "x" << size[1];
    }
  }
}

TEST(PixelFast, FastPathsTakeTheirPairsAndDeclineTheRest) {
  struct Case {
    qvoPixelType from, to;
    int32_t rotation;
    // The 4 x 2 source turns to 2 x 4 at rotation 1. A return of 0 means the fast path converted;
    // 1 means it declined.
    uint32_t width, height;  // of the destination; the source is 4 x 2
    int32_t expected;
  } cases[] = {
      {0x422, 0x445, 1, 2, 4, 0},
      {0x422, 0x445, 1, 4, 8, 1},  // not the turned source's size: generic
      {0x422, 0x422, 1, 3, 3, 1},
      {0x422, 0x445, 0, 7, 3, 0},
      {0x445, 0x445, 0, 4, 2, 1},  // no fast path for the pair
      {0x422, 0x444, 2, 4, 2, 1},
  };
  for (const Case& c : cases) {
    Picture source(4, 2, c.from);
    Picture destination(c.width, c.height, c.to);
    EXPECT_EQ(qvoPixelConvertFast(source.image(), destination.image(), c.rotation), c.expected)
        << std::hex << c.from << " -> " << c.to << " rotation " << c.rotation;
    // A declined call must leave every byte untouched, since qvoPixelConvert's other path will
    // write the image afterwards.
    if (c.expected == 1) {
      EXPECT_TRUE(destination.allUntouched());
    }
  }
}

TEST(PixelFast, Rgb565ToRgb888AtRotationOneOfAnotherSizeStillScales) {
  // Per the case above, 0x422 -> 0x445 at rotation 1 declines a destination other than the turned
  // size. qvoPixelConvert must still scale the 1 x 2 turned source up to 2 x 4.
  Picture source(2, 1, QVO_PIXEL_RGB565);
  source.set(0, 0, 0xF800);
  source.set(1, 0, 0x001F);
  Picture destination(2, 4, QVO_PIXEL_RGB888);
  ASSERT_EQ(qvoPixelConvert(source.image(), destination.image(), 1), 0);
  // Turned row 0 is red and row 1 is blue. Each is doubled across and, with a row step of 0x8000,
  // repeated over two destination rows.
  EXPECT_EQ(rowsOf(destination, 4), (std::vector<std::vector<uint32_t>>{
                                        {0xFFF80000, 0xFFF80000},
                                        {0xFFF80000, 0xFFF80000},
                                        {0xFF0000F8, 0xFF0000F8},
                                        {0xFF0000F8, 0xFF0000F8}}));
}

// ---- rectangles ---------------------------------------------------------------------------

TEST(PixelRect, RotateRectMapsIntoTheTurnedImage) {
  // In a 100 x 50 image, rotation 1 maps the rectangle to x = 50 - y - h = 37, y = x = 10 and
  // swaps width and height. Rotation 2 gives x = 100 - 10 - 20 = 70, y = 50 - 5 - 8 = 37. Rotation
  // 3 gives x = y = 5, y = 100 - 10 - 20 = 70.
  struct Case {
    int32_t rotation;
    int32_t x, y, w, h;
  } cases[] = {
      {0, 10, 5, 20, 8},
      {1, 37, 10, 8, 20},
      {2, 70, 37, 20, 8},
      {3, 5, 70, 8, 20},
  };
  for (const Case& c : cases) {
    int32_t x = 10, y = 5, w = 20, h = 8;
    qvoPixelRotateRect(c.rotation, 100, 50, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({c.x, c.y, c.w, c.h}))
        << "rotation " << c.rotation;
  }
}

TEST(PixelRect, ConvertsOnlyTheMatchingRectangle) {
  // A 4 x 2 source turned by 90 degrees into a destination twice its turned
  // size (4 x 8): source column 1, rows 0-1 lands at x 0-3, y 2-3.
  Picture source(4, 2, QVO_PIXEL_RGB565);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) source.set(x, y, 10 * y + x + 1);
  Picture destination(4, 8, QVO_PIXEL_RGB565, 2);
  // The arguments after the rotation are the rectangle in source coordinates: x 1, y 0, width 1,
  // height 2.
  ASSERT_EQ(qvoPixelConvertRect(source.image(), destination.image(), 1, 1, 0, 1, 2), 0);
  // An untouched 2-byte pixel reads as two marker bytes.
  const uint32_t u = kUntouched * 0x101;
  EXPECT_EQ(rowsOf(destination, 8), (std::vector<std::vector<uint32_t>>{{u, u, u, u},
                                                                         {u, u, u, u},
                                                                         {12, 12, 2, 2},
                                                                         {12, 12, 2, 2},
                                                                         {u, u, u, u},
                                                                         {u, u, u, u},
                                                                         {u, u, u, u},
                                                                         {u, u, u, u}}));
  EXPECT_TRUE(destination.paddingUntouched());
}

TEST(PixelRect, MinusOneConvertsTheWholeImageAndEmptyRectanglesNothing) {
  Picture source(3, 2, QVO_PIXEL_RGB565);
  source.set(2, 1, 0x1234);
  Picture whole(3, 2, QVO_PIXEL_RGB565);
  // An x of -1 selects the whole image. y 99 and the zero size are then ignored, and pixel (2, 1)
  // still arrives.
  ASSERT_EQ(qvoPixelConvertRect(source.image(), whole.image(), 0, -1, 99, 0, 0), 0);
  EXPECT_EQ(whole.at(2, 1), 0x1234u);
  // A zero width, a zero height and a negative width each convert nothing but still return 0.
  for (auto [w, h] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{-2, 2}}) {
    Picture empty(3, 2, QVO_PIXEL_RGB565);
    ASSERT_EQ(qvoPixelConvertRect(source.image(), empty.image(), 0, 0, 0, w, h), 0);
    EXPECT_TRUE(empty.allUntouched());
  }
}

TEST(PixelRect, ARectanglePastTheSourceIsClippedToIt) {
  // Both buffers end at an inaccessible page: a rectangle reaching past
  // them would fault instead of being clipped.
  const uint32_t w = 8, h = 4;
  // Both blocks hold exactly the 8 x 4 image with pitch equal to the row size, so no row padding
  // could absorb a write past the image.
  FencedBuffer sourceBytes(w * h * 2), destinationBytes(w * h * 2);
  std::memset(sourceBytes.data(), 0x11, w * h * 2);
  qvoPixelImage source = {w, h, int32_t(w * 2), QVO_PIXEL_RGB565, sourceBytes.data()};
  for (int32_t rotation = 0; rotation < 4; ++rotation) {
    const bool turned = rotation & 1;
    const uint32_t dw = turned ? h : w, dh = turned ? w : h;
    qvoPixelImage destination = {dw, dh, int32_t(dw * 2), QVO_PIXEL_RGB565, destinationBytes.data()};
    // The same destination block is reused for every rotation, so it is re-marked before each
    // pass.
    std::memset(destinationBytes.data(), kUntouched, w * h * 2);
    ASSERT_EQ(qvoPixelConvertRect(&source, &destination, rotation, 6, 2, 100, 100), 0);
    // What was converted is the clipped rectangle (6, 2, 2, 2), turned.
    int32_t x = 6, y = 2, cw = 2, ch = 2;
    // The clipped rectangle is turned with the source's size to find where it must land. Every
    // pixel inside must carry the source's 0x1111 and every pixel outside the marker.
    qvoPixelRotateRect(rotation, w, h, &x, &y, &cw, &ch);
    for (uint32_t py = 0; py < dh; ++py) {
      for (uint32_t px = 0; px < dw; ++px) {
        uint16_t value = 0;
        std::memcpy(&value, destinationBytes.data() + (py * dw + px) * 2, 2);
        const bool inside = int32_t(px) >= x && int32_t(px) < x + cw && int32_t(py) >= y && int32_t(py) < y + ch;
        EXPECT_EQ(value, inside ? 0x1111 : kUntouched * 0x101) << "rotation " << rotation << " at " << px << "," << py;
      }
    }
    // A rectangle starting left of and above the source must also be accepted without touching
    // memory outside either block.
    EXPECT_EQ(qvoPixelConvertRect(&source, &destination, rotation, -5, -5, 7, 7), 0);
  }
}

// ---- refused input ------------------------------------------------------------------------

TEST(PixelConvert, RefusesImagesItCannotAddressAndWritesNothing) {
  // Each refused case must return 1 from both qvoPixelConvert and qvoPixelConvertRect and leave
  // the destination untouched.
  Picture good(2, 2, QVO_PIXEL_RGB565);
  struct Case {
    const char* what;
    qvoPixelImage source;
    int32_t rotation;
  } cases[] = {
      {"byte count 0", {2, 2, 4, 0x405, good.image()->data}, 0},
      {"byte count 5", {2, 2, 20, 0x455, good.image()->data}, 0},
      {"rotation 4", *good.image(), 4},
      {"rotation -1", *good.image(), -1},
      {"pitch shorter than a row", {2, 2, 3, QVO_PIXEL_RGB565, good.image()->data}, 0},
      {"no pixels", {2, 2, 4, QVO_PIXEL_RGB565, nullptr}, 0},
  };
  for (const Case& c : cases) {
    Picture destination(2, 2, QVO_PIXEL_RGB888);
    // A pitch of 3 cannot hold a row of two 2-byte pixels. Rotations outside 0 to 3 and a null
    // buffer are refused the same way.
    EXPECT_EQ(qvoPixelConvert(&c.source, destination.image(), c.rotation), 1) << c.what;
    EXPECT_EQ(qvoPixelConvertRect(&c.source, destination.image(), c.rotation, 0, 0, 1, 1), 1) << c.what;
    EXPECT_TRUE(destination.allUntouched()) << c.what;
  }
  Picture destination(2, 2, QVO_PIXEL_RGB888);
  EXPECT_EQ(qvoPixelConvert(nullptr, destination.image(), 0), 1);
  EXPECT_EQ(qvoPixelConvert(good.image(), nullptr, 0), 1);
  // An image with no pixels needs no buffer. Converting it succeeds with 0 and writes nothing.
  qvoPixelImage empty = {0, 0, 0, QVO_PIXEL_RGB565, nullptr};
  EXPECT_EQ(qvoPixelConvert(&empty, destination.image(), 0), 0);
  EXPECT_TRUE(destination.allUntouched());
}

}  // namespace
