// The sample body's skeleton: its 17 nodes in node order (the order of
// the description and of every move frame's points) and the pose maker
// that places them from a few joint angles. Poses are in file space: x to
// the right, y up, the ground at y = 0.
#pragma once

#include <string>
#include <vector>

#include "tools/bodysample/move_frame_file.h"

namespace bodysample {

enum SampleNodeIndex {
  kPivot, kNeck, kHead, kKnee1, kKnee2, kHeel1, kHeel2, kToe1, kToe2,
  kElbow1, kElbow2, kKnuckles1, kKnuckles2, kCom, kDetectorH, kDetectorV, kCamera, kNodeCount
};

struct SampleNode {
  const char* name;
  const char* type;
  bool collisible;
};
// Indexed by SampleNodeIndex.
const std::vector<SampleNode>& sampleNodes();
const std::vector<std::string>& sampleNodeNames();

// The hip's height above the ground while running.
constexpr float kRunHipHeight = 76.0f;

struct Limb {
  float swing;  // radians from hanging straight down, positive forward
  float bend;   // radians the lower part folds back
};

struct Pose {
  float hipX = 0.0f;
  float hipY = kRunHipHeight;
  float lean = 0.1f;  // torso, radians forward of upright
  Limb legs[2] = {};
  Limb arms[2] = {};
  bool probeOnGround = true;  // else just below the front toe
};

// Every node placed: side 1 is the leading limb.
FramePoints posed(const Pose& pose);

}  // namespace bodysample
