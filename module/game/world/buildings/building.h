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
#include "module/game/world/base/point3d.h"

class LevelObject;
class ModelHuman;

// A track's level objects by name (the same lookup the objects library keeps).
using LevelObjectMap = std::map<std::string, LevelObject*>;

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

  void setInPoint(const Point3D& point) { inPoint_ = point; }
  void setOutPoint(const Point3D& point) { outPoint_ = point; }
  const Point3D& inPoint() const { return inPoint_; }
  const Point3D& outPoint() const { return outPoint_; }
  // The right edge follows: position x + width.
  void setPosition(const Point3D& point);
  const Point3D& position() const { return position_; }
  void setLayerIndex(int32_t index) { layerIndex_ = index; }
  int32_t layerIndex() const { return layerIndex_; }
  // The box is relative to the position; without one the area stays the
  // empty rectangle at (0, 0).
  void setArea(const scene2d::CCRect* box);
  scene2d::CCRect area() const { return area_; }
  std::string getName() const { return name_; }
  float width() const { return width_; }
  float height() const { return height_; }
  float rightEdge() const { return rightEdge_; }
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
  const std::vector<ModelHuman*>& bodiesInside() const { return bodiesInside_; }

 private:
  LevelObjectMap* objectLookup_;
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
  std::vector<ModelHuman*> bodiesInside_;
};
