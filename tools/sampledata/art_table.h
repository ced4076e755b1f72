// The menu, run and shop art of the sample data set: every sheet with its
// frames and every loose picture the game names, each drawn as what it is.
#pragma once

#include <string>

#include "tools/sampledata/picture_files.h"
#include "tools/sampledata/sample_file.h"

namespace sampledata {

SampleFiles menuAndRunArt(const ArtOptions& options);
// The pictures the catalogue files in `xmlFolder` name: each location's
// and track's, each shop item's shop and track picture.
SampleFiles catalogueArt(const std::string& xmlFolder, const ArtOptions& options);

}  // namespace sampledata
