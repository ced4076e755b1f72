// One placement of a layer element: which building comes next in the
// layer, how far from the previous building's attach point its In point
// lies, the In and Out points and the activation box it overrides, and the
// element whose further children add objects to this placement only.
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/world/buildings/building.h"

class LayerPlacement {
 public:
  // Reads the attributes; the building comes later, from the track
  // description (a fresh instance of the named definition).
  explicit LayerPlacement(const pugi::xml_node& element);

  // (DeltaX, DeltaY); each 3.4e38 when missing.
  Point3D delta() const;
  const pugi::xml_node& element() const { return element_; }
  const std::string& name() const { return name_; }

  Building* building() const { return building_.get(); }
  void setBuilding(std::unique_ptr<Building> building) { building_ = std::move(building); }

  // Present only when the element has BoxX (and it is not the unset value).
  const std::optional<scene2d::CCRect>& box() const { return box_; }
  // Present only when the element has InX / OutX.
  const std::optional<Point3D>& inPoint() const { return inPoint_; }
  const std::optional<Point3D>& outPoint() const { return outPoint_; }

  float deltaX = 0.0f;
  float deltaY = 0.0f;
  float boxX = 0.0f;
  float boxY = 0.0f;
  float boxWidth = 0.0f;
  float boxHeight = 0.0f;

 private:
  std::unique_ptr<Building> building_;
  std::optional<scene2d::CCRect> box_;
  std::optional<Point3D> inPoint_;
  std::optional<Point3D> outPoint_;
  pugi::xml_node element_;
  std::string name_;
};
