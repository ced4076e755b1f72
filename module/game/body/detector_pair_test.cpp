// The detector pair over real platforms, frame by frame: where the body's
// probes are, which platforms are near, and what the controller hears.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "module/game/body/detector.h"
#include "module/game/body/detector_pair.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/model_node.h"
#include "module/game/test/detector_pair_access.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/quad_runner_access.h"
#include "module/game/world/runners/platform_runner.h"

namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<PlatformRunner> unnamedPlatform(double x, double y, double width, double height) {
  auto platform = std::make_unique<PlatformRunner>("", x, y, width, height);
  platform->placeAt(Point3D{});
  platform->saveStartState(Point3D{});
  return platform;
}

// The body as the pair sees it; notices are written down as
// "<detector> <state> <edge> <platform it reads> [look-ahead open]".
class RecordingBody : public DetectorPairBody {
 public:
  int32_t direction() const override { return facing; }
  int32_t platformAnticipationFrames() const override { return anticipation; }
  void onDetector(std::unique_ptr<DetectorState> state) override {
    const QuadRunner* platform = state->platform();
    std::string line = state->detector()->name() + " " + state->state() + " " + std::to_string(state->edgeIndex()) +
                       " " + (platform ? names.at(platform) : "-");
    if (platform && !QuadRunnerTestAccess::keptCorners(*platform).empty()) line += " look-ahead";
    notices.push_back(line);
  }

  int32_t facing = 1;
  int32_t anticipation = 0;
  std::map<const QuadRunner*, std::string> names;
  Lines notices;
};

class DetectorPairTest : public GameTest {
 protected:
  // The probes' nodes far from everything at first.
  DetectorPairTest()
      : nodeH_(Point3D{1000, 1000, 0}),
        nodeV_(Point3D{2000, 1000, 0}),
        horizontal_(&nodeH_, "horizontal"),
        vertical_(&nodeV_, "vertical"),
        pair_(body_, &horizontal_, &vertical_) {
    horizontal_.setDelta(10);
    vertical_.setDelta(5);
  }

  QuadRunner* add(const std::string& name, std::unique_ptr<PlatformRunner> platform) {
    body_.names[platform.get()] = name;
    platforms_.push_back(std::move(platform));
    return platforms_.back().get();
  }

  std::string standing(const ModelNode& node) const {
    return node.contact() ? body_.names.at(node.contact()) : "-";
  }

  struct Frame {
    Point3D at;  // the horizontal probe's node
    std::vector<QuadRunner*> near;
    Lines notices;
    std::string standsOn;  // the horizontal probe's node
    size_t contacts;       // its list's length
  };

  // The body's frame: nodes placed, detectors rebuilt (vertical first), the
  // pair updated for each platform near the body. The horizontal probe was
  // at the first frame's place the frame before too.
  void play(const std::vector<Frame>& frames) {
    nodeH_.setPosition(frames.front().at);
    horizontal_.rebuild();
    int row = 0;
    for (const Frame& frame : frames) {
      ++row;
      body_.notices.clear();
      nodeH_.setPosition(frame.at);
      vertical_.rebuild();
      horizontal_.rebuild();
      for (QuadRunner* platform : frame.near) pair_.update(*platform);
      EXPECT_EQ(body_.notices, frame.notices) << "row " << row;
      EXPECT_EQ(standing(nodeH_), frame.standsOn) << "row " << row;
      EXPECT_EQ(DetectorPairTestAccess::horizontalContacts(pair_).size(), frame.contacts) << "row " << row;
      EXPECT_TRUE(DetectorPairTestAccess::verticalContacts(pair_).empty()) << "row " << row;
      for (const auto& platform : platforms_)
        EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*platform).empty()) << "row " << row;
    }
  }

  RecordingBody body_;
  ModelNode nodeH_;
  ModelNode nodeV_;
  Detector horizontal_;
  Detector vertical_;
  DetectorPair pair_;
  std::vector<std::unique_ptr<PlatformRunner>> platforms_;
};

TEST_F(DetectorPairTest, OnWhenCrossingATopQuietWhileStayingOffWhenLeaving) {
  QuadRunner* ground = add("ground", unnamedPlatform(100, 200, 300, 50));
  play({
      {{150, 190, 0}, {ground}, {}, "-", 0},
      {{150, 190, 0}, {ground}, {}, "-", 0},
      {{150, 205, 0}, {ground}, {"horizontal detector_on 0 ground"}, "ground", 1},
      {{150, 205, 0}, {ground}, {}, "ground", 1},
      {{160, 203, 0}, {ground}, {}, "ground", 1},
      {{160, 203, 0}, {}, {}, "ground", 1},  // not near: not probed
      // Out through the top: the ends' paths cross it, but that alone keeps
      // no contact. The notice still reads the platform just left.
      {{160, 180, 0}, {ground}, {"horizontal detector_off -1 ground"}, "-", 0},
      {{160, 180, 0}, {ground}, {}, "-", 0},
      // Right through it in one frame: the same kind of contact is new.
      {{160, 270, 0}, {ground}, {"horizontal detector_on 0 ground"}, "ground", 1},
      {{160, 270, 0}, {ground}, {"horizontal detector_off -1 ground"}, "-", 0},
  });
}

TEST_F(DetectorPairTest, OnTwoPlatformsLeavingOneStandsOnTheOtherAndOnlyTheLastSendsOff) {
  QuadRunner* left = add("left", unnamedPlatform(100, 200, 200, 50));
  QuadRunner* right = add("right", unnamedPlatform(250, 200, 200, 50));
  play({
      {{275, 190, 0}, {left, right}, {}, "-", 0},
      {{275, 205, 0}, {left, right}, {"horizontal detector_on 0 left", "horizontal detector_on 0 right"}, "right", 2},
      {{275, 205, 0}, {left, right}, {}, "right", 2},
      {{225, 205, 0}, {left, right}, {}, "left", 1},  // off the right one, onto the one left
      {{225, 205, 0}, {left, right}, {}, "left", 1},
      {{225, 180, 0}, {left, right}, {"horizontal detector_off -1 left"}, "-", 0},
  });
  EXPECT_EQ(pair_.indexOf(left, "horizontal"), -1);
}

TEST_F(DetectorPairTest, ListsAreKeptPerDetectorByName) {
  QuadRunner* ground = add("ground", unnamedPlatform(100, 200, 300, 50));
  nodeV_.setPosition(Point3D{300, 210, 0});
  vertical_.rebuild();
  vertical_.rebuild();
  nodeH_.setPosition(Point3D{150, 205, 0});
  horizontal_.rebuild();
  horizontal_.rebuild();
  body_.facing = -1;
  pair_.update(*ground);
  EXPECT_EQ(body_.notices, (Lines{"horizontal detector_on 0 ground", "vertical detector_on 1 ground"}));
  EXPECT_EQ(pair_.indexOf(ground, "vertical"), 0);
  EXPECT_EQ(pair_.indexOf(ground, "horizontal"), 0);
  EXPECT_EQ(pair_.indexOf(ground, "sideways"), 0);  // any other name is the horizontal list
  EXPECT_EQ(pair_.indexOf(nullptr, "vertical"), -1);
  EXPECT_EQ(pair_.removeAt(0, "vertical"), 0u);
  EXPECT_EQ(pair_.removeAt(5, "horizontal"), 1u);  // no such entry: nothing removed
  EXPECT_EQ(pair_.removeAt(-1, "horizontal"), 1u);
}

TEST_F(DetectorPairTest, ForgetAndClearSendNothing) {
  QuadRunner* left = add("left", unnamedPlatform(100, 200, 200, 50));
  QuadRunner* right = add("right", unnamedPlatform(250, 200, 200, 50));
  play({
      {{275, 190, 0}, {left, right}, {}, "-", 0},
      {{275, 205, 0}, {left, right}, {"horizontal detector_on 0 left", "horizontal detector_on 0 right"}, "right", 2},
  });
  body_.notices.clear();
  pair_.forget({right, right});
  EXPECT_EQ(DetectorPairTestAccess::horizontalContacts(pair_), std::vector<QuadRunner*>{left});
  EXPECT_EQ(standing(nodeH_), "right");  // the node keeps what it stands on
  pair_.clear();
  EXPECT_TRUE(DetectorPairTestAccess::horizontalContacts(pair_).empty());
  EXPECT_EQ(standing(nodeH_), "-");
  EXPECT_EQ(standing(nodeV_), "-");
  EXPECT_TRUE(body_.notices.empty());

  // Still inside both: after the clear they are new contacts again.
  play({{{275, 205, 0}, {left, right}, {"horizontal detector_on 0 left", "horizontal detector_on 0 right"}, "right",
         2}});
}

TEST_F(DetectorPairTest, ANewContactClosesTheLookAheadBeforeTheNextDetectorIsProbed) {
  QuadRunner* lift = add("lift", unnamedPlatform(100, 200, 300, 50));
  const std::vector<float> frames{10}, up{-10}, none;
  lift->startMotion(frames, none, up, none, none);
  body_.anticipation = 2;  // the lift's top 20 higher, at 180, for the test

  // Both probes lie inside the look-ahead shape and above the real one.
  nodeV_.setPosition(Point3D{300, 188, 0});
  vertical_.rebuild();
  vertical_.rebuild();
  nodeH_.setPosition(Point3D{150, 185, 0});
  horizontal_.rebuild();
  horizontal_.rebuild();
  pair_.update(*lift);
  // The horizontal probe's new contact is heard while the look-ahead is still
  // open; it closes it, and the vertical probe meets the real, lower top.
  EXPECT_EQ(body_.notices, (Lines{"horizontal detector_on 0 lift look-ahead"}));
  EXPECT_TRUE(DetectorPairTestAccess::verticalContacts(pair_).empty());
  EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*lift).empty());
  EXPECT_EQ(logLines().size(), 1u);  // the look-ahead's debug line
}

TEST_F(DetectorPairTest, WithoutANewContactTheVerticalProbeMeetsTheLookAheadShape) {
  QuadRunner* lift = add("lift", unnamedPlatform(100, 200, 300, 50));
  const std::vector<float> frames{10}, up{-10}, none;
  lift->startMotion(frames, none, up, none, none);
  body_.anticipation = 2;
  nodeV_.setPosition(Point3D{300, 188, 0});
  vertical_.rebuild();
  vertical_.rebuild();
  pair_.update(*lift);
  // Seen from the lift its top passes the probe's upper end: edge 0.
  EXPECT_EQ(body_.notices, (Lines{"vertical detector_on 0 lift look-ahead"}));
  EXPECT_TRUE(QuadRunnerTestAccess::keptCorners(*lift).empty());
}

TEST(DetectorPairAloneTest, ABodyWithoutDetectorsProbesNothing) {
  RecordingBody body;
  DetectorPair pair(body, nullptr, nullptr);
  PlatformRunner ground("", 0, 0, 10, 10);
  ground.placeAt(Point3D{});
  pair.update(ground);
  pair.clear();
  EXPECT_TRUE(body.notices.empty());
}

}  // namespace
