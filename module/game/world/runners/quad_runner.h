// A level object with a solid four-cornered outline: the ground and walls
// (platforms), ramps (trapezoids) and trigger areas. It answers the
// contact questions the bodies ask every frame and, when it moves along a
// motion track, can take the shape it will have a few frames ahead for one
// contact test (the look-ahead).
//
// Corner 0 is the top-left, 1 the top-right, 2 the bottom-right and 3 the
// bottom-left corner (y downwards); edge 0 is the top (0 to 1), 1 the right
// side (1 to 2), 2 the bottom (2 to 3) and 3 the left side (3 to 0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/segment3d.h"
#include "module/game/world/runners/quad_contact.h"
#include "module/game/world/runners/runner.h"

class Detector;

class QuadRunner : public Runner {
 public:
  // Absolute corners at position (0, 0, 0); the geometry is computed when
  // the layer places the quad. The type and name are the element's.
  QuadRunner(Point3D corner0, Point3D corner1, Point3D corner2, Point3D corner3, int32_t type, std::string name);

  // The position moves to 1/1000 and the corners, taken as offsets from
  // it, follow.
  void moveBy(const Point3D& delta) override;
  ~QuadRunner() override;
  // While moving: corners to offsets, then the motion step.
  void update() override;
  // Back to the placed corners and position, whatever toStart says;
  // nothing before the start corners were saved.
  void reset(bool toStart) override;
  // Keeps copies of the corners; the runner's start position stays.
  void saveStartState(const Point3D& offset) override;
  // Whether the point (narrowed to float) lies in the bounds, borders
  // included; the flag is for the trapezoid's test.
  virtual bool containsPoint(const Point3D& point, bool inclusive) const;
  // Debug text; empty for a plain quad.
  virtual std::string getInfoLabel() const;

  // Corner 0..3, null for any other index.
  const Point3D* getCorner(int32_t index) const;
  // (width, left side's height) or (width, right side's height), as floats.
  Point3D getExtentPoint(bool leftSide) const;
  // Corner 0 for side 1, else corner 1; those of the real frame while a
  // look-ahead runs.
  const Point3D& getSupportPoint(int32_t side) const;
  // The offset that puts the point onto the line of edge i (the point
  // carried along with a running look-ahead); zero for -1, or any index
  // that is no edge.
  Point3D projectOnEdge(const Point3D& point, int32_t edge) const;
  // The crossings of a-b strictly inside the edges, in edge order.
  std::vector<QuadHit> intersectSegment(const Point3D& a, const Point3D& b) const;
  // The edge whose line lies nearest to p (the first on a tie).
  int32_t nearestEdge(const Point3D& p) const;
  // A node that moved from a to b into the quad: (where it comes to rest,
  // the contact point), or none when b is not inside.
  std::optional<Segment3D> collideSegment(const Point3D& a, const Point3D& b) const;
  // The contact the detector makes with the quad (relative to the quad's
  // own motion), or none.
  std::optional<QuadContact> classifyBodyContact(const Detector& detector) const;
  // The edge the detector stands on or touches (-1 for none) for a body
  // facing `side`.
  int32_t resolveContact(const Detector& detector, const QuadContact& contact, int32_t side) const;
  // The edge a probe touches by its direction alone: the vertical probe the
  // side it faces (3 facing right, 1 facing left), the horizontal one the
  // top; -1 for a detector of another name.
  static int32_t detectorEdge(const Detector& detector, int32_t side);
  // The hit nearest to the point, the last of equal ones; null for none.
  static const QuadHit* nearestHit(const std::vector<QuadHit>& hits, const Point3D& point);

  // Takes the shape of n frames ahead along the motion track, or only
  // notes the last velocity as the step when there is no such path.
  void beginLookAhead(int32_t n);
  // Back to the real frame's shape; nothing when no look-ahead runs.
  void endLookAhead();

  // Corners to offsets from the position first when asked; then edges,
  // extents and bounds from the corners.
  void updateGeometry(bool cornersAreOffsets);

  int32_t type() const { return type_; }
  const std::string& name() const { return name_; }
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  double leftHeight() const { return leftHeight_; }
  double rightHeight() const { return rightHeight_; }
  const std::array<Point3D, 4>& corners() const { return corners_; }
  const std::vector<Point3D>& startCorners() const { return startCorners_; }
  const scene2d::CCRect& bounds() const { return bounds_; }

 protected:
  struct Edge {
    const Point3D* start;
    const Point3D* end;
  };

  double left_ = 0.0;
  double top_ = 0.0;
  double width_ = 0.0;
  double height_ = 0.0;
  double leftHeight_ = 0.0;
  double rightHeight_ = 0.0;
  std::array<Edge, 4> edges_;
  std::array<Point3D, 4> corners_;
  std::vector<Point3D> startCorners_;
  std::vector<Point3D> keptCorners_;
  Point3D lookAheadStep_;
  scene2d::CCRect bounds_;

 private:
  friend struct QuadRunnerTestAccess;
  int32_t type_;
  std::string name_;
};
