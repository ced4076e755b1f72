/*
 * Reads a track and every file it names into lists the run's world uses. The constructor works in
 * a fixed order: the track file gives set file names, and the set files give Buildings nodes and
 * library file names. Library files then give sheet libraries and Objects nodes, after which
 * texture folders, level objects, buildings, coins, participants, music and layers are read. Later
 * steps look up what earlier ones stored: buildings find objects by name, and layer placements
 * find buildings by name. Level objects made while reading are recorded by their range in the
 * registry and destroyed with the description.
 */
#include "module/game/world/track/track_description.h"

#include "module/framework/base/cc_log.h"
#include "module/game/base/build_config.h"
#include "module/game/base/device_model.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_elements.h"
#include "module/game/world/runners/texture_folders.h"
#include "module/game/world/triggers/trigger_kinds.h"

namespace {

// The Root element of a file of the track's tree; an empty handle when the
// file could not be read.
pugi::xml_node openRoot(const std::string& path) {
  return XmlDocumentCache::instance()->getDocument(path, true).child("Root");
}

void appendFileNames(const pugi::xml_node& sets, std::vector<std::string>& files) {
  // Appends rather than replaces, so readSetFiles collects the library names of all set files in
  // one list, in file order.
  for (const pugi::xml_node& child : elementChildren(sets)) files.emplace_back(readText(child.attribute("FileName")));
}

}  // namespace

TrackDescription::TrackDescription(std::string path, scene2d::CCNode* worldLayer) : path_(std::move(path)) {
  // The registry's size before reading marks where this track's objects begin.
  const size_t firstObject = registeredLevelObjects().size();
  document_ = XmlDocumentCache::instance()->getDocument(path_, true);
  // Set files are read first because they supply the library file names.
  readLibraryFiles(readSetFiles(setFileNames()));
  // Runs after the library files have filled sheetLibraries_ and before any level object is made.
  setTextureFolders(sheetLibraries_);
  readLevelObjects();
  // Buildings come after level objects because each Building resolves names through
  // objectsByName_.
  readBuildings();
  coins_ = readInt(root().child("Coins").attribute("Value"));
  readParticipants();
  readMusic();
  // Layers come last: their placements clone buildings found by name.
  readLayers(worldLayer);
  // Reading made the objects after the first one: no other track is read
  // meanwhile.
  ownObjects_.assign(registeredLevelObjects().begin() + ptrdiff_t(firstObject), registeredLevelObjects().end());
}

// In this order: the track's own level objects (and with them every runner
// of the track), buildings (replaced definitions too), participants,
// layers with their placements, music. Another track's objects stay.
TrackDescription::~TrackDescription() {
  // Destroys only this track's range of the registry; the definitions are among those objects, so
  // their pointers are only cleared afterward.
  destroyLevelObjects(ownObjects_);
  objectDefinitions_.clear();
  buildingsByName_.clear();
  buildingDefinitions_.clear();
  participants_.clear();
  layers_.clear();
  music_.clear();
  objectsByName_.clear();
}

bool TrackDescription::isSkippedObject(std::string_view name) {
  // Paper is kept only at high detail, and Dust is dropped at any detail.
  if (name == "Paper" && (isLowGraphicsDetail() || isMediumGraphicsDetail())) return true;
  if (name == "Dust") return true;
  return name == "Birds" && isLowGraphicsDetail();
}

bool TrackDescription::isSkippedLayer(int32_t type) {
  return type == kDetailLayerType && (isLowEndDevice() || isLowGraphicsDetail() || isMediumGraphicsDetail());
}

std::vector<std::string> TrackDescription::setFileNames() const {
  std::vector<std::string> setFiles;
  appendFileNames(root().child("Sets"), setFiles);
  return setFiles;
}

// Each set file's Buildings element; returns the library files of all of them.
std::vector<std::string> TrackDescription::readSetFiles(const std::vector<std::string>& setFiles) {
  std::vector<std::string> libraryFiles;
  for (const std::string& file : setFiles) {
    // Only the node handles are kept; readBuildings walks them once all the library files have
    // been read.
    const pugi::xml_node root = openRoot(file);
    buildingNodes_.push_back(root.child("Buildings"));
    appendFileNames(root.child("Sets"), libraryFiles);
  }
  return libraryFiles;
}

// Each library file's sheet libraries and Objects element.
void TrackDescription::readLibraryFiles(const std::vector<std::string>& libraryFiles) {
  for (const std::string& file : libraryFiles) {
    const pugi::xml_node root = openRoot(file);
    for (const pugi::xml_node& child : elementChildren(root.child("Sets"))) {
      scene2d::ccLog("dd = %s", child.name());
      // Only Library children name sheet libraries; other children of a library file's Sets are
      // ignored.
      if (std::string_view(child.name()) == "Library") sheetLibraries_.emplace_back(readText(child.attribute("FileName")));
    }
    objectNodes_.push_back(root.child("Objects"));
  }
}

void TrackDescription::readLevelObjects() {
  for (const pugi::xml_node& objects : objectNodes_)
    for (const pugi::xml_node& child : elementChildren(objects)) {
      // Skipped names are tested before construction, so a skipped object is never made or
      // registered.
      if (isSkippedObject(child.name())) continue;
      auto* object = new LevelObject(child, triggerKinds());
      // A later object of the same name replaces the map entry, but both stay in
      // objectDefinitions_.
      objectsByName_[object->name()] = object;
      objectDefinitions_.push_back(object);
    }
}

void TrackDescription::readBuildings() {
  for (const pugi::xml_node& buildings : buildingNodes_)
    for (const pugi::xml_node& child : elementChildren(buildings)) {
      // A duplicate element name replaces the map entry only; the earlier definition stays owned.
      buildingDefinitions_.push_back(std::make_unique<Building>(child, objectsByName_));
      buildingsByName_[child.name()] = buildingDefinitions_.back().get();
    }
}

void TrackDescription::readParticipants() {
  for (const pugi::xml_node& child : elementChildren(root().child("Models")))
    participants_.push_back(ParticipantDescriptor::read(child));
}

void TrackDescription::readMusic() {
  const pugi::xml_node music = root().child("Music");
  // Exactly one entry is pushed, whether or not the track has a Music element.
  music_.push_back(MusicEntry{readText(music.attribute("Name")), readFloat(music.attribute("Volume"))});
}

void TrackDescription::readLayers(scene2d::CCNode* worldLayer) {
  // index counts only the layers kept: with types 2 then 3 at low detail, the type-3 layer gets
  // index 0.
  int32_t index = 0;
  for (const pugi::xml_node& child : elementChildren(root().child("Layers"))) {
    const int32_t type = readInt(child.attribute("Type"));
    if (isSkippedLayer(type)) continue;
    layers_.push_back(std::make_unique<Layer>(child.name(), readFloat(child.attribute("Factor")), type,
                                              readPlacements(child), readFloat(child.attribute("DeltaX")),
                                              readFloat(child.attribute("DeltaY")), index, worldLayer));
    ++index;
  }
}

std::vector<std::unique_ptr<LayerPlacement>> TrackDescription::readPlacements(const pugi::xml_node& layer) {
  std::vector<std::unique_ptr<LayerPlacement>> placements;
  for (const pugi::xml_node& child : elementChildren(layer)) {
    const auto definition = buildingsByName_.find(child.name());
    // A placement whose element name matches no building is dropped.
    if (definition == buildingsByName_.end()) continue;
    placements.push_back(std::make_unique<LayerPlacement>(child));
    // Each placement gets its own clone, so placements of one definition never share a Building.
    placements.back()->setBuilding(definition->second->clone());
  }
  return placements;
}
