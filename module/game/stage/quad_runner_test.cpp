// Quad bodies: the geometry of placed platforms and trapezoids, their point
// tests, a node's collision with them, how a body's detectors meet them,
// and the look-ahead of a moving quad.
#include <gtest/gtest.h>

#include <memory>

#include "module/framework/test/geometry_printers.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/detector.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/platform_runner_access.h"
#include "module/game/test/quad_runner_access.h"
#include "module/game/test/runner_access.h"
#include "module/game/world/debug/figure_quad.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/trapezoid_runner.h"

namespace {

// Prints each coordinate with six decimals for failure messages.
std::string text(const Point3D& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Compares x and y only, to within 1e-9; z is checked separately where it matters.
void expectPoint(const Point3D& actual, const Point3D& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what << ": " << text(actual);
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what << ": " << text(actual);
}

// A platform as the layer places it: moved by the offset, start corners kept.
std::unique_ptr<PlatformRunner> placedPlatform(double x, double y, double width, double height,
                                               Point3D offset = {}) {
  // Saving after placeAt records the corners with the offset in them, which is what reset later
  // brings back.
  auto platform = std::make_unique<PlatformRunner>("ground", x, y, width, height);
  platform->placeAt(offset);
  platform->saveStartState(Point3D{});
  return platform;
}

std::unique_ptr<TrapezoidRunner> placedTrapezoid(double x, double y, double width, double height, double height1) {
  // The last height is the right side's. With (0, 0, 100, 100, 50), corner 1 sits at (100, 50), so
  // the top slopes down from (0, 0) and the right side is 50 high.
  auto trapezoid = std::make_unique<TrapezoidRunner>("ramp", 7, x, y, width, height, height1);
  trapezoid->placeAt(Point3D{});
  trapezoid->saveStartState(Point3D{});
  return trapezoid;
}

// A detector whose probe was at `previous` last frame and is at `current`
// now (both the node's position), with the given half-extent.
struct Probe {
  // Built at the previous position and rebuilt after the move, so the detector holds both frames'
  // segments.
  Probe(const char* name, double delta, Point3D previous, Point3D current)
      : node(previous), detector(&node, name) {
    detector.setDelta(delta);
    detector.rebuild();
    node.setPosition(current);
    detector.rebuild();
  }
  ModelNode node;
  Detector detector;
};

// A platform's debug figure takes the director and the texture cache.
class QuadRunnerTest : public GameTest {
 protected:
  void TearDown() override {
    releaseBodyFramework();
    GameTest::TearDown();
  }
};

TEST_F(QuadRunnerTest, APlacedPlatformsCornersExtentsBoundsAndLabel) {
  // Corners run clockwise from the top-left in y-down coordinates, so edge 0 is the top and edge 3
  // the left side.
  const auto platform = placedPlatform(100, 200, 300, 50);
  EXPECT_EQ(platform->getKind(), kRunnerPlatform);
  EXPECT_EQ(platform->type(), 0);
  EXPECT_EQ(platform->name(), "");  // the element's name is not handed on
  EXPECT_EQ(platform->bounds(), (scene2d::CCRect{100, 200, 300, 50}));
  expectPoint(*platform->getCorner(0), {100, 200, 0}, "corner 0");
  expectPoint(*platform->getCorner(1), {400, 200, 0}, "corner 1");
  expectPoint(*platform->getCorner(2), {400, 250, 0}, "corner 2");
  expectPoint(*platform->getCorner(3), {100, 250, 0}, "corner 3");
  EXPECT_EQ(platform->getCorner(-1), nullptr);
  EXPECT_EQ(platform->getCorner(4), nullptr);
  EXPECT_EQ(platform->getInfoLabel(), "[platform:(x=100,y=200w=300h=50)]");
  expectPoint(platform->getExtentPoint(true), {300, 50, 0}, "extent");
  // Side 1 supports on corner 0, side -1 on corner 1.
  EXPECT_EQ(&platform->getSupportPoint(1), platform->getCorner(0));
  EXPECT_EQ(&platform->getSupportPoint(-1), platform->getCorner(1));

  // The offset shifts the bounds and the label by 10, and is kept both as the position and as the
  // placement offset.
  const auto moved = placedPlatform(100, 200, 300, 50, Point3D{10, 0, 0});
  EXPECT_EQ(moved->bounds(), (scene2d::CCRect{110, 200, 300, 50}));
  EXPECT_EQ(moved->getInfoLabel(), "[platform:(x=110,y=200w=300h=50)]");
  EXPECT_EQ(moved->position().x, 10.0);
  EXPECT_EQ(RunnerTestAccess::placementOffset(*moved).x, 10.0);

  const auto odd = placedPlatform(0.25, -3, 1234567, 0.1);
  // The label prints numbers with six significant digits, so 1234567 shows as 1.23457e+06.
  EXPECT_EQ(odd->getInfoLabel(), "[platform:(x=0.25,y=-3w=1.23457e+06h=0.1)]");
}

TEST_F(QuadRunnerTest, ATrapezoidsSlopingTopAndItsExtents) {
  const auto trapezoid = placedTrapezoid(0, 0, 100, 100, 50);
  EXPECT_EQ(trapezoid->getKind(), kRunnerTrapezoid);
  EXPECT_EQ(trapezoid->type(), 7);
  EXPECT_EQ(trapezoid->name(), "ramp");
  expectPoint(*trapezoid->getCorner(1), {100, 50, 0}, "corner 1");
  // The top is the higher top corner, 0, and the height reaches the bottom at 100. The extents
  // give 100 on the left and 50 on the right.
  EXPECT_EQ(trapezoid->top(), 0.0);
  EXPECT_EQ(trapezoid->width(), 100.0);
  EXPECT_EQ(trapezoid->height(), 100.0);
  expectPoint(trapezoid->getExtentPoint(true), {100, 100, 0}, "left side");
  expectPoint(trapezoid->getExtentPoint(false), {100, 50, 0}, "right side");
  EXPECT_EQ(trapezoid->getInfoLabel(), "");
}

TEST_F(QuadRunnerTest, PointTests) {
  const auto platform = placedPlatform(100, 200, 300, 50);
  const auto trapezoid = placedTrapezoid(0, 0, 100, 100, 50);
  const struct {
    const char* what;
    const QuadRunner* quad;
    Point3D point;
    bool inclusive, inside;
  } cases[] = {
      {"platform corner 0", platform.get(), {100, 200, 0}, false, true},
      {"platform corner 2", platform.get(), {400, 250, 0}, true, true},
      {"platform left of it", platform.get(), {99.9, 220, 0}, true, false},
      {"platform centre", platform.get(), {250, 225, 0}, false, true},
      {"platform, narrowed to float onto the border", platform.get(), {400.00001, 250, 0}, false, true},
      {"platform below", platform.get(), {250, 250.01, 0}, true, false},
      {"trapezoid above the slope", trapezoid.get(), {90, 10, 0}, true, false},
      {"trapezoid inside", trapezoid.get(), {50, 60, 0}, false, true},
      {"trapezoid on the slope, inclusive", trapezoid.get(), {50, 25, 0}, true, true},
      {"trapezoid on the slope", trapezoid.get(), {50, 25, 0}, false, false},
      {"trapezoid on the left side, inclusive", trapezoid.get(), {0, 50, 0}, true, true},
      {"trapezoid on the left side", trapezoid.get(), {0, 50, 0}, false, false},
      {"trapezoid on the bottom, inclusive", trapezoid.get(), {30, 100, 0}, true, true},
      {"trapezoid right of it", trapezoid.get(), {150, 60, 0}, true, false},
      {"trapezoid below the slope's end", trapezoid.get(), {99, 51, 0}, false, true},
  };
  // The platform counts its borders whichever the flag, and 400.00001 counts after narrowing to
  // float. The trapezoid follows its slope y = x / 2: (50, 25) lies on it and counts only when
  // inclusive, (90, 10) is above y = 45, and (99, 51) is below y = 49.5.
  for (const auto& c : cases) EXPECT_EQ(c.quad->containsPoint(c.point, c.inclusive), c.inside) << c.what;
}

TEST_F(QuadRunnerTest, CollideSegmentRestsOrSlidesByAFifthOfThePenetration) {
  const auto platform = placedPlatform(100, 200, 300, 50);
  const auto trapezoid = placedTrapezoid(0, 0, 100, 100, 50);
  const struct {
    const char* what;
    const QuadRunner* quad;
    Point3D from, to;
    bool contact;
    Point3D rest, at;
  } cases[] = {
      {"straight down: rests", platform.get(), {150, 190, 0}, {150, 205, 0}, true, {150, 200, 0}, {150, 200, 0}},
      {"slanting: held back", platform.get(), {150, 190, 0}, {170, 210, 0}, true, {168, 200, 0}, {160, 200, 0}},
      {"still above", platform.get(), {150, 190, 0}, {150, 195, 0}, false, {}, {}},
      {"onto the border", platform.get(), {150, 190, 0}, {150, 200, 0}, true, {150, 200, 0}, {150, 200, 0}},
      // No crossing: the contact is the start's foot on the nearest edge.
      {"moving inside", platform.get(), {120, 210, 0}, {125, 212, 0}, true, {122.6, 200, 0}, {120, 200, 0}},
      {"into the left side", platform.get(), {90, 230, 3}, {102, 230, 3}, true, {100, 230, 0}, {100, 230, 0}},
      // Nearest to the start are the left side and the bottom (10 each):
      // the first, the bottom, takes the node, held back along it.
      {"past a corner", platform.get(), {90, 240, 0}, {102, 240, 0}, true, {101.607767729724, 248.038838648618, 0},
       {100, 240, 0}},
      {"onto a slope", trapezoid.get(), {50, 20, 0}, {50, 30, 0}, true, {51.2, 25.6, 0}, {50, 25, 0}},
  };
  // Moving inside, nothing is crossed, so the contact is the start's foot (120, 200) on the top.
  // The end's foot (125, 200) is 5 away, against an allowance of 0.2 × 12 = 2.4, so the rest is
  // (122.6, 200).
  for (const auto& c : cases) {
    // Past the corner, the bottom takes (102, 240) to its foot (102, 250). The contact (100, 240)
    // is about 10.2 away against an allowance of 2, so the rest is 2 along from the foot toward
    // it.
    const std::optional<Segment3D> result = c.quad->collideSegment(c.from, c.to);
    ASSERT_EQ(result.has_value(), c.contact) << c.what;
    if (!result) continue;
    // On the slope, the end (50, 30) has its foot at (52, 26), about 4.47 deep. The contact (50,
    // 25) is about 2.24 away against an allowance near 0.89, so the rest is (51.2, 25.6).
    expectPoint(result->start, c.rest, std::string(c.what) + ", rest");
    expectPoint(result->end, c.at, std::string(c.what) + ", contact");
    // z is dropped before any geometry, so even the left-side case, whose ends had z 3, comes back
    // with z 0.
    EXPECT_EQ(result->start.z, 0.0) << c.what;
    EXPECT_EQ(result->scalar, 3.0) << c.what;  // trailing values as constructed
  }
}

TEST_F(QuadRunnerTest, SegmentCrossingsInEdgeOrderAndTheNearestEdge) {
  const auto platform = placedPlatform(100, 200, 300, 50);
  // A vertical line through the platform crosses the top and then the bottom; the hits come in
  // edge order 0, 2.
  const std::vector<QuadHit> hits = platform->intersectSegment({150, 150, 0}, {150, 300, 0});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].edge, 0);
  expectPoint(hits[0].point, {150, 200, 0}, "top");
  EXPECT_EQ(hits[1].edge, 2);
  expectPoint(hits[1].point, {150, 250, 0}, "bottom");
  EXPECT_TRUE(platform->intersectSegment({150, 200, 0}, {150, 210, 0}).empty());  // starts on the edge

  const struct {
    Point3D p;
    int32_t edge;
  } nearest[] = {{{250, 225, 0}, 0}, {{250, 240, 0}, 2}, {{395, 210, 0}, 1}, {{95, 220, 0}, 3}, {{500, 0, 0}, 1}};
  // Distances are to whole lines. (500, 0) is 100 from the right side's line and 200 from the
  // top's, so it gets edge 1. (250, 225) is 25 from top and bottom alike, and the tie goes to the
  // top.
  for (const auto& c : nearest) EXPECT_EQ(platform->nearestEdge(c.p), c.edge) << text(c.p);
}

TEST_F(QuadRunnerTest, ProjectOnEdgeGivesTheOffsetOntoTheEdgesLine) {
  const auto platform = placedPlatform(100, 200, 300, 50);
  const struct {
    Point3D p;
    int32_t edge;
    Point3D offset;
  } cases[] = {
      {{150, 203, 0}, 0, {0, -3, 0}}, {{390, 220, 0}, 1, {10, 0, 0}}, {{500, 240, 0}, 2, {0, 10, 0}},
      {{0, 0, 0}, 3, {100, 0, 0}},    {{150, 203, 0}, -1, {}},        {{150, 203, 0}, 4, {}},
      {{150, 203, 0}, INT32_MIN, {}},
  };
  // Each offset is foot minus point: (150, 203) needs (0, -3) to reach the top. (500, 240), beyond
  // the bottom's corners, still projects onto its line with (0, 10). Any index outside 0 to 3,
  // INT32_MIN included, gives zero.
  for (const auto& c : cases)
    expectPoint(platform->projectOnEdge(c.p, c.edge), c.offset, "edge " + std::to_string(c.edge));
}

TEST_F(QuadRunnerTest, DetectorContactsAreClassifiedAndResolvedToAnEdge) {
  const auto platform = placedPlatform(100, 200, 300, 50);
  const struct {
    const char* what;
    const char* name;
    double delta;
    Point3D previous, current;
    int32_t kind;  // 0 for no contact
    bool endInside;
    int32_t edgeRight, edgeLeft;  // facing right, facing left
  } cases[] = {
      {"both ends through the top", "horizontal", 10, {150, 190, 0}, {150, 205, 0}, 1, true, 0, 0},
      {"inside, vertical", "vertical", 10, {200, 225, 0}, {200, 225, 0}, 5, true, 3, 1},
      {"inside, horizontal", "horizontal", 10, {200, 225, 0}, {200, 225, 0}, 5, true, 0, 0},
      {"end 1 through the left side", "horizontal", 10, {88, 220, 0}, {95, 220, 0}, 2, true, 3, 3},
      {"end 1 through the left side, slanting", "vertical", 10, {95, 195, 0}, {105, 200, 0}, 2, true, 3, 3},
      {"end 0 through the right side", "horizontal", 10, {415, 220, 0}, {405, 220, 0}, 3, true, 1, 1},
      {"across the top, still", "vertical", 20, {150, 200, 0}, {150, 200, 0}, 4, true, 3, 1},
      {"across the top, still, end on it", "horizontal", 0, {150, 200, 0}, {150, 200, 0}, 5, true, 0, 0},
      {"both ends through different edges", "vertical", 10, {95, 185, 0}, {110, 215, 0}, 1, true, 3, 1},
      {"above", "horizontal", 10, {150, 180, 0}, {150, 190, 0}, 0, false, -1, -1},
  };
  // A still probe inside crosses nothing and is kind 5, resolved by axis. A vertical probe gives
  // left edge 3 facing right and right edge 1 facing left; a horizontal one gives the top. A
  // vertical probe of half-extent 20 on the top crosses it (kind 4). A zero half-extent leaves a
  // point on the top that counts as inside (kind 5). End paths through different edges also fall
  // back to the axis rule.
  for (const auto& c : cases) {
    Probe probe(c.name, c.delta, c.previous, c.current);
    const std::optional<QuadContact> contact = platform->classifyBodyContact(probe.detector.segments());
    // No contact counts as kind 0 and skips the edge checks, so the -1 edges of that case are
    // never read.
    ASSERT_EQ(contact ? contact->kind : 0, c.kind) << c.what;
    if (!contact) continue;
    EXPECT_EQ(contact->endInside, c.endInside) << c.what;
    // Side 1 is facing right, -1 facing left.
    EXPECT_EQ(platform->resolveContact(probe.detector.segments(), *contact, 1), c.edgeRight) << c.what;
    EXPECT_EQ(platform->resolveContact(probe.detector.segments(), *contact, -1), c.edgeLeft) << c.what;
  }
}

TEST_F(QuadRunnerTest, DetectorEdgeByNameAndNearestHit) {
  ModelNode node(Point3D{});
  const struct {
    const char* name;
    int32_t side, edge;
  } cases[] = {{"vertical", 1, 3}, {"vertical", -1, 1}, {"vertical", 0, 1}, {"horizontal", 1, 0},
               {"horizontal", -1, 0}, {"diagonal", 1, -1}, {"", -1, -1}};
  // The name sets the axis. Names other than "vertical" and "horizontal" give no axis and so no
  // edge. A vertical detector facing 0 gets the right edge, like facing -1.
  for (const auto& c : cases) {
    const Detector detector(&node, c.name);
    EXPECT_EQ(QuadRunner::detectorEdge(detector.segments().axis, c.side), c.edge) << c.name << " facing " << c.side;
  }
  const std::vector<QuadHit> hits = {{{0, 0, 0}, 0}, {{10, 0, 0}, 1}, {{-10, 0, 0}, 2}};
  // (9, 0) is 1 from the hit at (10, 0). (0, 5) is nearer the origin hit than the other two.
  EXPECT_EQ(QuadRunner::nearestHit(hits, {9, 0, 0})->edge, 1);
  EXPECT_EQ(QuadRunner::nearestHit(hits, {0, 5, 0})->edge, 0);
  const std::vector<QuadHit> tied = {{{10, 0, 0}, 1}, {{-10, 0, 0}, 2}};
  EXPECT_EQ(QuadRunner::nearestHit(tied, {0, 3, 0})->edge, 2);  // equal distances: the last wins
  EXPECT_EQ(QuadRunner::nearestHit({}, {0, 0, 0}), nullptr);
  // An unknown kind resolves to no edge.
  QuadContact odd;
  odd.kind = 9;
  const auto platform = placedPlatform(100, 200, 300, 50);
  EXPECT_EQ(platform->resolveContact(Detector(&node, "vertical").segments(), odd, 1), -1);
}

TEST_F(QuadRunnerTest, AMovingQuadFollowsItsTrackAndResetPutsItBackAsPlaced) {
  auto platform = placedPlatform(100, 200, 300, 50, Point3D{10, 5, 0});
  const std::vector<float> frames{4}, vx{2.5}, vy{-1}, none;
  platform->startMotion(frames, vx, vy, none, none);
  // Four frames at (2.5, -1) from the placement (10, 5) end at position (20, 1), moving the bounds
  // from (110, 205) to (120, 201).
  for (int i = 0; i < 4; ++i) platform->update();
  EXPECT_FALSE(platform->isMoving());
  EXPECT_EQ(platform->bounds(), (scene2d::CCRect{120, 201, 300, 50}));
  expectPoint(*platform->getCorner(2), {420, 251, 0}, "corner 2 after the track");
  expectPoint(platform->position(), {20, 1, 0}, "position after the track");
  // The track has ended, but its last velocity is kept.
  EXPECT_TRUE(platform->hasLeftoverVelocity());

  for (const bool toStart : {false, true}) {
    platform->startMotion(frames, vx, vy, none, none);
    platform->update();
    // Either way, reset restores the saved corners and the placement position, and clears the
    // motion and the leftover velocity.
    platform->reset(toStart);
    EXPECT_FALSE(platform->isMoving()) << toStart;
    EXPECT_FALSE(platform->hasLeftoverVelocity()) << toStart;
    EXPECT_EQ(platform->bounds(), (scene2d::CCRect{110, 205, 300, 50})) << toStart;
    expectPoint(*platform->getCorner(0), {110, 205, 0}, "corner 0 after reset");
    expectPoint(platform->position(), {10, 5, 0}, "position after reset");
    EXPECT_EQ(RunnerTestAccess::startPosition(*platform).x, 0.0);  // a quad keeps corners, not the runner's start
  }

  PlatformRunner unsaved("", 0, 0, 10, 10);
  unsaved.placeAt(Point3D{3, 0, 0});
  unsaved.reset(true);  // nothing saved yet: nothing happens
  // Corner 0 still carries the placement offset of 3.
  expectPoint(*unsaved.getCorner(0), {3, 0, 0}, "unsaved");
}

TEST_F(QuadRunnerTest, AQuadsPositionMovesIn1000thsAndItsDebugFigureFollows) {
  PlatformRunner platform("", 100, 200, 300, 50);
  Figure_quad figure;
  PlatformRunnerTestAccess::setDebugFigure(platform, &figure);
  // Positions keep thousandths: 10.0004 rounds to 10 and 0.0006 to 0.001.
  platform.placeAt(Point3D{10.0004, 0.0006, 0});
  EXPECT_EQ(platform.position().x, 10.0);
  EXPECT_EQ(platform.position().y, 0.001);
  // The figure shows the platform's own bounds object, not a copy.
  EXPECT_EQ(figure.rect(), &platform.bounds());
  // A platform given no figure has none.
  EXPECT_EQ(PlatformRunnerTestAccess::debugFigure(PlatformRunner("", 0, 0, 1, 1)), nullptr);
}

TEST_F(QuadRunnerTest, LookAheadTakesTheShapeOfNFramesAheadAndEndUndoesItExactly) {
  auto platform = placedPlatform(100, 200, 300, 50);
  const std::vector<float> frames{10}, vx{5}, vy{-2}, none;
  platform->startMotion(frames, vx, vy, none, none);
  // Two frames at (5, -2) move corner 0 from (100, 200) to (110, 196).
  platform->update();
  platform->update();
  const std::array<Point3D, 4> real = platform->corners();
  const scene2d::CCRect realBounds = platform->bounds();

  // Three frames ahead add (15, -6) to every corner, giving (125, 190). The step is the last
  // frame's (5, -2).
  platform->beginLookAhead(3);
  expectPoint(*platform->getCorner(0), {125, 190, 0}, "three frames ahead");
  expectPoint(QuadRunnerTestAccess::lookAheadStep(*platform), {5, -2, 0}, "step");
  EXPECT_EQ(platform->bounds(), (scene2d::CCRect{125, 190, 300, 50}));
  // The support point is the kept real corner. Below, the point (150, 195) is carried by the same
  // (15, -6) to (165, 189), 1 above the moved top at 190.
  EXPECT_EQ(&platform->getSupportPoint(1), &QuadRunnerTestAccess::keptCorners(*platform)[0]);  // the real frame's
  // Real top at 196: a point 1 above it is carried along with the quad.
  expectPoint(platform->projectOnEdge({150, 195, 0}, 0), {0, 1, 0}, "a point carried along");
  // The line prints corner 0 at the last path point, (125, 190), and at the one before, (120,
  // 192).
  EXPECT_EQ(logLines(), std::vector<std::string>{"                 125.000000 190.000000  120.000000 192.000000"});

  platform->endLookAhead();
  EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*platform).empty());
  EXPECT_EQ(platform->bounds(), realBounds);
  // endLookAhead copies the kept corners back, so the comparison can be exact.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(platform->corners()[i].x, real[i].x) << i;
    EXPECT_EQ(platform->corners()[i].y, real[i].y) << i;
  }
  expectPoint(QuadRunnerTestAccess::lookAheadStep(*platform), {5, -2, 0}, "the step stays");
  platform->endLookAhead();  // nothing open: nothing happens
  EXPECT_EQ(platform->bounds(), realBounds);

  // No path of two frames: only the step, from the last velocity.
  for (const int32_t n : {0, -2, 1}) {
    // n of 0 or below is never predicted, and 1 gives too short a path. Each leaves the shape
    // alone, takes the step from the velocity, still (5, -2), and logs nothing.
    platform->beginLookAhead(n);
    EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*platform).empty()) << n;
    EXPECT_EQ(platform->bounds(), realBounds) << n;
    expectPoint(QuadRunnerTestAccess::lookAheadStep(*platform), {5, -2, 0}, "velocity as the step");
  }
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(QuadRunnerTest, LookAheadOnAStillQuadOnlySetsTheStep) {
  auto platform = placedPlatform(100, 200, 300, 50);
  const std::vector<float> frames{2}, vx{3}, none;
  platform->startMotion(frames, vx, none, none, none);
  platform->update();
  platform->update();  // the track has ended; its last velocity stays
  ASSERT_FALSE(platform->isMoving());
  const scene2d::CCRect bounds = platform->bounds();
  // With the track over there is no path, so the shape stays and the step is the last velocity,
  // (3, 0).
  platform->beginLookAhead(5);
  EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*platform).empty());
  EXPECT_EQ(platform->bounds(), bounds);
  expectPoint(QuadRunnerTestAccess::lookAheadStep(*platform), {3, 0, 0}, "last velocity");
  platform->endLookAhead();
  EXPECT_EQ(platform->bounds(), bounds);
  EXPECT_TRUE(logLines().empty());

  // A track that ends inside the look-ahead gives no path either.
  platform->startMotion(frames, vx, none, none, none);
  platform->beginLookAhead(5);
  EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*platform).empty());
}

TEST_F(QuadRunnerTest, ADetectorIsClassifiedRelativeToTheQuadsOwnMotion) {
  auto platform = placedPlatform(100, 200, 300, 50);
  const std::vector<float> frames{10}, vy{-10}, none;
  platform->startMotion(frames, none, vy, none, none);
  Probe probe("horizontal", 10, {150, 185, 0}, {150, 185, 0});  // standing still above the top

  // Before any look-ahead, the probe 15 above the top meets nothing.
  EXPECT_FALSE(platform->classifyBodyContact(probe.detector.segments()));
  platform->beginLookAhead(2);  // the top comes up to 180, 10 per frame
  // The step (0, -10) moves last frame's ends to y 175. Both end paths then run from 185 to 175
  // and cross the top at 180.
  const std::optional<QuadContact> contact = platform->classifyBodyContact(probe.detector.segments());
  ASSERT_TRUE(contact);
  EXPECT_EQ(contact->kind, 1);  // both ends pass the top, seen from the quad
  // Both paths cross the top, so their shared edge 0 is the answer.
  EXPECT_EQ(platform->resolveContact(probe.detector.segments(), *contact, 1), 0);
  platform->endLookAhead();
}

}  // namespace
