// What tests read of TrackDescription beyond its public face.
#pragma once

#include "module/game/world/track/track_description.h"

struct TrackDescriptionTestAccess {
  // The FileName of every Library of the library files, in order: the
  // sprite-sheet libraries the track's images are looked up in.
  static const std::vector<std::string>& sheetLibraries(const TrackDescription& self) { return self.sheetLibraries_; }
  static size_t buildingDefinitionCount(const TrackDescription& self) { return self.buildingDefinitions_.size(); }
};
