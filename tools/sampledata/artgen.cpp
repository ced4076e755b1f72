// artgen: draws the sample data's pictures, sheets and bitmap fonts.
//
//   artgen STAGE
//
// Files go to STAGE/<archive folder>/ and STAGE/loose/; the same bytes on
// every run.
#include "tools/sampledata/art_table.h"
#include "tools/sampledata/level_files.h"

namespace {

sampledata::SampleFiles allArt() {
  sampledata::SampleFiles files = sampledata::menuAndRunArt();
  for (auto* more : {sampledata::levelArt, +[] { return sampledata::catalogueArt(QVO_SAMPLEDATA_XML); }}) {
    sampledata::SampleFiles part = more();
    files.insert(files.end(), part.begin(), part.end());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) { return sampledata::generatorMain(argc, argv, "artgen", allArt); }
