// A distance constraint between two nodes of a body: an edge or a muscle
// with its rest length, or a capsule (a copy of an edge that the skin
// dresses with a bar between its margins).
#pragma once

#include <memory>
#include <string>

#include "module/framework/base/cc_color.h"
#include "module/game/base/point3d.h"
#include "module/game/base/segment3d.h"

class ModelNode;

class ModelEdge {
 public:
  // No ends: the value carried by contact records.
  ModelEdge() = default;
  // Snapshots of both ends taken now; the inverse mass from their masses
  // now (0 when they add up to 0, and the correction then turns about the
  // midpoint).
  ModelEdge(ModelNode* first, ModelNode* second);

  // A new edge on the same ends with this one's name, type, width,
  // colour, rest length and fractions; never collisible.
  std::unique_ptr<ModelEdge> clone() const;

  // Where the point goes when both ends are moved, about their
  // mass-weighted centre, until the edge has its rest length. Ends that
  // coincide have no direction to move along: the point is answered as it
  // is.
  Point3D solve(const Point3D& point) const;
  // The current length, 0 for coinciding ends.
  double currentLength() const;
  Point3D midpoint() const;

  ModelNode* firstNode() const { return first_; }
  ModelNode* secondNode() const { return second_; }
  const Segment3D& positionsAtBuild() const { return positions_; }
  const Segment3D& previousPositionsAtBuild() const { return previousPositions_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& type() const { return type_; }
  void setType(std::string type) { type_ = std::move(type); }
  const scene2d::ccColor3B& colour() const { return colour_; }
  void setColour(const scene2d::ccColor3B& colour) { colour_ = colour; }
  void setRestLength(double length) { restLength_ = length; }
  double startFraction() const { return startFraction_; }
  void setStartFraction(double fraction) { startFraction_ = fraction; }
  double endFraction() const { return endFraction_; }
  void setEndFraction(double fraction) { endFraction_ = fraction; }
  double width() const { return width_; }
  void setWidth(double width) { width_ = width; }
  bool isCollisible() const { return collisible_; }
  void setCollisible(bool collisible) { collisible_ = collisible; }

 private:
  friend struct ModelEdgeTestAccess;
  ModelNode* first_ = nullptr;
  ModelNode* second_ = nullptr;
  Segment3D positions_;
  Segment3D previousPositions_;
  std::string name_;
  scene2d::ccColor3B colour_{};
  double restLength_ = 0.0;
  std::string type_;
  double inverseMass_ = 0.0;
  double startFraction_ = 0.0;
  double endFraction_ = 0.0;
  bool collisible_ = false;
  double width_ = 0.0;
};
