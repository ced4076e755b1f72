/*
 * Reads the manifest one line at a time into its three lists, adding to whatever the Manifest
 * already holds. Blank lines and lines starting with '#' are skipped; every other line must be a
 * kind and exactly one name, and a frame joins the last sheet read.
 */
#include "tools/sampledata/manifest.h"

#include <fstream>
#include <sstream>

namespace sampledata {

bool readManifest(const std::string& path, Manifest* manifest, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, name, extra;
    words >> kind >> name;
    // A missing name or any third word fails the line.
    const bool wellFormed = !name.empty() && !(words >> extra);
    if (wellFormed && kind == "file") {
      manifest->files.push_back(name);
    } else if (wellFormed && kind == "sheet") {
      manifest->sheets.push_back({name, {}});
    } else if (wellFormed && kind == "frame" && !manifest->sheets.empty()) {
      manifest->sheets.back().frames.push_back(name);
    } else if (wellFormed && kind == "key") {
      manifest->keys.push_back(name);
    } else {
      *error = path + ":" + std::to_string(number) + ": " + line;
      return false;
    }
  }
  return true;
}

}  // namespace sampledata
