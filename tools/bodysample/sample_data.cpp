/*
 * Writes the sample data set to disk: the body description, the two skin images and, for each
 * lightning sheet name, a one-frame plist and its image. writeSampleData builds each file's bytes
 * in memory, hands them to writeFile, and stops at the first file that cannot be written, leaving
 * the reason in error.
 */
#include "tools/bodysample/sample_data.h"

#include <fstream>
#include <vector>

#include "tools/bodysample/png_writer.h"
#include "tools/bodysample/sample_body.h"

namespace bodysample {
namespace {

// Success is judged after close, so a failure while flushing buffered bytes also counts; error is
// set only on failure and any existing file is truncated.
bool writeFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
  out.close();
  if (out) return true;
  *error = "cannot write " + path;
  return false;
}

// A sheet of one frame, "<name>_1.png", covering its whole 32 x 32 image.
std::string oneFrameSheet(const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>frames</key><dict>"
         "<key>" + name + "_1.png</key><dict><key>x</key><real>0</real><key>y</key><real>0</real>"
         "<key>width</key><real>32</real><key>height</key><real>32</real></dict></dict>"
         "<key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict>\n</plist>\n";
}

}  // namespace

const std::vector<std::string>& lightningSheets() {
  static const std::vector<std::string> names = {"lightning_hands", "lightning_paraliz_v2", "lightning_expl_v2"};
  return names;
}

bool writeSampleData(const std::string& folder, std::string* error) {
  const std::string body = sampleBodyXml();
  const std::vector<uint8_t> circle = discImage(50);
  const std::vector<uint8_t> rect = rectangleImage(100, 50);
  if (!writeFile(folder + "/0.xml", body.data(), body.size(), error) ||
      !writeFile(folder + "/circle.png", circle.data(), circle.size(), error) ||
      !writeFile(folder + "/rect.png", rect.data(), rect.size(), error))
    return false;
  // Every human carries a taser, whose lightning these sheets draw.
  const std::vector<uint8_t> flash = rectangleImage(32, 32);
  // One 32 x 32 flash image serves every sheet, matching the single frame each plist describes at
  // 0,0 with size 32 x 32; "lightning_hands" gives lightning_hands.plist naming
  // lightning_hands_1.png, and lightning_hands.png.
  for (const std::string& name : lightningSheets()) {
    const std::string sheet = oneFrameSheet(name);
    if (!writeFile(folder + "/" + name + ".plist", sheet.data(), sheet.size(), error) ||
        !writeFile(folder + "/" + name + ".png", flash.data(), flash.size(), error))
      return false;
  }
  return true;
}

}  // namespace bodysample
