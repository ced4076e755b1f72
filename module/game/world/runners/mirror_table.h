// Right-facing pictures the game draws as their left-facing counterparts,
// flipped left-right, so that only one of each pair is shipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct MirrorTable {
  // A name of `drawn` is drawn from the picture of `used` at its index.
  std::vector<std::string> drawn;
  std::vector<std::string> used;
};

const MirrorTable& mirrorTable();
// Fills the table when it is empty (the track world does, when made).
void buildMirrorTable();
// (true, the counterpart) for a drawn name of the table, its first match;
// (false, the name) for any other.
std::pair<bool, std::string> lookupMirror(const std::string& name);
