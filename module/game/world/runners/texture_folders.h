// The folders the running track's pictures are looked up in, in order:
// the data folder itself first, then one folder per sheet library of the
// track.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& textureFolders();
// The empty prefix, then for each library file the textures folder + its
// name up to the first "." + "/"; each library folder is logged.
void setTextureFolders(const std::vector<std::string>& libraryFiles);
