// levelgen: writes the sample world's track, set and library files.
//
//   levelgen STAGE
#include "tools/sampledata/level_files.h"

int main(int argc, char** argv) { return sampledata::generatorMain(argc, argv, "levelgen", sampledata::levelFiles); }
