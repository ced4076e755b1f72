// Image files made at test time with the libraries' encoders, in memory.
#pragma once

#include <cstdint>
#include <vector>

namespace test_images {

using Bytes = std::vector<unsigned char>;

struct PngSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  Bytes pixels;             // packed rows as libpng takes them (16-bit samples big-endian)
  Bytes palette;            // R, G, B triples
  Bytes transparency;       // tRNS alpha per palette entry
};
Bytes png(const PngSpec& spec);

struct JpegSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  int inputComponents = 3;
  int inputSpace = 2;  // J_COLOR_SPACE of the pixels
  int fileSpace = 3;   // J_COLOR_SPACE written to the file
  int quality = 95;
  Bytes pixels;
};
Bytes jpeg(const JpegSpec& spec);

struct TiffSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t samples = 3;        // 3 RGB, 4 RGB and alpha
  bool associatedAlpha = true;  // for 4 samples
  bool bigEndian = false;       // "MM" in place of "II"
  Bytes pixels;
};
Bytes tiff(const TiffSpec& spec);

}  // namespace test_images
