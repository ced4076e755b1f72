// mkmovessample: writes the sample moves library into a folder.
//
//   mkmovessample FOLDER
//
// The default build runs it and packs the folder into data/animations.dz.
#include <iostream>
#include <string>

#include "tools/bodysample/moves_sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mkmovessample FOLDER\n";
    return 2;
  }
  std::string error;
  if (!bodysample::writeMovesSample(argv[1], &error)) {
    std::cerr << "mkmovessample: " << error << "\n";
    return 1;
  }
  return 0;
}
