// Right-facing pictures the game draws as their left-facing counterparts,
// flipped left-right, so that only one of each pair is shipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

class MirrorTable {
 public:
  // The table the image runners draw with, one for the process.
  static MirrorTable& shared();

  // Fills the table when it is empty.
  void build();
  // (true, the counterpart) for a drawn name of the table, its first match;
  // (false, the name) for any other.
  std::pair<bool, std::string> lookup(const std::string& name) const;

 private:
  friend struct MirrorTableTestAccess;
  // A name of `drawn_` is drawn from the picture of `used_` at its index.
  std::vector<std::string> drawn_;
  std::vector<std::string> used_;
};

// Builds the shared table (the track world does, when made).
void buildMirrorTable();
// The shared table's lookup.
std::pair<bool, std::string> lookupMirror(const std::string& name);
