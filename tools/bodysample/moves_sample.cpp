#include "tools/bodysample/moves_sample.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/bodysample/move_frame_file.h"

namespace bodysample {
namespace {

enum Node {
  kPivot, kNeck, kHead, kKnee1, kKnee2, kHeel1, kHeel2, kToe1, kToe2,
  kElbow1, kElbow2, kKnuckles1, kKnuckles2, kCom, kDetectorH, kDetectorV, kCamera, kNodeCount
};

constexpr float kPi = 3.14159265f;
constexpr float kThigh = 38.0f;
constexpr float kShin = 38.0f;
constexpr float kTorso = 52.0f;
constexpr float kNeckToHead = 18.0f;
constexpr float kUpperArm = 28.0f;
constexpr float kForearm = 26.0f;
// The hip's height above the ground (y = 0) while running.
constexpr float kRunHipHeight = 76.0f;
// The ground probe sits this far inside the ground while the body stands on it.
constexpr float kProbeDepth = 1.5f;

struct Limb {
  float swing;  // radians from hanging straight down, positive forward
  float bend;   // radians the lower part folds back
};

struct Pose {
  float hipX = 0.0f;
  float hipY = kRunHipHeight;
  float lean = 0.1f;  // torso, radians forward of upright
  Limb legs[2];
  Limb arms[2];
  bool probeOnGround = true;  // else just below the front toe
};

FramePoint at(float x, float y) { return {x, y, 0.0f}; }

FramePoint along(const FramePoint& from, float length, float angle) {
  return at(from.x + length * std::sin(angle), from.y - length * std::cos(angle));
}

FramePoints posed(const Pose& pose) {
  FramePoints p(kNodeCount);
  p[kPivot] = at(pose.hipX, pose.hipY);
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
  const float frontToe = std::max(p[kToe1].x, p[kToe2].x);
  const float lowToe = std::min(p[kToe1].y, p[kToe2].y);
  p[kDetectorH] = at(frontToe, pose.probeOnGround ? -kProbeDepth : lowToe - kProbeDepth);
  p[kDetectorV] = at(p[kCom].x + 30.0f, p[kCom].y);
  p[kCamera] = p[kPivot];
  return p;
}

// A stride cycle of 7 key frames (frame 7 equals frame 0 again); the hip
// advances evenly at a constant height.
FramePoints runFrame(int frame) {
  const float phase = 2.0f * kPi * float(frame) / 7.0f;
  const float swing = 0.55f * std::sin(phase);
  Pose pose;
  pose.hipX = 10.0f * float(frame);
  pose.legs[0] = {swing, 0.25f + 0.6f * std::max(0.0f, -std::sin(phase))};
  pose.legs[1] = {-swing, 0.25f + 0.6f * std::max(0.0f, std::sin(phase))};
  pose.arms[0] = {-swing, 1.2f};
  pose.arms[1] = {swing, 1.2f};
  return posed(pose);
}

// The legs tuck while the trajectory carries the body.
FramePoints jumpFrame(int frame) {
  const float t = float(frame) / 5.0f;
  Pose pose;
  pose.legs[0] = {0.4f + 0.5f * t, 0.4f + 0.8f * t};
  pose.legs[1] = {-0.2f + 0.6f * t, 0.3f + 0.9f * t};
  pose.arms[0] = {1.8f, 0.6f};
  pose.arms[1] = {2.2f, 0.6f};
  pose.probeOnGround = false;
  return posed(pose);
}

FramePoints fallFrame(int frame) {
  const float t = float(frame) / 3.0f;
  Pose pose;
  pose.legs[0] = {0.3f - 0.1f * t, 0.3f};
  pose.legs[1] = {0.0f + 0.1f * t, 0.2f};
  pose.arms[0] = {2.4f, 0.3f};
  pose.arms[1] = {2.6f, 0.3f};
  pose.probeOnGround = false;
  return posed(pose);
}

// The landing pivots on the ground probe, which stays on the ground line;
// the hip dips and comes back to the running height.
FramePoints landFrame(int frame) {
  static constexpr float kHipDip[] = {0.0f, 12.0f, 6.0f, 0.0f};
  Pose pose;
  pose.hipX = 4.0f * float(frame);
  pose.hipY = kRunHipHeight - kHipDip[frame];
  pose.legs[0] = {0.35f, 0.3f + 0.02f * kHipDip[frame]};
  pose.legs[1] = {-0.1f, 0.2f + 0.02f * kHipDip[frame]};
  pose.arms[0] = {0.8f, 0.9f};
  pose.arms[1] = {-0.4f, 0.9f};
  return posed(pose);
}

using FrameMaker = FramePoints (*)(int);
constexpr FrameMaker kFrameMakers[] = {runFrame, jumpFrame, fallFrame, landFrame};

// Every interval ends at most at frame count - 2: playback never reports
// the last frame, so an OnEnd there would never fire.
constexpr const char* kMovesXml = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <Config>
    <Taser Distance="250" Time="0.3" HeightFactor="1"/>
  </Config>
  <EventGroups>
    <Airborne Name="Airborne">
      <DetectorH Type="1" Groups="Landing"/>
    </Airborne>
  </EventGroups>
  <ReactionGroups>
    <Landing Name="Landing">
      <Land SafeH="1"/>
    </Landing>
  </ReactionGroups>
  <Moves>
    <Run ID="0" FileName="run.bin" MidFrames="2" PivotNode="NPivot"
         AutoPositionDetectorH="0" DeltaDetectorH="6" AutoPositionDetectorV="30" DeltaDetectorV="40">
      <Interval Start="0" End="6" LT="-40|-150" RB="40|0">
        <Keys Key1="1" PressType="1">
          <Reactions>
            <Jump/>
          </Reactions>
        </Keys>
        <DetectorH Type="2">
          <Reactions>
            <Fall/>
          </Reactions>
        </DetectorH>
        <OnEnd>
          <Reactions>
            <Run SafeH="1"/>
          </Reactions>
        </OnEnd>
      </Interval>
    </Run>
    <Jump ID="0" FileName="jump.bin" Binding="1" Type="2" SubType="1" VelocityX="6" VelocityY="-9" Gravity="0.6"
          MidFrames="2" PivotNode="NPivot" DeltaDetectorH="6">
      <Interval Start="0" End="4" Groups="Airborne">
        <OnEnd>
          <Reactions>
            <Fall/>
          </Reactions>
        </OnEnd>
      </Interval>
    </Jump>
    <Fall ID="0" FileName="fall.bin" Binding="1" Type="2" Gravity="0.6" MidFrames="2" PivotNode="NPivot"
          DeltaDetectorH="6">
      <Interval Start="0" End="2" Groups="Airborne">
        <OnEnd>
          <Reactions>
            <Fall/>
          </Reactions>
        </OnEnd>
      </Interval>
    </Fall>
    <Land ID="0" FileName="land.bin" MidFrames="2" PivotNode="DetectorH" AutoPositionDetectorH="-1">
      <Interval Start="0" End="2">
        <OnEnd>
          <Reactions>
            <Run SafeH="1"/>
          </Reactions>
        </OnEnd>
      </Interval>
    </Land>
  </Moves>
</root>
)";

}  // namespace

const std::vector<std::string>& sampleNodeNames() {
  static const std::vector<std::string> kNames = {
      "NPivot",   "NNeck",    "NHead",       "NKnee_1",     "NKnee_2", "NHeel_1",   "NHeel_2",   "NToe_1", "NToe_2",
      "NElbow_1", "NElbow_2", "NKnuckles_1", "NKnuckles_2", "COM",     "DetectorH", "DetectorV", "Camera"};
  return kNames;
}

const std::vector<SampleMove>& sampleMoves() {
  static const std::vector<SampleMove> kMoves = {
      {"Run", "run.bin", 8}, {"Jump", "jump.bin", 6}, {"Fall", "fall.bin", 4}, {"Land", "land.bin", 4}};
  return kMoves;
}

std::vector<SampleFile> movesSampleFiles() {
  std::vector<SampleFile> files;
  const std::string xml = kMovesXml;
  files.push_back({"Moves_new.xml", std::vector<uint8_t>(xml.begin(), xml.end())});
  for (size_t move = 0; move < sampleMoves().size(); ++move) {
    std::vector<FramePoints> frames;
    for (int frame = 0; frame < sampleMoves()[move].frameCount; ++frame) frames.push_back(kFrameMakers[move](frame));
    files.push_back({sampleMoves()[move].fileName, encodeMoveFrames(frames)});
  }
  return files;
}

bool writeMovesSample(const std::string& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) {
    *error = folder + ": " + code.message();
    return false;
  }
  for (const SampleFile& file : movesSampleFiles()) {
    const std::filesystem::path path = std::filesystem::path(folder) / file.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    if (!out.flush()) {
      *error = path.string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace bodysample
