/*
 * Builds level objects from their elements, keeps every object made in one registry of the module,
 * and places sub-objects by instantiating library definitions. The constructor registers the
 * object, reads its motion, and makes an element set when the Elements child holds an element.
 * instantiate builds a fresh object from the same element; addSubObjectsWithin then walks its
 * Objects list and instantiates each known definition recursively, while a stack of the elements
 * being expanded rejects an object placed inside itself. Each sub-object's sets are appended to
 * its parent's and marked borrowed in the sub-object, so only the topmost holder deletes them; the
 * objects themselves are deleted only through the registry functions.
 */
#include "module/game/world/elements/level_object.h"

#include <algorithm>
#include <cstring>

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/world/elements/element_set.h"

namespace {

// A function-local static is built on first use, whatever order the static initialisers of other
// files run in.
std::vector<LevelObject*>& registry() {
  static std::vector<LevelObject*> objects;
  return objects;
}

// Placements with this tag are never instantiated.
constexpr char kDust[] = "Dust";

}  // namespace

LevelObject::LevelObject(const pugi::xml_node& node, const TriggerMaker& triggers)
    : name_(node.name()), node_(node), triggerMaker_(triggers) {
  registry().push_back(this);
  loadMotion(node);
  const pugi::xml_node elements = node.child("Elements");
  // Only an element child counts. An Elements list that is absent, empty or holding only text
  // gives no set, and sets_ stays empty.
  if (elements.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; }))
    sets_.push_back(new ElementSet(elements, name_, this, triggerMaker_));
}

LevelObject::~LevelObject() {
  // A placed sub-object's sets are also in its parent's sets_, and the parent deletes them;
  // deleting them here as well would free them twice. Sub-objects themselves are left to the
  // registry.
  if (setsBorrowed_) return;
  for (ElementSet* set : sets_) delete set;
}

LevelObject* LevelObject::instantiate(const LevelObjectMap& objects) const {
  std::vector<pugi::xml_node> expanding;
  return instantiateWithin(objects, expanding);
}

LevelObject* LevelObject::instantiateWithin(const LevelObjectMap& objects,
                                            std::vector<pugi::xml_node>& expanding) const {
  // Built from the same element and maker, so the constructor gives fresh runners and registers
  // the instance.
  auto* instance = new LevelObject(node_, triggerMaker_);
  instance->addSubObjectsWithin(objects, expanding);
  return instance;
}

void LevelObject::addSubObjects(const LevelObjectMap& objects) {
  std::vector<pugi::xml_node> expanding;
  addSubObjectsWithin(objects, expanding);
}

void LevelObject::addSubObjectsWithin(const LevelObjectMap& objects, std::vector<pugi::xml_node>& expanding) {
  // This object's element stays on the stack while its children expand. It is popped at the end so
  // that a sibling placement of the same object, such as two Cranes, is not taken for a loop.
  expanding.push_back(node_);
  for (const pugi::xml_node& child : node_.child("Objects").children()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), kDust) == 0) continue;
    const auto found = objects.find(child.name());
    if (found == objects.end()) continue;
    const LevelObject* definition = found->second;
    // Placing an object inside itself, directly or deeper, would never end.
    if (std::find(expanding.begin(), expanding.end(), definition->node_) != expanding.end()) {
      scene2d::ccLog("LevelObject: '%s' is placed inside itself in '%s'; that placement is skipped", child.name(),
                     name_.c_str());
      continue;
    }
    LevelObject* sub = definition->instantiateWithin(objects, expanding);
    sub->parent_ = this;
    sub->offset_ = std::make_unique<Point3D>(
        Point3D{readFloat(child.attribute("X")), readFloat(child.attribute("Y")), 0.0});
    // The placement's motion attributes are read over those the definition's element already gave
    // the new instance.
    sub->loadMotion(child);
    subObjects_.push_back(sub);
    // sub->sets_ already holds the sets of its own sub-objects, so the top object gathers every
    // set of the tree in placement order.
    sets_.insert(sets_.end(), sub->sets_.begin(), sub->sets_.end());
    sub->setsBorrowed_ = true;
  }
  expanding.pop_back();
}

std::vector<Runner*> LevelObject::allRunners() const {
  std::vector<Runner*> runners;
  for (const ElementSet* set : sets_) runners.insert(runners.end(), set->allRunners().begin(), set->allRunners().end());
  return runners;
}

void LevelObject::loadMotion(const pugi::xml_node& element) {
  // The log line carries only the object's name and is written only when the element has
  // FramesToMove.
  if (element.attribute("FramesToMove")) scene2d::ccLog("Object ! =%s", name_.c_str());
  motion_.read(element);
}

const std::vector<LevelObject*>& registeredLevelObjects() { return registry(); }

void destroyAllLevelObjects() {
  std::vector<LevelObject*> objects;
  // Swapping first leaves the registry empty before any destructor runs.
  objects.swap(registry());
  for (LevelObject* object : objects) delete object;
}

void destroyLevelObjects(const std::vector<LevelObject*>& objects) {
  std::vector<LevelObject*>& registered = registry();
  for (LevelObject* object : objects) {
    const auto entry = std::find(registered.begin(), registered.end(), object);
    if (entry == registered.end()) continue;  // not registered, or deleted already
    // The entry is erased before the delete, so a repeat of the same pointer in `objects` finds
    // nothing and is skipped.
    registered.erase(entry);
    delete object;
  }
}
