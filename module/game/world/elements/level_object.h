// A named piece of level (a stretch of roof, a crane, a moving lift): its
// definition in a track's library, or an instance a building places. It
// owns the runners of its Elements list through an element set, places
// further objects inside itself (its Objects list), and may carry a
// motion track that triggers apply to all its runners at once.
//
// Every object enters one registry of the module when made. A track's
// description deletes the objects made while it was read, and only those
// (another track's may still be alive: the track of a screen on its way
// out); destroyAllLevelObjects deletes whatever is left. Each object is
// deleted once.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "module/game/base/point3d.h"
#include "module/game/world/runners/motion_track.h"

class ElementSet;
class LevelObject;
class Runner;
class TriggerMaker;

// A track's object definitions by name.
using LevelObjectMap = std::map<std::string, LevelObject*>;

class LevelObject {
 public:
  // Named after the element's tag, its motion read, with a set of its own
  // when its Elements child holds an element, its triggers and those of
  // every instance made by `triggers`; entered in the registry.
  LevelObject(const pugi::xml_node& node, const TriggerMaker& triggers);
  LevelObject(const LevelObject&) = delete;
  LevelObject& operator=(const LevelObject&) = delete;

  // A new object from this one's element (fresh runners), with its
  // sub-objects placed.
  LevelObject* instantiate(const LevelObjectMap& objects) const;
  // An instance of each child of the Objects list (not "Dust", not names
  // the map lacks, not an object inside itself) at the child's (X, Y),
  // with the child's motion over the definition's; its sets join this
  // object's, which deletes them.
  void addSubObjects(const LevelObjectMap& objects);
  // Every runner of every set, set after set, each in its order.
  std::vector<Runner*> allRunners() const;
  void setName(const std::string& name) { name_ = name; }
  // Where a building places the object, relative to the building.
  void setOffset(const Point3D& offset) { offset_ = std::make_unique<Point3D>(offset); }
  // The element's motion attributes over the object's motion track.
  void loadMotion(const pugi::xml_node& element);

  const std::vector<LevelObject*>& subObjects() const { return subObjects_; }
  const std::vector<ElementSet*>& sets() const { return sets_; }
  const std::string& name() const { return name_; }
  const pugi::xml_node& node() const { return node_; }
  const MotionTrack& motion() const { return motion_; }
  LevelObject* parent() const { return parent_; }
  // Null for a definition or a top-level placement.
  const Point3D* offset() const { return offset_.get(); }

 private:
  friend struct LevelObjectTestAccess;
  friend void destroyAllLevelObjects();
  friend void destroyLevelObjects(const std::vector<LevelObject*>& objects);
  // Deletes the sets unless borrowed; the sub-objects are the registry's.
  ~LevelObject();

  // `expanding` holds the elements of the objects being placed, outermost
  // first, so that an object placed inside itself is caught.
  LevelObject* instantiateWithin(const LevelObjectMap& objects, std::vector<pugi::xml_node>& expanding) const;
  void addSubObjectsWithin(const LevelObjectMap& objects, std::vector<pugi::xml_node>& expanding);

  std::vector<LevelObject*> subObjects_;
  std::vector<ElementSet*> sets_;
  std::string name_;
  pugi::xml_node node_;
  const TriggerMaker& triggerMaker_;
  MotionTrack motion_;
  LevelObject* parent_ = nullptr;
  std::unique_ptr<Point3D> offset_;
  bool setsBorrowed_ = false;
};

// Every object made, in order of making.
const std::vector<LevelObject*>& registeredLevelObjects();
// Deletes every registered object once and empties the registry.
void destroyAllLevelObjects();
// Deletes these registered objects once and takes them out of the
// registry; the others stay.
void destroyLevelObjects(const std::vector<LevelObject*>& objects);
