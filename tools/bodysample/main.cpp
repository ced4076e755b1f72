// bodysample: writes the sample body and its skin images.
//
//   bodysample FOLDER
//
// The folder must exist. The output is the same byte for byte on every run.
#include <iostream>
#include <string>

#include "tools/bodysample/sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bodysample FOLDER\n";
    return 2;
  }
  std::string error;
  if (!bodysample::writeSampleData(argv[1], &error)) {
    std::cerr << "bodysample: " << error << "\n";
    return 1;
  }
  return 0;
}
