// artgen: draws the sample data's pictures, sheets and bitmap fonts.
//
//   artgen [--labels] STAGE
//
// Files go to STAGE/<archive folder>/ and STAGE/loose/; the same bytes on
// every run. --labels writes each picture's name in its corner, to tell
// the pictures apart on the screen while debugging the data.
#include <cstring>

#include "tools/sampledata/art_table.h"
#include "tools/sampledata/level_files.h"

namespace {

sampledata::ArtOptions g_options;

sampledata::SampleFiles allArt() {
  sampledata::SampleFiles files = sampledata::menuAndRunArt(g_options);
  for (sampledata::SampleFiles part :
       {sampledata::levelArt(g_options), sampledata::catalogueArt(QVO_SAMPLEDATA_XML, g_options)})
    files.insert(files.end(), part.begin(), part.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr char kUsage[] = "[--labels] STAGE";
  if (argc > 1 && std::strcmp(argv[1], "--labels") == 0) {
    g_options.labels = true;
    argv[1] = argv[0];
    return sampledata::generatorMain(argc - 1, argv + 1, "artgen", allArt, kUsage);
  }
  return sampledata::generatorMain(argc, argv, "artgen", allArt, kUsage);
}
