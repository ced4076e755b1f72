/*
 * Places the sample body's 17 nodes from a Pose. The torso and head follow the lean up from the
 * hip, and each leg and arm is two fixed-length segments hung from the hip or neck. The feet are
 * fixed offsets from the ankle, and the centre of mass, probes and camera are derived from those
 * points. sampleNodes lists names, types and collisibility in index order, and sampleNodeNames
 * copies the names once, on first call.
 */
#include "tools/bodysample/sample_skeleton.h"

#include <algorithm>
#include <cmath>

namespace bodysample {
namespace {

constexpr float kThigh = 38.0f;
constexpr float kShin = 38.0f;
constexpr float kTorso = 52.0f;
constexpr float kNeckToHead = 18.0f;
constexpr float kUpperArm = 28.0f;
constexpr float kForearm = 26.0f;
// The ground probe sits this far inside the ground while the body stands on it.
constexpr float kProbeDepth = 1.5f;

FramePoint at(float x, float y) { return {x, y, 0.0f}; }

// Angle 0 points straight down (y falls) and positive angles lean toward +x, so along(p, 38, 0)
// lands 38 below p and along(p, 38, pi/2) lands 38 ahead of it.
FramePoint along(const FramePoint& from, float length, float angle) {
  return at(from.x + length * std::sin(angle), from.y - length * std::cos(angle));
}

}  // namespace

const std::vector<SampleNode>& sampleNodes() {
  // A centre of mass reads no Collisible of its own: COM carries the one
  // of the node before it.
  static const std::vector<SampleNode> kNodes = {
      {"NPivot", "Node", false},      {"NNeck", "Node", false},       {"NHead", "Node", true},
      {"NKnee_1", "Node", false},     {"NKnee_2", "Node", false},     {"NHeel_1", "Node", true},
      {"NHeel_2", "Node", true},      {"NToe_1", "Node", true},       {"NToe_2", "Node", true},
      {"NElbow_1", "Node", false},    {"NElbow_2", "Node", false},    {"NKnuckles_1", "Node", true},
      {"NKnuckles_2", "Node", true},  {"COM", "CenterOfMass", true},  {"DetectorH", "Node", false},
      {"DetectorV", "Node", false},   {"Camera", "Node", false},
  };
  return kNodes;
}

const std::vector<std::string>& sampleNodeNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const SampleNode& node : sampleNodes()) names.push_back(node.name);
    return names;
  }();
  return kNames;
}

FramePoints posed(const Pose& pose) {
  FramePoints p(kNodeCount);
  p[kPivot] = at(pose.hipX, pose.hipY);
  // Lean is measured from upright, so the torso adds the cosine where limbs subtract it: lean 0
  // puts the neck 52 straight above the hip.
  p[kNeck] = at(pose.hipX + kTorso * std::sin(pose.lean), pose.hipY + kTorso * std::cos(pose.lean));
  p[kHead] = at(p[kNeck].x + kNeckToHead * std::sin(pose.lean), p[kNeck].y + kNeckToHead * std::cos(pose.lean));
  for (int side = 0; side < 2; ++side) {
    const Limb& leg = pose.legs[side];
    p[kKnee1 + side] = along(p[kPivot], kThigh, leg.swing);
    const FramePoint ankle = along(p[kKnee1 + side], kShin, leg.swing - leg.bend);
    p[kHeel1 + side] = at(ankle.x - 4.0f, ankle.y - 4.0f);
    p[kToe1 + side] = at(ankle.x + 12.0f, ankle.y - 4.0f);
    const Limb& arm = pose.arms[side];
    p[kElbow1 + side] = along(p[kNeck], kUpperArm, arm.swing);
    p[kKnuckles1 + side] = along(p[kElbow1 + side], kForearm, arm.swing + arm.bend);
  }
  p[kCom] = at(pose.hipX, pose.hipY + 12.0f);
  // The horizontal probe takes the frontmost toe's x. With probeOnGround its y is kProbeDepth
  // below the ground line; otherwise it is kProbeDepth below the lower toe, so a lowest toe at y
  // 10 gives 8.5.
  const float frontToe = std::max(p[kToe1].x, p[kToe2].x);
  const float lowToe = std::min(p[kToe1].y, p[kToe2].y);
  p[kDetectorH] = at(frontToe, pose.probeOnGround ? -kProbeDepth : lowToe - kProbeDepth);
  p[kDetectorV] = at(p[kCom].x + 30.0f, p[kCom].y);
  p[kCamera] = p[kPivot];
  return p;
}

}  // namespace bodysample
