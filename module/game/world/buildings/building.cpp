/*
 * Builds one building from its XML element. The constructor reads the In and Out points.
 * addObjectsOf or addObjects then creates level objects from the definition and a placement
 * through the shared object lookup. collectRunners flattens their element sets into runner lists
 * by kind, plus the collision and contact lists. setPosition and setArea place the building in
 * level coordinates, the bodies list records who is inside, and update steps its runners each
 * frame. collectRunners only appends, so it runs once, after every object is added.
 */
#include "module/game/world/buildings/building.h"

#include <algorithm>
#include <cmath>

#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/model_primitive.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/runners/level_random.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/trapezoid_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner.h"

namespace {

bool belongsToLevelObjects(const pugi::xml_node& element) {
  const std::string_view name = element.name();
  return name == "Elements" || name == "Objects";
}

// Pre-order: a child goes in before its own children, and an Elements or Objects child is skipped
// together with everything below it.
void collectObjectElements(const pugi::xml_node& element, std::vector<pugi::xml_node>& out) {
  for (const pugi::xml_node& child : elementChildren(element)) {
    if (belongsToLevelObjects(child)) continue;
    out.push_back(child);
    collectObjectElements(child, out);
  }
}

// `from` at the end of `to` (a list of a base class of its runners).
template <typename To, typename From>
void append(std::vector<To*>& to, const std::vector<From*>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// |b - a| worked out in double, kept as float.
float distance(double a, double b) { return float(std::fabs(b - a)); }

}  // namespace

Building::Building(const pugi::xml_node& element, LevelObjectMap& objectLookup)
    : objectLookup_(&objectLookup), name_(element.name()), element_(element) {
  width_ = readFloat(element.attribute("Width"));
  height_ = readFloat(element.attribute("Height"));
  inPoint_.setXY(readFloat(element.attribute("InX")), readFloat(element.attribute("InY")));
  // OutX falls back to Width, so Width is read first; width and height are then replaced by the
  // In–Out distances, e.g. Width 300, OutX 120, OutY -40 gives 120 by 40.
  outPoint_.setXY(readFloat(element.attribute("OutX"), width_), readFloat(element.attribute("OutY")));
  // Height has no lasting effect; Width matters only as OutX's default.
  width_ = distance(inPoint_.x, outPoint_.x);
  height_ = distance(inPoint_.y, outPoint_.y);
  // The position starts at the origin, so the right edge starts at the width.
  rightEdge_ = width_;
}

// Reads the element again, so this building's position, setter changes and bodies are not carried
// over.
std::unique_ptr<Building> Building::clone() const { return std::make_unique<Building>(element_, *objectLookup_); }

std::vector<pugi::xml_node> Building::objectElements(const pugi::xml_node& element) {
  std::vector<pugi::xml_node> elements;
  collectObjectElements(element, elements);
  return elements;
}

void Building::addObjectsOf(const pugi::xml_node& placement) {
  addObjects(element_);
  addObjects(placement);
}

void Building::addObjects(const pugi::xml_node& element) {
  for (const pugi::xml_node& child : objectElements(element)) addObject(child);
}

void Building::addObject(const pugi::xml_node& child) {
  const Point3D offset{readFloat(child.attribute("X")), readFloat(child.attribute("Y")), 0.0};
  LevelObject* object;
  // A name found in the lookup gives a fresh instance of that definition, not the definition
  // itself.
  const auto definition = objectLookup_->find(child.name());
  if (definition != objectLookup_->end()) {
    object = definition->second->instantiate(*objectLookup_);
  } else {
    // The anonymous object is entered in the lookup under its random name before its own
    // sub-objects are added.
    object = new LevelObject(child, triggerKinds());
    object->setName(randomAlnumString(6));
    (*objectLookup_)[object->name()] = object;
    object->addSubObjects(*objectLookup_);
  }
  object->setOffset(offset);
  objects_.push_back(object);
  // The sets follow object order, and that fixes the order of every runner list that
  // collectRunners builds.
  append(elementSets_, object->sets());
}

void Building::collectRunners() {
  for (const ElementSet* set : elementSets_) {
    append(images_, set->images());
    append(platforms_, set->platforms());
    append(models_, set->models());
    append(triggers_, set->triggers());
    append(animations_, set->animations());
    append(particles_, set->particles());
    append(items_, set->items());
    append(trapezoids_, set->trapezoids());
    append(cameras_, set->cameras());
    append(spawns_, set->spawns());
    append(tricks_, set->trickTriggers());
    append(allRunners_, set->allRunners());
  }
  // The collision list is platforms then trapezoids; the contact list copies it and appends the
  // triggers, so both keep this order.
  append(collisionRunners_, platforms_);
  append(collisionRunners_, trapezoids_);
  contactRunners_ = collisionRunners_;
  append(contactRunners_, triggers_);
}

void Building::setPosition(const Point3D& point) {
  position_ = point;
  rightEdge_ = float(point.x + width_);
}

void Building::setArea(const scene2d::CCRect* box) {
  // A null box leaves the previous area as it was. The area is worked out from the current
  // position and does not follow later moves, e.g. position (1000.5, -40) with box (10, -20, 300,
  // 400) gives (1010.5, -60, 300, 400).
  if (!box) return;
  area_ = scene2d::CCRect(float(position_.x + box->origin.x), float(position_.y + box->origin.y), box->size.width,
                          box->size.height);
}

bool Building::contains(const ModelHuman* body) const {
  return std::find(bodiesInside_.begin(), bodiesInside_.end(), body) != bodiesInside_.end();
}

int Building::removeBody(const ModelHuman* body) {
  // When a body is listed twice, only its first entry is removed.
  const auto entry = std::find(bodiesInside_.begin(), bodiesInside_.end(), body);
  if (entry == bodiesInside_.end()) return -1;
  bodiesInside_.erase(entry);
  return bodiesInside_.empty() ? 0 : 1;
}

void Building::update() {
  for (ModelPrimitive* primitive : models_) {
    // Each primitive moves against the platforms and trapezoids before its skin is drawn.
    primitive->update(&collisionRunners_);
    primitive->drawSkin();
  }
  for (TriggerRunner* trigger : triggers_) trigger->tick();
  for (AnimationRunner* animation : animations_) animation->step();
  for (ParticleRunner* particle : particles_) particle->frameStep();
}
