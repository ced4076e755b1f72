/*
 * Holds a four-cornered body whose edges each join one corner to the next, wrapping from 3 back to
 * 0. After every change, updateGeometry recomputes the bounds and side heights from the corners.
 * Moving turns the corners into offsets from the position and back, and reset restores the corners
 * saved by saveStartState. A node's step into the body is clipped by collideSegment. A body's
 * probe is first classified by classifyBodyContact, then mapped to an edge by resolveContact.
 * Between beginLookAhead and endLookAhead the corners take a predicted later shape, while the real
 * ones wait in keptCorners_.
 */
#include "module/game/stage/quad_runner.h"

#include <algorithm>
#include <cmath>

#include "module/framework/base/cc_log.h"
#include "module/game/base/geometry.h"
#include "module/game/base/rounding.h"

namespace {

// A node that sinks into a quad may slide along the edge by at most a
// fifth of how deep it went.
constexpr double kSlideAllowance = 0.2;
// Edge indices as built from the corners: edge i runs from corner i to corner i + 1.
constexpr int32_t kEdgeTop = 0;
constexpr int32_t kEdgeRight = 1;
constexpr int32_t kEdgeLeft = 3;

// True when any hit of one list lies on the same edge as any hit of the other. Either list being
// empty gives false.
bool sharesEdge(const std::vector<QuadHit>& a, const std::vector<QuadHit>& b) {
  for (const QuadHit& x : a)
    for (const QuadHit& y : b)
      if (x.edge == y.edge) return true;
  return false;
}

// -1 stands for no hit, the same value the resolvers return for no edge.
int32_t edgeOf(const QuadHit* hit) { return hit ? hit->edge : -1; }

}  // namespace

QuadRunner::QuadRunner(Point3D corner0, Point3D corner1, Point3D corner2, Point3D corner3, int32_t type,
                       std::string name)
    : Runner(Point3D{}), corners_{corner0, corner1, corner2, corner3}, type_(type), name_(std::move(name)) {
  // Edges hold pointers into corners_, so they follow every later change to the corners.
  for (size_t i = 0; i < edges_.size(); ++i) edges_[i] = {&corners_[i], &corners_[(i + 1) % corners_.size()]};
}

QuadRunner::~QuadRunner() = default;

// With cornersAreOffsets, the corners are first made absolute by adding position_. For corners
// (100, 200), (400, 200), (400, 250), (100, 250) this gives left 100, top 200, width 400 - 100 =
// 300, height 250 - 200 = 50, and both side heights 50.
void QuadRunner::updateGeometry(bool cornersAreOffsets) {
  if (cornersAreOffsets)
    for (Point3D& corner : corners_) corner.addXY(position_);
  for (size_t i = 0; i < edges_.size(); ++i) edges_[i] = {&corners_[i], &corners_[(i + 1) % corners_.size()]};
  const Point3D& c0 = corners_[0];
  const Point3D& c1 = corners_[1];
  const Point3D& c2 = corners_[2];
  const Point3D& c3 = corners_[3];
  left_ = c0.x;
  top_ = std::min(c0.y, c1.y);
  width_ = std::fabs(std::max(c2.x, c3.x) - std::min(c0.x, c1.x));
  height_ = std::fabs(std::max(c2.y, c3.y) - std::min(c0.y, c1.y));
  leftHeight_ = std::fabs(c0.y - c3.y);
  rightHeight_ = std::fabs(c1.y - c2.y);
  bounds_.setRect(float(left_), float(top_), float(width_), float(height_));
}

// The corners must hold offsets from position_ when this runs, since updateGeometry(true) adds the
// new, rounded position to each of them.
void QuadRunner::moveBy(const Point3D& delta) {
  position_.x = roundToFractionD(position_.x + delta.x, kRunnerRounding);
  position_.y = roundToFractionD(position_.y + delta.y, kRunnerRounding);
  updateGeometry(true);
}

void QuadRunner::update() {
  if (!isMoving()) return;
  // Absolute corners become offsets from the current position before the base update. Example: a
  // platform placed at offset (10, 5) has corner 0 at (110, 205), held here as (100, 200). After
  // four frames at (2.5, -1) it ends at (120, 201).
  for (Point3D& corner : corners_) {
    corner.setXRounded(corner.x - position_.x);
    corner.setYRounded(corner.y - position_.y);
    corner.setZRounded(corner.z - position_.z);
  }
  Runner::update();
}

void QuadRunner::reset(bool toStart) {
  // With nothing saved there is nothing to restore, so the quad stays where it is.
  if (startCorners_.empty()) return;
  std::copy(startCorners_.begin(), startCorners_.end(), corners_.begin());
  // The runner's start position stays (0, 0, 0): with toStart the position
  // goes to zero and the corners, offsets from it, stay the start corners.
  Runner::reset(toStart);
  // The position returns to the placement offset, while the restored corners are already absolute,
  // hence updateGeometry(false).
  setPosition(float(placementOffset_.x), float(placementOffset_.y));
  updateGeometry(false);
}

void QuadRunner::saveStartState(const Point3D& /*offset*/) {
  startCorners_.assign(corners_.begin(), corners_.end());
}

bool QuadRunner::containsPoint(const Point3D& point, bool /*inclusive*/) const {
  // Only the axis-aligned bounds are tested, and the inclusive flag is ignored. The point is
  // narrowed to float, so x = 400.00001 falls on a border at 400, and borders count.
  return bounds_.containsPoint(scene2d::CCPoint(float(point.x), float(point.y)));
}

std::string QuadRunner::getInfoLabel() const { return {}; }

const Point3D* QuadRunner::getCorner(int32_t index) const {
  if (index < 0 || index >= int32_t(corners_.size())) return nullptr;
  return &corners_[size_t(index)];
}

Point3D QuadRunner::getExtentPoint(bool leftSide) const {
  return Point3D{narrowToFloat(width_), narrowToFloat(leftSide ? leftHeight_ : rightHeight_), 0.0};
}

const Point3D& QuadRunner::getSupportPoint(int32_t side) const {
  // Side 1 takes corner 0 and any other side takes corner 1. During a look-ahead the real corner
  // is read from keptCorners_.
  const size_t index = side == 1 ? 0 : 1;
  return keptCorners_.empty() ? corners_[index] : keptCorners_[index];
}

Point3D QuadRunner::projectOnEdge(const Point3D& point, int32_t edge) const {
  if (edge < 0 || edge >= int32_t(edges_.size())) return Point3D{};
  Point3D p = point;
  // During a look-ahead, the point is carried by the shift of corner 0 (look-ahead minus real). A
  // point given against the real quad thus keeps its place relative to the moved one.
  if (!keptCorners_.empty()) {
    Point3D carried;
    corners_[0].subtract(carried, keptCorners_[0]);
    p.addInPlace(carried);
  }
  const Edge& e = edges_[size_t(edge)];
  Point3D direction;
  e.end->subtract(direction, *e.start);
  Point3D foot;
  // The foot lies on the edge's whole line, not only between its corners. For example, (500, 240)
  // onto the bottom at y = 250 gives the offset foot minus point, (0, 10).
  projectOnLine(foot, p, *e.start, direction);
  Point3D offset;
  return foot.subtract(offset, p);
}

std::vector<QuadHit> QuadRunner::intersectSegment(const Point3D& a, const Point3D& b) const {
  std::vector<QuadHit> hits;
  // Edges are tried in index order, so hits come out ordered by edge, not by distance along the
  // segment.
  for (size_t i = 0; i < edges_.size(); ++i)
    if (const std::optional<Point3D> crossing = intersectSegments(a, b, *edges_[i].start, *edges_[i].end))
      hits.push_back({*crossing, int32_t(i)});
  return hits;
}

int32_t QuadRunner::nearestEdge(const Point3D& p) const {
  // Distances are to each edge's whole line, and a tie keeps the first edge. (250, 225) is 25 from
  // both top and bottom and gets the top.
  double distances[4];
  for (size_t i = 0; i < edges_.size(); ++i) {
    Point3D direction;
    edges_[i].end->subtract(direction, *edges_[i].start);
    Point3D foot;
    projectOnLine(foot, p, *edges_[i].start, direction);
    distances[i] = distance3D(p, foot);
  }
  return indexOfMinimum(distances, 4);
}

std::optional<Segment3D> QuadRunner::collideSegment(const Point3D& a, const Point3D& b) const {
  // There is no collision unless the end point is within the bounds.
  if (!containsPoint(b, false)) return std::nullopt;
  const Point3D from{a.x, a.y, 0.0};
  const Point3D to{b.x, b.y, 0.0};
  const std::vector<QuadHit> hits = intersectSegment(from, to);
  // The edge is the one nearest the start, while the contact is the first crossing in edge order,
  // so the two may lie on different edges.
  const Edge& edge = edges_[size_t(nearestEdge(from))];
  Point3D direction;
  auto footOnEdge = [&](const Point3D& p) {
    edge.end->subtract(direction, *edge.start);
    Point3D foot;
    return projectOnLine(foot, p, *edge.start, direction);
  };
  const Point3D contact = hits.empty() ? footOnEdge(from) : hits.front().point;
  const Point3D onEdge = footOnEdge(to);
  const double slide = distance3D(onEdge, contact);
  // The allowance is a fifth of how deep the end sank past the edge's line.
  const double allowance = kSlideAllowance * distance3D(onEdge, to);

  Segment3D result;
  if (slide <= allowance) return result.init(contact, contact);
  Point3D along;
  // Otherwise the rest point is the end's foot moved toward the contact by the allowance. From
  // (150, 190) to (170, 210) on a top at y = 200: contact (160, 200), foot (170, 200), depth 10,
  // allowance 2, slide 10, rest (168, 200).
  contact.subtract(along, onEdge).normalize();
  along.scale(allowance);
  Point3D rest;
  return result.init(onEdge.add(rest, along), contact);
}

std::optional<QuadContact> QuadRunner::classifyBodyContact(const ProbeSegments& probe) const {
  const Point3D& s0 = probe.now.start;
  const Point3D& s1 = probe.now.end;
  Point3D t0 = probe.previous.start;
  Point3D t1 = probe.previous.end;
  // Last frame's ends are moved by the quad's own step, so the paths are seen from the quad. A
  // probe standing still while the quad rises seems to come down onto it.
  t0.addXY(lookAheadStep_);
  t1.addXY(lookAheadStep_);

  QuadContact contact;
  contact.hitsEnd1 = intersectSegment(s1, t1);
  contact.hitsEnd0 = intersectSegment(s0, t0);
  contact.hitsSegment = intersectSegment(s0, s1);
  Point3D rounded;
  const bool in0 = containsPoint(roundPointD(rounded, s0, kRunnerRounding), true);
  const bool in1 = containsPoint(roundPointD(rounded, s1, kRunnerRounding), true);
  contact.endInside = in0 || in1;

  // The first kind that applies wins: crossings of both end paths, then either alone, then the
  // probe itself, then an end inside. None of these means no contact.
  if (!contact.hitsEnd1.empty() && !contact.hitsEnd0.empty())
    contact.kind = 1;
  else if (!contact.hitsEnd1.empty())
    contact.kind = 2;
  else if (!contact.hitsEnd0.empty())
    contact.kind = 3;
  else if (!contact.hitsSegment.empty())
    contact.kind = 4;
  else if (contact.endInside)
    contact.kind = 5;
  else
    return std::nullopt;
  return contact;
}

int32_t QuadRunner::detectorEdge(ProbeAxis axis, int32_t side) {
  // A vertical probe gives the left edge when side is 1 and the right edge for any other side. A
  // horizontal one always gives the top, and a probe with no axis gives no edge.
  if (axis == ProbeAxis::kVertical) return side == 1 ? kEdgeLeft : kEdgeRight;
  if (axis == ProbeAxis::kHorizontal) return kEdgeTop;
  return -1;
}

const QuadHit* QuadRunner::nearestHit(const std::vector<QuadHit>& hits, const Point3D& point) {
  const QuadHit* nearest = nullptr;
  // Hits farther than 1e8 are skipped, and with <= a tie goes to the later hit. An empty list
  // gives null. The pointer refers into hits.
  double best = 1e8;
  for (const QuadHit& hit : hits) {
    const double distance = distance3D(hit.point, point);
    if (distance <= best) {
      best = distance;
      nearest = &hit;
    }
  }
  return nearest;
}

int32_t QuadRunner::resolveContact(const ProbeSegments& probe, const QuadContact& contact, int32_t side) const {
  const Point3D& u0 = probe.previous.start;
  const Point3D& u1 = probe.previous.end;
  // An end that crossed an edge: the edge its probe end crosses on the way
  // to where last frame's probe line puts it, else the one its path crossed.
  auto crossedEdge = [&](const Point3D& end, const Point3D& projected, const std::vector<QuadHit>& pathHits,
                         const Point3D& previous) {
    const std::vector<QuadHit> hits = intersectSegment(end, projected);
    // The edge is read at once, since the hit may point into the local vector that ends with this
    // lambda.
    return edgeOf(nearestHit(hits.empty() ? pathHits : hits, previous));
  };
  switch (contact.kind) {
    case 1:
      // When both end paths met a common edge, end 1's hit nearest last frame's start picks it.
      // Otherwise the detector's own edge is used.
      if (sharesEdge(contact.hitsEnd1, contact.hitsEnd0)) return edgeOf(nearestHit(contact.hitsEnd1, u0));
      return detectorEdge(probe.axis, side);
    case 2:
      return crossedEdge(probe.now.end, probe.sweep.end, contact.hitsEnd1, u1);
    case 3:
      return crossedEdge(probe.now.start, probe.sweep.start, contact.hitsEnd0, u0);
    case 4:
    case 5:
      return detectorEdge(probe.axis, side);
    default:
      return -1;
  }
}

void QuadRunner::beginLookAhead(int32_t n) {
  std::vector<Point3D> path;
  if (n > 0) path = predictPath(n);
  // With n of 0 or below, or a path under two points, the quad keeps its real shape. Only the step
  // is set, from the velocity, and keptCorners_ stays empty.
  if (path.size() < 2) {
    lookAheadStep_ = velocity();
    return;
  }
  const Point3D& last = path.back();
  const Point3D& previous = path[path.size() - 2];
  Point3D lastCorner0 = corners_[0];
  lastCorner0.addXY(last);
  Point3D previousCorner0 = corners_[0];
  previousCorner0.addXY(previous);

  // Every begin that reaches here needs an endLookAhead before the next begin, since this copy
  // takes whatever corners_ holds.
  keptCorners_.assign(corners_.begin(), corners_.end());
  // After two frames at (5, -2), three frames ahead move corner 0 from (110, 196) to (125, 190).
  for (Point3D& corner : corners_) corner.addXY(last);
  updateGeometry(false);
  // The step is last minus previous path point, (5, -2) in that example.
  lastCorner0.subtract(lookAheadStep_, previousCorner0);
  scene2d::ccLog("                 %f %f  %f %f", lastCorner0.x, lastCorner0.y, previousCorner0.x, previousCorner0.y);
}

void QuadRunner::endLookAhead() {
  if (keptCorners_.empty()) return;
  // The kept copies come back exactly. lookAheadStep_ is left as it was.
  std::copy(keptCorners_.begin(), keptCorners_.end(), corners_.begin());
  updateGeometry(false);
  keptCorners_.clear();
}
