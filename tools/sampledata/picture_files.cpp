/*
 * Turns Drawings into file bytes. drawPicture runs a drawing on a transparent Canvas and adds the
 * label when asked; pngOf encodes a canvas through bodysample's PNG writer and jpegOf through
 * libjpeg into memory. sheetFiles packs frames into rows, draws each one on its own canvas before
 * placing it on the sheet, and returns the plist and the PNG together.
 */
#include "tools/sampledata/picture_files.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/bodysample/png_writer.h"

namespace sampledata {

std::string pngOf(const Canvas& canvas) {
  const std::vector<uint8_t> png = bodysample::encodePng(canvas.width(), canvas.height(), canvas.rgba());
  return std::string(png.begin(), png.end());
}

// Takes the RGB of each pixel and drops its alpha, one scanline at a time through row.
std::string jpegOf(const Canvas& canvas, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // A tool that cannot encode its own pictures has nothing to go on with.
  errors.error_exit = [](j_common_ptr common) {
    (*common->err->output_message)(common);
    std::abort();
  };
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer and sets size; the bytes are copied out before the
  // compressor is destroyed and the buffer freed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(canvas.width());
  info.image_height = JDIMENSION(canvas.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(canvas.width()) * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = &canvas.rgba()[size_t(info.next_scanline) * size_t(canvas.width()) * 4];
    for (int x = 0; x < canvas.width(); ++x) std::copy(from + x * 4, from + x * 4 + 3, row.begin() + x * 3);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

Canvas drawPicture(int width, int height, const Drawing& drawing, const std::string& name, const ArtOptions& options) {
  Canvas canvas(width, height, {0, 0, 0, 0});
  drawing(canvas, {0, 0, float(width), float(height)});
  // The label is written after the drawing, so it lies on top.
  if (options.labels) canvas.label(0, 0, width, height, name);
  return canvas;
}

std::string picturePng(int width, int height, const Drawing& drawing, const std::string& name,
                       const ArtOptions& options) {
  return pngOf(drawPicture(width, height, drawing, name, options));
}

std::string pictureJpeg(int width, int height, const Drawing& drawing, const std::string& name,
                        const ArtOptions& options, int quality) {
  // Opaque black goes under the picture, so its transparent parts come out black.
  Canvas canvas(width, height, {0, 0, 0, 255});
  canvas.place(drawPicture(width, height, drawing, name, options), 0, 0);
  return jpegOf(canvas, quality);
}

SampleFiles sheetFiles(const std::string& bundle, const std::string& sheet, const std::vector<FrameSpec>& frames,
                       const ArtOptions& options) {
  // Rows up to 2048 pixels wide, one pixel apart so no frame samples another.
  constexpr int kRowLimit = 2048;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  // width starts at 1 and height is kept at least 1, so an empty frame list still makes a 1 × 1
  // sheet.
  int x = 0, y = 0, rowHeight = 0, width = 1;
  for (const FrameSpec& frame : frames) {
    // A frame starts a new row when it would pass the limit and the row already holds a frame, so
    // a frame wider than 2048 sits alone in its row. For widths 1200 then 900: the first goes at x
    // 0 and x becomes 1201; 1201 + 900 passes 2048, so the second goes to x 0, one pixel below the
    // first row.
    if (x > 0 && x + frame.width > kRowLimit) {
      x = 0;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += frame.width + 1;
    // x already counts the one-pixel gap, so the sheet's width includes a trailing gap column.
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, frame.height);
  }
  const int height = std::max(1, y + rowHeight);
  Canvas canvas(width, height, {0, 0, 0, 0});
  const size_t slash = sheet.rfind('/');
  // textureFileName carries only the leaf name, since the PNG is written beside the plist.
  const std::string leaf = slash == std::string::npos ? sheet : sheet.substr(slash + 1);
  std::string entries;
  auto real = [](const char* key, int value) {
    return "<key>" + std::string(key) + "</key><real>" + std::to_string(value) + "</real>";
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const FrameSpec& f = frames[i];
    // Each frame drawn alone, so that nothing it draws reaches a neighbour.
    canvas.place(drawPicture(f.width, f.height, f.drawing, f.name, options), places[i].x, places[i].y);
    // Offsets of 0 and an original size equal to the frame's size: frames are stored untrimmed.
    entries += "  <key>" + f.name + "</key><dict>" + real("x", places[i].x) + real("y", places[i].y) +
               real("width", f.width) + real("height", f.height) + real("offsetX", 0) + real("offsetY", 0) +
               real("originalWidth", f.width) + real("originalHeight", f.height) + "</dict>\n";
  }
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>frames</key><dict>\n" +
      entries +
      "</dict>\n<key>metadata</key><dict><key>format</key><integer>0</integer>"
      "<key>textureFileName</key><string>" +
      leaf + ".png</string></dict>\n</dict>\n</plist>\n";
  return {{bundle, sheet + ".plist", plist}, {bundle, sheet + ".png", pngOf(canvas)}};
}

}  // namespace sampledata
