// The level files of the sample world, made from its layout tables: per
// track the track file and its set file, per location the library file;
// and the pictures and sheets those name.
#pragma once

#include <string>
#include <vector>

#include "tools/sampledata/picture_files.h"
#include "tools/sampledata/sample_file.h"

namespace sampledata {

SampleFiles levelFiles();
SampleFiles levelArt(const ArtOptions& options);
// The music each track plays, once each, without ".mp3".
std::vector<std::string> levelMusic();
// The sounds the level's triggers play, without ".wav".
std::vector<std::string> levelSounds();

}  // namespace sampledata
