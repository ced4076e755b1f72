// The sample moves library: "Moves_new.xml" with the moves Run, Jump, Fall
// and Land (ID 0), the trick Flip (ID 1, loaded only where the catalogue
// lists "TRICK_FLIP", entered from Run by the down key) and their frame files, one point per body node in
// node order, posed by forward kinematics from a few joint angles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bodysample/sample_skeleton.h"

namespace bodysample {

struct SampleMove {
  const char* name;
  const char* fileName;
  int frameCount;
  int id = 0;                    // not 0: a trick, loaded only with its catalogue item
  const char* itemName = "";
};
const std::vector<SampleMove>& sampleMoves();

struct SampleFile {
  std::string name;
  std::vector<uint8_t> bytes;
};
// "Moves_new.xml" first, then each move's frame file.
std::vector<SampleFile> movesSampleFiles();

// Writes the files into the folder (made when missing); false with the
// reason in `error`.
bool writeMovesSample(const std::string& folder, std::string* error);

}  // namespace bodysample
