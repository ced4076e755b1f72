#include "module/game/world/buildings/building.h"

#include <algorithm>
#include <cmath>

#include "module/game/world/base/xml_attributes.h"
#include "module/game/world/base/xml_elements.h"

namespace {

bool belongsToLevelObjects(const pugi::xml_node& element) {
  const std::string_view name = element.name();
  return name == "Elements" || name == "Objects";
}

void collectObjectElements(const pugi::xml_node& element, std::vector<pugi::xml_node>& out) {
  for (const pugi::xml_node& child : elementChildren(element)) {
    if (belongsToLevelObjects(child)) continue;
    out.push_back(child);
    collectObjectElements(child, out);
  }
}

// |b - a| worked out in double, kept as float.
float distance(double a, double b) { return float(std::fabs(b - a)); }

}  // namespace

Building::Building(const pugi::xml_node& element, LevelObjectMap& objectLookup)
    : objectLookup_(&objectLookup), name_(element.name()), element_(element) {
  width_ = readFloat(element.attribute("Width"));
  height_ = readFloat(element.attribute("Height"));
  inPoint_.setXY(readFloat(element.attribute("InX")), readFloat(element.attribute("InY")));
  outPoint_.setXY(readFloat(element.attribute("OutX"), width_), readFloat(element.attribute("OutY")));
  // Height has no lasting effect; Width matters only as OutX's default.
  width_ = distance(inPoint_.x, outPoint_.x);
  height_ = distance(inPoint_.y, outPoint_.y);
  rightEdge_ = width_;
}

std::unique_ptr<Building> Building::clone() const { return std::make_unique<Building>(element_, *objectLookup_); }

std::vector<pugi::xml_node> Building::objectElements(const pugi::xml_node& element) {
  std::vector<pugi::xml_node> elements;
  collectObjectElements(element, elements);
  return elements;
}

void Building::setPosition(const Point3D& point) {
  position_ = point;
  rightEdge_ = float(point.x + width_);
}

void Building::setArea(const scene2d::CCRect* box) {
  if (!box) return;
  area_ = scene2d::CCRect(float(position_.x + box->origin.x), float(position_.y + box->origin.y), box->size.width,
                          box->size.height);
}

bool Building::contains(const ModelHuman* body) const {
  return std::find(bodiesInside_.begin(), bodiesInside_.end(), body) != bodiesInside_.end();
}

int Building::removeBody(const ModelHuman* body) {
  const auto entry = std::find(bodiesInside_.begin(), bodiesInside_.end(), body);
  if (entry == bodiesInside_.end()) return -1;
  bodiesInside_.erase(entry);
  return bodiesInside_.empty() ? 0 : 1;
}
