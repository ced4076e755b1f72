// The manifest of the sample world (manifest.txt): the files, sheets with
// their frames and text keys the game names.
#pragma once

#include <string>
#include <vector>

namespace sampledata {

struct ManifestSheet {
  std::string name;
  std::vector<std::string> frames;
};

struct Manifest {
  std::vector<std::string> files;
  std::vector<ManifestSheet> sheets;
  std::vector<std::string> keys;
};

// False with the line that is wrong, or why the file cannot be read.
bool readManifest(const std::string& path, Manifest* manifest, std::string* error);

}  // namespace sampledata
