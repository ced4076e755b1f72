// One building of a track's scenery: a definition of its set file, or the
// instance one placement of a layer puts into the level. It joins the
// building before it at its In point and the one after it at its Out
// point, has an activation box in level coordinates, and keeps the bodies
// that are inside that box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/world/elements/level_object.h"

class AnimationRunner;
class CameraRunner;
class ElementSet;
class ItemRunner;
class ModelHuman;
class ModelPrimitive;
class ParticleRunner;
class PlatformRunner;
class QuadRunner;
class Runner;
class SpawnRunner;
class TrapezoidRunner;
class TriggerRunner;
class TriggerRunnerTrick;
class VisualRunner;

class Building {
 public:
  // Reads the definition element: In (InX, InY), Out (OutX or Width, OutY),
  // width and height the distance between them.
  Building(const pugi::xml_node& element, LevelObjectMap& objectLookup);
  Building(const Building&) = delete;
  Building& operator=(const Building&) = delete;

  // A new building read again from the same element with the same lookup.
  std::unique_ptr<Building> clone() const;

  // The children of `element` that place or define objects, depth first (a
  // child, then its own children), without Elements and Objects children
  // and everything below them: those belong to the level objects.
  static std::vector<pugi::xml_node> objectElements(const pugi::xml_node& element);

  // The objects of the own definition element, then those of the
  // placement's element.
  void addObjectsOf(const pugi::xml_node& placement);
  // addObject for each of objectElements(element), in order.
  void addObjects(const pugi::xml_node& element);
  // The child's object at its (X, Y): an instance of the library object of
  // its name, or else an anonymous object of its own, entered in the
  // lookup under a random six-character name. Its sets join the
  // building's.
  void addObject(const pugi::xml_node& child);
  // The runner lists, by kind, from the element sets in order; once, after
  // the objects are added.
  void collectRunners();

  void setInPoint(const Point3D& point) { inPoint_ = point; }
  void setOutPoint(const Point3D& point) { outPoint_ = point; }
  const Point3D& inPoint() const { return inPoint_; }
  const Point3D& outPoint() const { return outPoint_; }
  // The right edge follows: position x + width.
  void setPosition(const Point3D& point);
  const Point3D& position() const { return position_; }
  void setLayerIndex(int32_t index) { layerIndex_ = index; }
  // The box is relative to the position; without one the area stays the
  // empty rectangle at (0, 0).
  void setArea(const scene2d::CCRect* box);
  scene2d::CCRect area() const { return area_; }
  std::string getName() const { return name_; }
  float width() const { return width_; }
  float height() const { return height_; }
  const pugi::xml_node& element() const { return element_; }
  LevelObjectMap& objectLookup() const { return *objectLookup_; }

  // The bodies inside the area, for the activation.
  bool isOccupied() const { return !bodiesInside_.empty(); }
  bool contains(const ModelHuman* body) const;
  void addBody(ModelHuman* body) { bodiesInside_.push_back(body); }
  // Removes the first entry of the body: -1 when it was not listed, 0 when
  // none is left, 1 when other bodies remain.
  int removeBody(const ModelHuman* body);
  void clearBodies() { bodiesInside_.clear(); }

  // In view: its primitives, trigger ticks, animations and particles, one
  // frame each.
  void update();

  const std::vector<LevelObject*>& objects() const { return objects_; }
  const std::vector<ElementSet*>& elementSets() const { return elementSets_; }
  const std::vector<VisualRunner*>& images() const { return images_; }
  const std::vector<PlatformRunner*>& platforms() const { return platforms_; }
  const std::vector<ModelPrimitive*>& models() const { return models_; }
  const std::vector<TriggerRunner*>& triggers() const { return triggers_; }
  const std::vector<AnimationRunner*>& animations() const { return animations_; }
  const std::vector<ParticleRunner*>& particles() const { return particles_; }
  const std::vector<ItemRunner*>& items() const { return items_; }
  const std::vector<TrapezoidRunner*>& trapezoids() const { return trapezoids_; }
  const std::vector<CameraRunner*>& cameras() const { return cameras_; }
  const std::vector<SpawnRunner*>& spawns() const { return spawns_; }
  // The surfaces bodies and particles collide with: platforms, trapezoids.
  const std::vector<QuadRunner*>& collisionRunners() const { return collisionRunners_; }
  // What a body's interaction touches: platforms, trapezoids, triggers.
  const std::vector<QuadRunner*>& contactRunners() const { return contactRunners_; }
  const std::vector<TriggerRunnerTrick*>& tricks() const { return tricks_; }
  // Every runner of every element set, set by set.
  const std::vector<Runner*>& allRunners() const { return allRunners_; }

 private:
  friend struct BuildingTestAccess;
  LevelObjectMap* objectLookup_;
  std::vector<LevelObject*> objects_;
  std::vector<ElementSet*> elementSets_;
  std::string name_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  Point3D inPoint_;
  Point3D outPoint_;
  pugi::xml_node element_;
  int32_t layerIndex_ = 0;
  float rightEdge_ = 0.0f;
  Point3D position_;
  scene2d::CCRect area_;
  std::vector<VisualRunner*> images_;
  std::vector<PlatformRunner*> platforms_;
  std::vector<ModelPrimitive*> models_;
  std::vector<TriggerRunner*> triggers_;
  std::vector<AnimationRunner*> animations_;
  std::vector<ParticleRunner*> particles_;
  std::vector<ItemRunner*> items_;
  std::vector<TrapezoidRunner*> trapezoids_;
  std::vector<CameraRunner*> cameras_;
  std::vector<SpawnRunner*> spawns_;
  std::vector<QuadRunner*> collisionRunners_;
  std::vector<QuadRunner*> contactRunners_;
  std::vector<TriggerRunnerTrick*> tricks_;
  std::vector<Runner*> allRunners_;
  std::vector<ModelHuman*> bodiesInside_;
};
