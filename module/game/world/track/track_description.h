// A track as its files describe it: the track file, the set files it names
// (building definitions) and the library files those name (sprite-sheet
// libraries, level object definitions). Read whole once, when the run's
// world is made; the world keeps it, and its lists, for its whole life.
//
// Every file is a temporary document of the XML document cache. A file
// that cannot be read or parsed contributes nothing; the others are still
// read. Its level objects live in the objects' registry; the description
// deletes the ones made while it was read when it goes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/buildings/layer_placement.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/track/music_entry.h"

namespace scene2d {
class CCNode;
}

class TrackDescription {
 public:
  // The layers' nodes join `worldLayer`, when given.
  TrackDescription(std::string path, scene2d::CCNode* worldLayer);
  ~TrackDescription();
  TrackDescription(const TrackDescription&) = delete;
  TrackDescription& operator=(const TrackDescription&) = delete;

  // Whether a library object of this name is left out: Dust always, Paper
  // below high graphics detail, Birds at low detail.
  static bool isSkippedObject(std::string_view name);
  // Whether a layer of this Type is left out: detail layers (2) on a
  // low-end device or below high graphics detail.
  static bool isSkippedLayer(int32_t type);

  int32_t coins() const { return coins_; }
  const std::vector<std::unique_ptr<ParticipantDescriptor>>& participants() const { return participants_; }
  const std::vector<MusicEntry>& music() const { return music_; }
  const std::vector<std::unique_ptr<Layer>>& layers() const { return layers_; }
  const std::string& path() const { return path_; }

  const pugi::xml_node& document() const { return document_; }

 private:
  friend struct TrackDescriptionTestAccess;
  pugi::xml_node root() const { return document_.child("Root"); }
  std::vector<std::string> setFileNames() const;
  std::vector<std::string> readSetFiles(const std::vector<std::string>& setFiles);
  void readLibraryFiles(const std::vector<std::string>& libraryFiles);
  void readLevelObjects();
  void readBuildings();
  void readParticipants();
  void readMusic();
  void readLayers(scene2d::CCNode* worldLayer);
  std::vector<std::unique_ptr<LayerPlacement>> readPlacements(const pugi::xml_node& layer);

  pugi::xml_node document_;
  std::vector<pugi::xml_node> buildingNodes_;
  std::vector<pugi::xml_node> objectNodes_;
  int32_t coins_ = 0;
  std::vector<std::unique_ptr<ParticipantDescriptor>> participants_;
  std::string path_;
  std::vector<LevelObject*> objectDefinitions_;
  // Every level object made while the description was read: definitions,
  // the buildings' instances and their sub-objects.
  std::vector<LevelObject*> ownObjects_;
  std::vector<MusicEntry> music_;
  std::vector<std::unique_ptr<Layer>> layers_;
  LevelObjectMap objectsByName_;
  std::map<std::string, Building*> buildingsByName_;
  // Every definition read, replaced ones included.
  std::vector<std::unique_ptr<Building>> buildingDefinitions_;
  std::vector<std::string> sheetLibraries_;
};
