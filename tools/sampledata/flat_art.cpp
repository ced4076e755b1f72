#include "tools/sampledata/flat_art.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/bodysample/png_writer.h"

namespace sampledata {
namespace {

// 3 x 5 letters, rows from the top; characters not listed draw nothing.
struct Letter {
  char c;
  const char* rows;
};
constexpr Letter kLetters[] = {
    {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"}, {'D', "110101101101110"},
    {'E', "111100110100111"}, {'F', "111100110100100"}, {'G', "011100101101011"}, {'H', "101101111101101"},
    {'I', "111010010010111"}, {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
    {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "010101101101010"}, {'P', "110101110100100"},
    {'Q', "010101101110011"}, {'R', "110101110101101"}, {'S', "011100010001110"}, {'T', "111010010010010"},
    {'U', "101101101101111"}, {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
    {'Y', "101101010010010"}, {'Z', "111001010100111"}, {'0', "111101101101111"}, {'1', "010110010010111"},
    {'2', "110001010100111"}, {'3', "110001010001110"}, {'4', "101101111001001"}, {'5', "111100110001110"},
    {'6', "011100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
    {'_', "000000000000111"}, {'.', "000000000000010"}, {'-', "000000111000000"}, {'+', "000010111010000"},
};

// Lower case folds to upper; characters with no entry return null and draw nothing.
const char* rowsOf(char c) {
  const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  for (const Letter& letter : kLetters)
    if (letter.c == upper) return letter.rows;
  return nullptr;
}

// Integer halving of each channel, alpha kept.
Rgba darker(Rgba c) { return {uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), c.a}; }

// Lightness weighs r, g and b as 3:6:1, up to 2550. (200, 200, 200) scores 2000, above 1280, and
// gets black ink.
Rgba contrasting(Rgba c) {
  const int light = c.r * 3 + c.g * 6 + c.b;
  return light > 1280 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

}  // namespace

// Each byte is xored in and then multiplied, so every character changes the result.
Rgba colourOf(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  // Mid-range channels: neither black nor white, so borders and letters show.
  return {uint8_t(48 + (hash & 0x9F)), uint8_t(48 + (hash >> 8 & 0x9F)), uint8_t(48 + (hash >> 16 & 0x9F)), 255};
}

// The byte count is computed in size_t, then every pixel is set to `colour`.
Canvas::Canvas(int w, int h, Rgba colour) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4) {
  fill(0, 0, w, h, colour);
}

// Clipped to the canvas; a zero or negative size writes nothing.
void Canvas::fill(int x, int y, int w, int h, Rgba c) {
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
    for (int col = std::max(x, 0); col < std::min(x + w, width); ++col) {
      uint8_t* p = &rgba[(size_t(row) * size_t(width) + size_t(col)) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
}

void Canvas::drawFlat(int x, int y, int w, int h, Rgba colour, const std::string& label) {
  fill(x, y, w, h, colour);
  // The border is drawn only when the rectangle has an interior, at least 3 pixels each way.
  if (w < 3 || h < 3) return;
  const Rgba edge = darker(colour);
  fill(x, y, w, 1, edge);
  fill(x, y + h - 1, w, 1, edge);
  fill(x, y, 1, h, edge);
  fill(x + w - 1, y, 1, h, edge);
  // The name in lines of as many letters as fit, from the top left.
  const Rgba ink = contrasting(colour);
  const int perLine = (w - 4) / 4;
  // A letter needs a width of at least 8 and a height of 9.
  if (perLine <= 0 || h < 9) return;
  for (size_t i = 0; i < label.size(); ++i) {
    const int line = int(i) / perLine;
    const int top = y + 2 + line * 6;
    // Stops at the first line whose letters would reach the bottom two pixels.
    if (top + 5 > y + h - 2) break;
    const int left = x + 2 + int(i) % perLine * 4;
    if (const char* rows = rowsOf(label[i]))
      for (int bit = 0; bit < 15; ++bit)
        if (rows[bit] == '1') fill(left + bit % 3, top + bit / 3, 1, 1, ink);
  }
}

std::string pngOf(const Canvas& canvas) {
  const std::vector<uint8_t> png = bodysample::encodePng(canvas.width, canvas.height, canvas.rgba);
  return std::string(png.begin(), png.end());
}

std::string jpegOf(const Canvas& canvas) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // A tool that cannot encode its own flat pictures has nothing to go on with.
  errors.error_exit = [](j_common_ptr common) {
    (*common->err->output_message)(common);
    std::abort();
  };
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the output buffer with malloc, so it is freed with std::free after its
  // bytes are copied.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(canvas.width);
  info.image_height = JDIMENSION(canvas.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Each RGBA row is repacked as RGB, dropping alpha.
  std::vector<uint8_t> row(size_t(canvas.width) * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = &canvas.rgba[size_t(info.next_scanline) * size_t(canvas.width) * 4];
    for (int x = 0; x < canvas.width; ++x)
      std::copy(from + x * 4, from + x * 4 + 3, row.begin() + x * 3);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// The canvas starts in the same colour that drawFlat then repaints with its border and name.
std::string flatPng(int width, int height, const std::string& label, Rgba colour) {
  Canvas canvas(width, height, colour);
  canvas.drawFlat(0, 0, width, height, colour, label);
  return pngOf(canvas);
}

std::string flatJpeg(int width, int height, const std::string& label) {
  Canvas canvas(width, height, colourOf(label));
  canvas.drawFlat(0, 0, width, height, colourOf(label), label);
  return jpegOf(canvas);
}

// Each frame advances x by its width plus one. A frame that would pass the limit starts a new row
// below the tallest one so far, unless it is first in its row, so one wider than the limit sits
// alone. Frames of 8 and 8 go to x 0 and 9 on an 18 x 8 sheet.
SampleFiles sheetFiles(const std::string& bundle, const std::string& sheet, const std::vector<FrameSpec>& frames) {
  // Rows up to 2048 pixels wide, one pixel apart so no frame samples another.
  constexpr int kRowLimit = 2048;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = 0, y = 0, rowHeight = 0, width = 1;
  for (const FrameSpec& frame : frames) {
    if (x > 0 && x + frame.width > kRowLimit) {
      x = 0;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += frame.width + 1;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, frame.height);
  }
  // With no frames the sheet is 1 x 1.
  const int height = std::max(1, y + rowHeight);
  Canvas canvas(width, height, {0, 0, 0, 0});
  const size_t slash = sheet.rfind('/');
  // The plist names the image without its folder.
  const std::string leaf = slash == std::string::npos ? sheet : sheet.substr(slash + 1);
  std::string entries;
  auto real = [](const char* key, int value) {
    return "<key>" + std::string(key) + "</key><real>" + std::to_string(value) + "</real>";
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const FrameSpec& f = frames[i];
    canvas.drawFlat(places[i].x, places[i].y, f.width, f.height, colourOf(f.name), f.name);
    // One entry per frame in the given order, with zero offsets and the original size equal to the
    // size.
    entries += "  <key>" + f.name + "</key><dict>" + real("x", places[i].x) + real("y", places[i].y) +
               real("width", f.width) + real("height", f.height) + real("offsetX", 0) + real("offsetY", 0) +
               real("originalWidth", f.width) + real("originalHeight", f.height) + "</dict>\n";
  }
  const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                            "<key>frames</key><dict>\n" + entries +
                            "</dict>\n<key>metadata</key><dict><key>format</key><integer>0</integer>"
                            "<key>textureFileName</key><string>" + leaf + ".png</string></dict>\n</dict>\n</plist>\n";
  // The plist comes first, then the PNG, both in `bundle`.
  return {{bundle, sheet + ".plist", plist}, {bundle, sheet + ".png", pngOf(canvas)}};
}

}  // namespace sampledata
