/*
 * Exercises CCImage decoding against PNG, JPEG and TIFF files built in memory by the test_images
 * helpers, raw RGBA, detection by leading bytes, opacity and broken input. The fixture hands out
 * images released at teardown, and its host() records log lines and open memory files. Checks
 * compare pixel bytes through pixelsOf, expect failures to leave the image empty, and allow only
 * the PNG decoder's error line and size-limit lines as output.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "module/framework/images/cc_image.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/test/framework_fixture.h"

using namespace scene2d;
using namespace test_images;

namespace {

// decodePng's ccLog message as the host records it; pngErrors counts exact matches.
constexpr char kPngError[] = "scene2d debug info [ERROR: An error occured while reading the PNG file]";

// Each pixel's bytes, in order.
std::vector<std::vector<int>> pixelsOf(const CCImage& image) {
  std::vector<std::vector<int>> out;
  // The step follows hasAlpha, so RGB images give 3-value pixels and RGBA 4; storing them as int
  // makes gtest print numbers.
  const uint32_t step = image.bytesPerPixel();
  const size_t count = size_t(image.width()) * image.height();
  for (size_t i = 0; i < count; ++i)
    out.emplace_back(image.getData() + i * step, image.getData() + (i + 1) * step);
  return out;
}

using Pixels = std::vector<std::vector<int>>;

class ImageTest : public FrameworkTest {
 protected:
  void TearDown() override {
    for (CCImage* image : images_) image->release();
    FrameworkTest::TearDown();
  }
  // A new image, released at the end of the test.
  CCImage& image() {
    // The vector holds pointers, so a reference returned earlier stays valid after later
    // push_backs.
    images_.push_back(new CCImage);
    return *images_.back();
  }
  bool decode(CCImage& target, const Bytes& bytes, ImageFormat format = kImageFormatUndetermined) {
    return target.decode(bytes.data(), uint32_t(bytes.size()), format);
  }
  static void expectEmpty(const CCImage& image, const std::string& what) {
    EXPECT_EQ(image.getData(), nullptr) << what;
    EXPECT_EQ(image.width(), 0) << what;
    EXPECT_EQ(image.height(), 0) << what;
  }
  int pngErrors() {
    int count = 0;
    for (const std::string& line : host().output) count += line == kPngError;
    return count;
  }

 private:
  std::vector<CCImage*> images_;
};

// Only size, file colour space and pixels are set; the rest of JpegSpec keeps its defaults.
Bytes rgbJpeg(uint32_t width, uint32_t height, int fileSpace, const Bytes& pixels) {
  JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.fileSpace = fileSpace;
  spec.pixels = pixels;
  return jpeg(spec);
}

// 32 x 16: the left half one colour, the right half another.
Bytes twoColours() {
  Bytes pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const Bytes colour = x < 16 ? Bytes{200, 100, 50} : Bytes{40, 90, 220};
      pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
  return pixels;
}

// Three pixels of palette entries 0, 1 and 2 with alphas 128, 255 and 0. Decoded: (255, 128, 0) at
// alpha 128 premultiplies to (128, 64, 0, 128), and the clear pixel becomes all zero, so the image
// is not opaque.
Bytes palettePng() {
  PngSpec spec;
  spec.width = 3;
  spec.colorType = PNG_COLOR_TYPE_PALETTE;
  spec.palette = {255, 128, 0, 10, 20, 30, 200, 100, 50};
  spec.transparency = {128, 255, 0};
  spec.pixels = {0, 1, 2};
  return png(spec);
}

// 2 x 2 RGB; bigEndian switches the file between MM and II byte order.
Bytes rgbTiff(bool bigEndian = false) {
  TiffSpec spec;
  spec.width = spec.height = 2;
  spec.bigEndian = bigEndian;
  spec.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
  return tiff(spec);
}

// Worked rows: the 4-bit palette byte 0x10 holds indices 1 then 0, giving (4, 5, 6) and (1, 2, 3).
// In 16-bit RGB the high bytes 0xFF, 0x80 and 0x01 are kept. The 1-bit gray 0xB0 = 10110000 gives
// white, black, white, white and then black. Gray 200 at alpha 128 gives 200 * 129 >> 8 = 100.
TEST_F(ImageTest, PngsAreExpandedToEightBitRgbOrRgbaAndPremultiplied) {
  struct Case {
    const char* what;
    PngSpec spec;
    bool alpha;
    Pixels pixels;
  } cases[] = {
      {"palette with transparency",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, {255, 128, 0, 10, 20, 30, 200, 100, 50}, {128, 255, 0}},
       true,
       {{128, 64, 0, 128}, {10, 20, 30, 255}, {0, 0, 0, 0}}},
      {"palette without transparency",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x10}, {1, 2, 3, 4, 5, 6}, {}},
       false,
       {{4, 5, 6}, {1, 2, 3}}},
      {"16-bit RGB", {2, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFF, 0x00, 0x80, 0xFF, 0x01, 0x80, 0, 9, 0, 0, 0xFE, 1}, {}, {}},
       false,
       {{255, 128, 1}, {0, 0, 254}}},
      {"1-bit gray", {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xB0}, {}, {}},
       false,
       {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"8-bit gray with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {200, 128}, {}, {}},
       true,
       {{100, 100, 100, 128}}},
      {"RGB", {1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}, {}, {}}, false, {{1, 2, 3}}},
      {"RGBA: half, opaque and clear",
       {3, 1, PNG_COLOR_TYPE_RGBA, 8, false, {255, 128, 0, 128, 200, 100, 50, 255, 255, 255, 255, 0}, {}, {}},
       true,
       {{128, 64, 0, 128}, {200, 100, 50, 255}, {0, 0, 0, 0}}},
      {"interlaced RGB, 2 rows",
       {3, 2, PNG_COLOR_TYPE_RGB, 8, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {}, {}},
       false,
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}}},
  };
  for (const Case& c : cases) {
    CCImage& decoded = image();
    ASSERT_TRUE(decode(decoded, png(c.spec), kImageFormatPng)) << c.what;
    EXPECT_EQ(decoded.hasAlpha(), c.alpha) << c.what;
    EXPECT_TRUE(decoded.isPremultipliedAlpha()) << c.what;
    // bitsPerComponent is read after the transformations, so 1-bit and 16-bit files both report 8.
    EXPECT_EQ(decoded.bitsPerComponent(), 8) << c.what;
    EXPECT_EQ(decoded.width(), c.spec.width) << c.what;
    EXPECT_EQ(decoded.height(), c.spec.height) << c.what;
    EXPECT_EQ(pixelsOf(decoded), c.pixels) << c.what;
  }
  // Successful decodes print nothing and leave no memory file open.
  EXPECT_TRUE(host().output.empty()) << host().allOutput();
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(ImageTest, GrayAndYCbCrJpegsBecomeRgb) {
  // A gray ramp: every pixel comes back as three equal bytes close to it.
  JpegSpec gray;
  gray.width = gray.height = 8;
  gray.inputComponents = 1;
  gray.inputSpace = gray.fileSpace = JCS_GRAYSCALE;
  for (int i = 0; i < 64; ++i) gray.pixels.push_back(uint8_t(i * 4));
  CCImage& grayImage = image();
  ASSERT_TRUE(decode(grayImage, jpeg(gray), kImageFormatJpeg));
  EXPECT_FALSE(grayImage.hasAlpha());
  // decodeJpeg never sets premultiplied_.
  EXPECT_FALSE(grayImage.isPremultipliedAlpha());
  EXPECT_EQ(grayImage.bitsPerComponent(), 8);
  const Pixels grayPixels = pixelsOf(grayImage);
  ASSERT_EQ(grayPixels.size(), 64u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(grayPixels[i][0], grayPixels[i][1]) << i;
    EXPECT_EQ(grayPixels[i][0], grayPixels[i][2]) << i;
    // A tolerance of 4 on a ramp stepping by 4 allows JPEG's rounding.
    EXPECT_NEAR(grayPixels[i][0], i * 4, 4) << i;
  }

  // Colour, within the error of a JPEG of quality 95, left and right kept.
  CCImage& colour = image();
  ASSERT_TRUE(decode(colour, rgbJpeg(32, 16, JCS_YCbCr, twoColours()), kImageFormatJpeg));
  EXPECT_EQ(colour.width(), 32);
  EXPECT_EQ(colour.height(), 16);
  const Pixels pixels = pixelsOf(colour);
  // The sampled columns stay clear of the colour boundary at 15 and 16, where the blocks blur.
  for (int y : {0, 8, 15}) {
    for (int x : {0, 4, 11, 20, 27, 31}) {
      const std::vector<int> expected = x < 16 ? std::vector<int>{200, 100, 50} : std::vector<int>{40, 90, 220};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixels[y * 32 + x][c], expected[c], 6) << x << "," << y << " " << c;
    }
  }
}

// The RGB colour space is refused before decompression starts; CMYK passes that check but yields 4
// output components and is refused after jpeg_start_decompress. Both leave the image empty.
TEST_F(ImageTest, JpegsInTheRgbColourSpaceOrWithFourComponentsAreRefused) {
  JpegSpec cmyk;
  cmyk.width = cmyk.height = 8;
  cmyk.inputComponents = 4;
  cmyk.inputSpace = cmyk.fileSpace = JCS_CMYK;
  cmyk.pixels.assign(8 * 8 * 4, 100);
  CCImage& cmykImage = image();
  EXPECT_FALSE(decode(cmykImage, jpeg(cmyk), kImageFormatJpeg));
  expectEmpty(cmykImage, "CMYK");

  CCImage& rgbImage = image();
  EXPECT_FALSE(decode(rgbImage, rgbJpeg(32, 16, JCS_RGB, twoColours()), kImageFormatJpeg));
  expectEmpty(rgbImage, "RGB colour space");
}

// RGB files are expected with alpha 255 added, and RGBA samples exactly as stored, with no further
// premultiplying.
TEST_F(ImageTest, TiffsAreReadAsRgbaExactly) {
  TiffSpec rgba;
  rgba.width = rgba.height = 2;
  rgba.samples = 4;
  rgba.pixels = {100, 50, 0, 128, 1, 2, 3, 255, 0, 0, 0, 0, 60, 60, 60, 60};
  struct Case {
    const char* what;
    Bytes file;
    Pixels pixels;
  } cases[] = {
      {"RGB", rgbTiff(), {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
      {"RGB, big-endian", rgbTiff(true), {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
      {"RGBA, associated alpha", tiff(rgba), {{100, 50, 0, 128}, {1, 2, 3, 255}, {0, 0, 0, 0}, {60, 60, 60, 60}}},
  };
  for (const Case& c : cases) {
    CCImage& decoded = image();
    ASSERT_TRUE(decode(decoded, c.file, kImageFormatTiff)) << c.what;
    EXPECT_TRUE(decoded.hasAlpha()) << c.what;
    EXPECT_TRUE(decoded.isPremultipliedAlpha()) << c.what;
    EXPECT_EQ(decoded.bitsPerComponent(), 8) << c.what;
    EXPECT_EQ(pixelsOf(decoded), c.pixels) << c.what;
  }
}

// Worked cases: the 8-byte signature is too short for formatOf's PNG test and stays undetermined
// with no log, while one byte more sends it to the PNG decoder, which fails at libpng and logs
// once. "II" alone has length 2, not more than 2. "FF D8" and junk reach the JPEG decoder and fail
// quietly. A single byte is too short even for JPEG's 2.
TEST_F(ImageTest, AnUndeterminedTypeIsToldByTheFirstBytes) {
  const Bytes pngFile = palettePng();
  const Bytes signature(pngFile.begin(), pngFile.begin() + 8);
  const Bytes signaturePlusOne(pngFile.begin(), pngFile.begin() + 9);
  struct Case {
    const char* what;
    Bytes data;
    bool decoded;
    int pngErrors;  // the PNG decoder tried and logged
  } cases[] = {
      {"nothing", {}, false, 0},
      {"the PNG signature alone", signature, false, 0},
      {"the PNG signature and one byte", signaturePlusOne, false, 1},
      {"a PNG", pngFile, true, 0},
      {"II and junk", {'I', 'I', 0, 0, 0}, false, 0},
      {"II alone", {'I', 'I'}, false, 0},
      {"a TIFF (II)", rgbTiff(), true, 0},
      {"a TIFF (MM)", rgbTiff(true), true, 0},
      {"FF D8 and junk", {0xFF, 0xD8, 1, 2}, false, 0},
      {"a JPEG", rgbJpeg(32, 16, JCS_YCbCr, twoColours()), true, 0},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0},
      {"one byte", {0xFF}, false, 0},
  };
  for (const Case& c : cases) {
    host().output.clear();
    CCImage& decoded = image();
    EXPECT_EQ(decode(decoded, c.data), c.decoded) << c.what;
    EXPECT_EQ(pngErrors(), c.pngErrors) << c.what;
    if (!c.decoded) expectEmpty(decoded, c.what);
  }
  // Null data and zero length are refused by decode's first check, whatever the format.
  EXPECT_FALSE(image().decode(nullptr, 10, kImageFormatUndetermined));
  EXPECT_FALSE(image().decode(pngFile.data(), 0, kImageFormatPng));
}

TEST_F(ImageTest, RawPixelsAreCopiedWhenTheDataHoldsThem) {
  const Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8};
  CCImage& decoded = image();
  ASSERT_TRUE(decoded.decode(raw.data(), uint32_t(raw.size()), kImageFormatRawRgba, 2, 1, 8));
  EXPECT_TRUE(decoded.hasAlpha());
  // Raw bytes are kept as given, never premultiplied.
  EXPECT_FALSE(decoded.isPremultipliedAlpha());
  EXPECT_EQ(pixelsOf(decoded), (Pixels{{1, 2, 3, 4}, {5, 6, 7, 8}}));
  CCImage& tooShort = image();
  // A 2 x 1 image needs 8 bytes, so 7 fails and leaves the image empty.
  EXPECT_FALSE(tooShort.decode(raw.data(), 7, kImageFormatRawRgba, 2, 1, 8));
  expectEmpty(tooShort, "short");
  EXPECT_FALSE(tooShort.decode(raw.data(), 8, kImageFormatRawRgba, 0, 1, 8));
  EXPECT_FALSE(tooShort.decode(raw.data(), 8, kImageFormatRawRgba, -2, -1, 8));
}

// Whether what is drawn of an image covers what lies below it.
TEST_F(ImageTest, AnImageIsOpaqueWithoutAlphaOrWithEveryAlphaAt255) {
  const auto rgbaPng = [](Bytes alphas) {
    PngSpec spec;
    spec.width = uint32_t(alphas.size());
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (unsigned char alpha : alphas) spec.pixels.insert(spec.pixels.end(), {90, 60, 30, alpha});
    return png(spec);
  };
  const auto rgbaTiff = [](unsigned char alpha) {
    TiffSpec spec;
    spec.width = 2;
    spec.samples = 4;
    spec.pixels = {10, 20, 30, 255, 40, 50, 60, alpha};
    return tiff(spec);
  };
  const struct {
    const char* what;
    Bytes file;
    bool opaque;
  } cases[] = {
      {"an RGB PNG", png(PngSpec{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6}, {}, {}}), true},
      {"an RGBA PNG all at 255", rgbaPng({255, 255, 255}), true},
      {"an RGBA PNG with one at 254", rgbaPng({255, 254, 255}), false},
      {"a palette PNG with transparency", palettePng(), false},
      {"a JPEG", rgbJpeg(32, 16, 3, twoColours()), true},
      {"a TIFF all at 255", rgbaTiff(255), true},
      {"a TIFF with a clear pixel", rgbaTiff(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCImage& decoded = image();
    ASSERT_TRUE(decoded.decode(c.file.data(), uint32_t(c.file.size()), kImageFormatUndetermined));
    EXPECT_EQ(decoded.isOpaque(), c.opaque);
  }
  // The second pixel's alpha of 8 makes noteOpaque report not opaque.
  const Bytes raw = {1, 2, 3, 255, 5, 6, 7, 8};
  CCImage& translucent = image();
  ASSERT_TRUE(translucent.decode(raw.data(), uint32_t(raw.size()), kImageFormatRawRgba, 2, 1, 8));
  EXPECT_FALSE(translucent.isOpaque());
}

// ---- bad input ----

uint32_t readLE32(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// The little-endian TIFF with the one-value (SHORT or LONG) tag set.
Bytes withTiffTag(Bytes bytes, uint16_t tag, uint32_t value) {
  // Assumes little-endian TIFF: the directory offset sits at byte 4, and then comes a 2-byte entry
  // count.
  const size_t directory = readLE32(bytes, 4);
  const size_t count = size_t(bytes[directory]) | size_t(bytes[directory + 1]) << 8;
  for (size_t i = 0; i < count; ++i) {
    // Each 12-byte entry holds the tag at 0, the type at 2 (3 for SHORT) and a single value at 8.
    const size_t entry = directory + 2 + 12 * i;
    if ((size_t(bytes[entry]) | size_t(bytes[entry + 1]) << 8) != tag) continue;
    const bool isShort = bytes[entry + 2] == 3;
    // Patches every entry carrying the tag; a SHORT gets only the low 2 bytes.
    for (size_t b = 0; b < (isShort ? 2u : 4u); ++b) bytes[entry + 8 + b] = uint8_t(value >> (8 * b));
  }
  return bytes;
}

Bytes cut(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + long(length)); }

Bytes flipped(Bytes bytes, size_t from, size_t count) {
  // XOR with 0x5A changes every byte in the range; the range is clipped to the data's size.
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
  return bytes;
}

// The JPEG with its first Huffman table's code counts broken.
Bytes badHuffmanTable(Bytes bytes) {
  for (size_t i = 0; i + 5 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC4) {
      // After the FF C4 marker come 2 length bytes and a class byte, then the 16 code counts at i
      // + 5 to i + 20; setting all of them to 0xFF makes the table impossible.
      for (size_t b = i + 5; b < i + 21; ++b) bytes[b] = 0xFF;
      break;
    }
  }
  return bytes;
}

// Each broken file must fail, leave the image empty and print nothing to stderr. The only host
// lines allowed are the PNG error line (when libpng itself failed) and size-limit lines. The wide
// 1-bit PNG is refused from its header by ccImageSizeUsable, before any libpng error, so it logs a
// limit line but no PNG error.
TEST_F(ImageTest, BrokenFilesFailWithoutPixelsOrLibraryOutput) {
  const Bytes pngFile = palettePng();
  PngSpec wide;
  wide.width = 70000;
  wide.colorType = PNG_COLOR_TYPE_GRAY;
  wide.bitDepth = 1;
  wide.pixels.assign(70000 / 8, 0xAA);
  const Bytes jpegFile = rgbJpeg(32, 16, JCS_YCbCr, twoColours());
  TiffSpec big;
  big.width = big.height = 64;
  big.pixels.assign(64 * 64 * 3, 7);
  const Bytes bigTiff = tiff(big);
  const Bytes tiffFile = rgbTiff();
  constexpr uint16_t kStripOffsets = 273;
  constexpr uint16_t kImageWidth = 256;
  constexpr uint16_t kBitsPerSample = 258;
  struct Case {
    const char* what;
    Bytes data;
    int pngErrors;
    int limitLines = 0;  // refused from the header, as larger than the game can use
  } cases[] = {
      {"PNG cut in half", cut(pngFile, pngFile.size() / 2), 1},
      // The 12-byte end chunk is never read: the cut lands in the image data's check sum.
      {"PNG cut in its last image data", cut(pngFile, pngFile.size() - 13), 1},
      {"PNG with a broken header chunk", flipped(pngFile, 16, 4), 1},
      {"PNG with broken image data", flipped(pngFile, pngFile.size() - 20, 4), 1},
      {"PNG 70000 wide", png(wide), 0, 1},
      {"JPEG cut in half", cut(jpegFile, jpegFile.size() / 2), 0},
      {"JPEG without its end marker", cut(jpegFile, jpegFile.size() - 2), 0},
      {"JPEG cut after its start", cut(jpegFile, 4), 0},
      {"JPEG with a broken Huffman table", badHuffmanTable(jpegFile), 0},
      {"TIFF cut in half", cut(tiffFile, tiffFile.size() / 2), 0},
      {"TIFF with its directory out of the data", flipped(tiffFile, 4, 4), 0},
      {"TIFF strip cut by the end of the data", withTiffTag(bigTiff, kStripOffsets, uint32_t(bigTiff.size() - 100)), 0},
      {"TIFF strip past the end", withTiffTag(tiffFile, kStripOffsets, 0xFFFFFF00u), 0},
      {"TIFF 70000 wide", withTiffTag(tiffFile, kImageWidth, 70000), 0, 1},
      {"TIFF of 5 bits a sample", withTiffTag(tiffFile, kBitsPerSample, 5), 0},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    host().output.clear();
    CCImage& decoded = image();
    EXPECT_FALSE(decode(decoded, c.data)) << c.what;
    expectEmpty(decoded, c.what);
    EXPECT_EQ(pngErrors(), c.pngErrors) << c.what;
    // All output must be accounted for by the two expected kinds of line.
    EXPECT_EQ(host().output.size(), size_t(c.pngErrors + c.limitLines)) << c.what << ": " << host().allOutput();
  }
  // libjpeg and libpng messages are silenced by the decoders' own handlers, so stderr must stay
  // empty.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(ImageTest, ADecodeReplacesWhatTheImageHeldAndAFailureLeavesItEmpty) {
  CCImage& decoded = image();
  ASSERT_TRUE(decode(decoded, palettePng()));
  ASSERT_TRUE(decode(decoded, rgbTiff()));
  // Width 2 is the TIFF's, not the palette PNG's 3: the second decode replaced the first.
  EXPECT_EQ(decoded.width(), 2);
  EXPECT_FALSE(decode(decoded, cut(palettePng(), 30)));
  expectEmpty(decoded, "after a failure");
  // clear also resets the flags, not just the pixels.
  EXPECT_FALSE(decoded.hasAlpha());
  EXPECT_FALSE(decoded.isPremultipliedAlpha());
}

TEST_F(ImageTest, FortyDecodesInARowHoldNoMemoryFile) {
  const Bytes good = palettePng();
  const Bytes bad = cut(good, good.size() - 13);
  const Bytes notPng = flipped(good, 0, 1);
  for (int i = 0; i < 40; ++i) {
    CCImage& decoded = image();
    // Cycles good, truncated and not-PNG (first byte flipped, failing the signature); every path
    // must close its memory file.
    const int kind = i % 3;
    EXPECT_EQ(decode(decoded, kind == 0 ? good : kind == 1 ? bad : notPng, kImageFormatPng), kind == 0) << i;
  }
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(ImageTest, AHostWithoutFreeFilesFailsThePngDecode) {
  // Every handle taken: the memory file cannot be opened.
  for (int i = 0; i < 32; ++i) host().openFiles[1000 + i] = qkfake::OpenFile{};
  CCImage& decoded = image();
  // With no free handle, qvoFileOpenFromMemory gives no file and decodePng returns false before
  // libpng is involved.
  EXPECT_FALSE(decode(decoded, palettePng()));
  expectEmpty(decoded, "no handle");
  // The fake entries are removed before the fixture's teardown.
  host().openFiles.clear();
}

}  // namespace
