/*
 * Loads the moves file into the global move, reaction-group and transition registries. parse
 * mounts the archive, reads Config's Taser values, collects the event groups by name, parses the
 * reaction groups' transitions and then reads each move with its frames and intervals, resolving
 * an interval's group names against the collected event groups; the groups must be read before the
 * moves for that lookup. Afterwards every cached document is freed and the group map, whose nodes
 * point into the document, is cleared. free tears down the registries and the loader, and
 * setShared keeps one library for the whole process.
 */
#include "module/game/body/moves/moves_library.h"

#include <cstdint>
#include <vector>

#include "module/engine/dz/dz.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/rounding.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_elements.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/reaction_group.h"
#include "module/game/body/moves/taser_settings.h"
#include "module/game/services/catalogue/game_catalogue.h"

namespace {

constexpr const char* kArchive = "animations.dz";

// z is always 0.
Point3F pointF(float x, float y) {
  Point3F point;
  point.set(x, y, 0.0f);
  return point;
}

}  // namespace

MovesLibrary* MovesLibrary::load() {
  // The constructor is private, so load is the way to get a loader, and it parses at once.
  auto* library = new MovesLibrary;
  library->parse();
  return library;
}

void MovesLibrary::free(MovesLibrary* library) {
  freeMoveRegistry();
  freeReactionGroups();
  freeMoveTransitions();
  delete library;
}

namespace {
MovesLibrary* sharedLibrary = nullptr;
}  // namespace

void MovesLibrary::setShared(MovesLibrary* library) {
  // Handing in the same library again does not free it.
  if (sharedLibrary && sharedLibrary != library) MovesLibrary::free(sharedLibrary);
  sharedLibrary = library;
}

MovesLibrary* MovesLibrary::shared() { return sharedLibrary; }

void MovesLibrary::parse() {
  // Without the archive the bare names resolve through the mounted drives.
  if (QkDzAttach(kArchive) == QK_DZ_NO_MEMORY) scene2d::ccLog("Error");
  scene2d::ccLog("%s", file_.c_str());
  // A missing document or root yields empty nodes, so the readers below find nothing to read.
  const pugi::xml_node root = XmlDocumentCache::instance()->getDocument(file_, true).child("root");
  readConfig(root.child("Config"));
  readEventGroups(root.child("EventGroups"));
  readReactionGroups(root.child("ReactionGroups"));
  for (const pugi::xml_node& element : elementChildren(root.child("Moves"))) readMove(element);
  // Detached only after every move's frames are loaded, since loadFrames reads through the
  // archive.
  QkDzDetach(kArchive);
  // Every cached document goes, not only this one: the records keep copies
  // of all they need.
  XmlDocumentCache::instance()->freeAll();
  eventGroups_.clear();
}

void MovesLibrary::readConfig(const pugi::xml_node& config) {
  const pugi::xml_node taser = config.child("Taser");
  TaserSettings& settings = taserSettings();
  settings.distance = readDouble(taser.attribute("Distance"), 250.0);
  // The default is the float 0.3 widened to double, not the double 0.3.
  settings.time = readDouble(taser.attribute("Time"), double(0.3f));
  settings.heightFactor = readDouble(taser.attribute("HeightFactor"), 1.0);
}

void MovesLibrary::readEventGroups(const pugi::xml_node& groups) {
  // A later group with the same Name replaces the earlier one.
  for (const pugi::xml_node& group : elementChildren(groups))
    eventGroups_[readText(group.attribute("Name"))] = group;
}

void MovesLibrary::readReactionGroups(const pugi::xml_node& groups) {
  for (const pugi::xml_node& element : elementChildren(groups)) {
    auto group = std::make_unique<ReactionGroup>();
    group->name = readText(element.attribute("Name"));
    // Every child element of a group is one transition, registered as it is parsed.
    for (const pugi::xml_node& transition : elementChildren(element))
      group->transitions.push_back(MoveTransition::parse(transition));
    registerReactionGroup(std::move(group));
  }
}

void MovesLibrary::readMove(const pugi::xml_node& element) {
  const int16_t id = int16_t(readInt(element.attribute("ID")));
  const bool listed = GameCatalogue::instance()->hasTrick(readText(element.attribute("ItemName")));
  // A move with ID 0 is always read; one with another ID only when the catalogue lists its
  // ItemName as a trick.
  if (id != 0 && !listed) return;
  scene2d::ccLog("AN = %s", element.name());

  auto move = std::make_unique<Move>(element.name());
  move->setFileName(readText(element.attribute("FileName")));
  move->setFirstFrame(int16_t(readInt(element.attribute("FirstFrame"))));
  move->setEndFrame(int16_t(readInt(element.attribute("EndFrame"))));
  move->setId(id);
  move->setLoop(readInt(element.attribute("Loop")) != 0);
  move->setVelocity(pointF(readFloat(element.attribute("VelocityX")), readFloat(element.attribute("VelocityY"))));
  move->setMidFrames(int16_t(readInt(element.attribute("MidFrames"))));
  move->setPivotNode(readText(element.attribute("PivotNode")));
  move->setSubType(int16_t(readInt(element.attribute("SubType"))));
  move->setType(int16_t(readInt(element.attribute("Type"))));
  move->setPriority(int16_t(readInt(element.attribute("Priority"))));
  move->setBinding(readInt(element.attribute("Binding")) != 0);
  move->setDeltaDetectorH(readFloat(element.attribute("DeltaDetectorH")));
  move->setDeltaDetectorV(readFloat(element.attribute("DeltaDetectorV")));
  move->setGravity(pointF(0.0f, readFloat(element.attribute("Gravity"))));
  move->setReverse(readBool(element.attribute("Reverse")));
  move->setMirror(readBool(element.attribute("Mirror")));
  move->setItemName(readText(element.attribute("ItemName")));
  // These four default to -1 rather than 0 when absent.
  move->setAutoPositionDetectorH(readFloat(element.attribute("AutoPositionDetectorH"), -1.0f));
  move->setAutoPositionDetectorV(readFloat(element.attribute("AutoPositionDetectorV"), -1.0f));
  move->setLandingPositionDetectorH(readFloat(element.attribute("LandingPositionDetectorH"), -1.0f));
  move->setLandingPositionDetectorV(readFloat(element.attribute("LandingPositionDetectorV"), -1.0f));
  // The attribute is read as a double and truncated to an integer.
  move->setPlatformAnticipationFrames(truncateToInt32(readDouble(element.attribute("PlatformAnticipationFrames"))));
  move->loadFrames(move->fileName());

  for (const pugi::xml_node& interval : element.children("Interval")) {
    const char* groupNames = readText(interval.attribute("Groups"));
    // Without Groups the interval is built with no event groups.
    if (!*groupNames) {
      move->addInterval(std::make_unique<MoveInterval>(interval));
      continue;
    }
    std::vector<std::string> names;
    splitString(groupNames, "|", names);
    std::vector<pugi::xml_node> groups;
    groups.reserve(names.size());
    for (const std::string& name : names) {
      const auto found = eventGroups_.find(name);
      // An unknown name still adds an empty node, so the groups stay aligned with the names.
      groups.push_back(found == eventGroups_.end() ? pugi::xml_node() : found->second);
    }
    move->addInterval(std::make_unique<MoveInterval>(interval, groups));
  }
  // Registered only after all its intervals are added.
  registerMove(std::move(move));
}
