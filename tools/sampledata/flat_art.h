// Stand-in pictures: a flat colour with a darker one-pixel border and the
// picture's name written small in 3 x 5 pixel letters, so that a person
// looking at a screen sees what is where. Byte for byte the same on every
// run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/sample_file.h"

namespace sampledata {

struct Rgba {
  uint8_t r, g, b, a;
};

// A colour of its own for every name, opaque.
Rgba colourOf(const std::string& name);

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Canvas(int w, int h, Rgba fill);
  void fill(int x, int y, int w, int h, Rgba colour);
  // Draws the flat picture of `label` into the rectangle.
  void drawFlat(int x, int y, int w, int h, Rgba colour, const std::string& label);
};

std::string pngOf(const Canvas& canvas);
std::string jpegOf(const Canvas& canvas);

std::string flatPng(int width, int height, const std::string& label, Rgba colour);
inline std::string flatPng(int width, int height, const std::string& label) {
  return flatPng(width, height, label, colourOf(label));
}
std::string flatJpeg(int width, int height, const std::string& label);

struct FrameSpec {
  std::string name;  // the frame's full name, "slider_2048.png"
  int width, height;
};

// A format-0 sheet: "<sheet>.plist" naming "<sheet>.png", the frames
// packed in rows, each drawn flat with its name. `sheet` may hold a folder.
SampleFiles sheetFiles(const std::string& bundle, const std::string& sheet, const std::vector<FrameSpec>& frames);

}  // namespace sampledata
