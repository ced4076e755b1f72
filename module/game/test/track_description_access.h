// What tests read of TrackDescription beyond its public face.
#pragma once

#include "module/game/world/track/track_description.h"

struct TrackDescriptionTestAccess {
  // The FileName of every Library of the library files, in order: the
  // sprite-sheet libraries the track's images are looked up in.
  static const std::vector<std::string>& sheetLibraries(const TrackDescription& self) { return self.sheetLibraries_; }
  static size_t buildingDefinitionCount(const TrackDescription& self) { return self.buildingDefinitions_.size(); }
  // One Buildings element per set file read, one Objects element per
  // library file read, in reading order (empty handles where missing).
  static const std::vector<pugi::xml_node>& buildingNodes(const TrackDescription& self) { return self.buildingNodes_; }
  static const std::vector<pugi::xml_node>& objectNodes(const TrackDescription& self) { return self.objectNodes_; }
  // The level objects the children of objectNodes define, in order, the
  // skipped names left out.
  static const std::vector<LevelObject*>& objectDefinitions(const TrackDescription& self) {
    return self.objectDefinitions_;
  }
  static const LevelObjectMap& objectsByName(const TrackDescription& self) { return self.objectsByName_; }
  // A later definition of a name replaces the earlier one here; the
  // description still owns and deletes both.
  static const std::map<std::string, Building*>& buildingsByName(const TrackDescription& self) {
    return self.buildingsByName_;
  }
};
