// The sample pictures as files: PNG and JPEG pictures drawn by one drawing
// each, and format-0 sheets of frames. Byte for byte the same on every run.
#pragma once

#include <string>
#include <vector>

#include "tools/sampledata/looks.h"
#include "tools/sampledata/sample_file.h"

namespace sampledata {

struct ArtOptions {
  // Each picture's name written small in its corner, to find a picture
  // on the screen while debugging the data.
  bool labels = false;
};

std::string pngOf(const Canvas& canvas);
std::string jpegOf(const Canvas& canvas, int quality = 90);

// The drawing on a clear picture of the size; `name` is its label.
Canvas drawPicture(int width, int height, const Drawing& drawing, const std::string& name, const ArtOptions& options);
std::string picturePng(int width, int height, const Drawing& drawing, const std::string& name,
                       const ArtOptions& options);
// JPEG has no transparency: the drawing goes over black. `quality` is
// libjpeg's, 1 to 100.
std::string pictureJpeg(int width, int height, const Drawing& drawing, const std::string& name,
                        const ArtOptions& options, int quality = 90);

struct FrameSpec {
  std::string name;  // the frame's full name, "slider_2048.png"
  int width, height;
  Drawing drawing;
};

// A format-0 sheet: "<sheet>.plist" naming "<sheet>.png", the frames
// packed in rows. `sheet` may hold a folder.
SampleFiles sheetFiles(const std::string& bundle, const std::string& sheet, const std::vector<FrameSpec>& frames,
                       const ArtOptions& options);

}  // namespace sampledata
