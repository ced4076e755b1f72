// One listed player profile.
#pragma once

#include <string>

struct ProfileEntry {
  std::string name;  // as the player typed it
  // The record file's number: "./Saves/" + file + ".dat".
  std::string file;

  bool operator==(const ProfileEntry&) const = default;
};
