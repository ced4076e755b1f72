/*
 * Builds the sample moves library in memory and writes it to a folder. Each frame maker fills a
 * Pose and turns it into one point per node through posed. sampleMoves gives each move's name,
 * file and frame count, in the same order as kFrameMakers. movesSampleFiles pairs the two lists by
 * index to encode every frame file after the XML text, and writeMovesSample writes the result out.
 */
#include "tools/bodysample/moves_sample.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/bodysample/move_frame_file.h"
#include "tools/bodysample/sample_skeleton.h"

namespace bodysample {
namespace {

constexpr float kPi = 3.14159265f;

// A stride cycle of 7 key frames (frame 7 equals frame 0 again); the hip
// advances evenly at a constant height.
FramePoints runFrame(int frame) {
  // Run has 8 frames, so the phase goes from 0 at frame 0 to 2π at frame 7. Limbs at frame 7 match
  // frame 0, but the hip is 70 further on. Each leg lifts only in its half of the cycle: leg 0
  // while sin is negative, leg 1 while it is positive.
  const float phase = 2.0f * kPi * float(frame) / 7.0f;
  const float swing = 0.55f * std::sin(phase);
  Pose pose;
  // The hip moves 10 per frame, so a whole stride covers 70.
  pose.hipX = 10.0f * float(frame);
  pose.legs[0] = {swing, 0.25f + 0.6f * std::max(0.0f, -std::sin(phase))};
  pose.legs[1] = {-swing, 0.25f + 0.6f * std::max(0.0f, std::sin(phase))};
  pose.arms[0] = {-swing, 1.2f};
  pose.arms[1] = {swing, 1.2f};
  return posed(pose);
}

// The legs tuck while the trajectory carries the body.
FramePoints jumpFrame(int frame) {
  // Jump has 6 frames, so t runs from 0 at frame 0 to 1 at frame 5.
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
  // Fall has 4 frames, so t reaches 1 at frame 3.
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
  // Indexed by frame, the four entries match Land's four frames, so frame must stay in 0..3. For
  // example, frame 1 puts the hip 12 below kRunHipHeight and raises leg 0's second angle to 0.3 +
  // 0.24 = 0.54.
  static constexpr float kHipDip[] = {0.0f, 12.0f, 6.0f, 0.0f};
  Pose pose;
  // The hip moves 4 per frame, so it ends 12 ahead at frame 3.
  pose.hipX = 4.0f * float(frame);
  pose.hipY = kRunHipHeight - kHipDip[frame];
  pose.legs[0] = {0.35f, 0.3f + 0.02f * kHipDip[frame]};
  pose.legs[1] = {-0.1f, 0.2f + 0.02f * kHipDip[frame]};
  pose.arms[0] = {0.8f, 0.9f};
  pose.arms[1] = {-0.4f, 0.9f};
  return posed(pose);
}

// The trick: knees to the chest, arms thrown up, carried like a jump.
FramePoints flipFrame(int frame) {
  // Flip has 6 frames, so t runs from 0 to 1 at frame 5, as in the jump.
  const float t = float(frame) / 5.0f;
  Pose pose;
  pose.legs[0] = {0.9f + 0.6f * t, 1.6f};
  pose.legs[1] = {0.7f + 0.6f * t, 1.7f};
  pose.arms[0] = {2.8f, 0.2f};
  pose.arms[1] = {3.0f, 0.2f};
  pose.probeOnGround = false;
  return posed(pose);
}

using FrameMaker = FramePoints (*)(int);
// Indexed by the same position as sampleMoves(). Reordering one list without the other would write
// one move's poses under another's file name.
constexpr FrameMaker kFrameMakers[] = {runFrame, jumpFrame, fallFrame, landFrame, flipFrame};

// Every interval ends at most at frame count - 2: playback never reports
// the last frame, so an OnEnd there would never fire. The run's interval is
// an action interval: a track's help prompt shows only while the runner is
// in one, and the run is where a new player meets the first prompt.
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
      <Interval Start="0" End="6" Action="1" LT="-40|-150" RB="40|0">
        <Keys Key1="1" PressType="1">
          <Reactions>
            <Jump/>
          </Reactions>
        </Keys>
        <Keys Key1="3" PressType="1">
          <Reactions>
            <Flip/>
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
    <Flip ID="1" ItemName="TRICK_FLIP" FileName="flip.bin" Binding="1" Type="2" SubType="1" VelocityX="6"
          VelocityY="-8" Gravity="0.6" MidFrames="2" PivotNode="NPivot" DeltaDetectorH="6">
      <Interval Start="0" End="4" Groups="Airborne">
        <OnEnd>
          <Reactions>
            <Fall/>
          </Reactions>
        </OnEnd>
      </Interval>
    </Flip>
  </Moves>
</root>
)";

}  // namespace

// Built once, on the first call. Each frameCount bounds the Interval End values in kMovesXml:
// Run's 8 frames allow End 6, which the XML uses. Flip's id and itemName repeat its XML
// attributes, and the tests compare the XML elements to this list in order.
const std::vector<SampleMove>& sampleMoves() {
  static const std::vector<SampleMove> kMoves = {
      {"Run", "run.bin", 8},   {"Jump", "jump.bin", 6}, {"Fall", "fall.bin", 4},
      {"Land", "land.bin", 4}, {"Flip", "flip.bin", 6, 1, "TRICK_FLIP"}};
  return kMoves;
}

std::vector<SampleFile> movesSampleFiles() {
  std::vector<SampleFile> files;
  const std::string xml = kMovesXml;
  // The XML text goes first. The tests read it as sample[0] and the frame files from index 1 on.
  files.push_back({"Moves_new.xml", std::vector<uint8_t>(xml.begin(), xml.end())});
  for (size_t move = 0; move < sampleMoves().size(); ++move) {
    std::vector<FramePoints> frames;
    // A move of frameCount n gets frames 0 to n - 1, each posed by the maker at the move's own
    // index.
    for (int frame = 0; frame < sampleMoves()[move].frameCount; ++frame) frames.push_back(kFrameMakers[move](frame));
    files.push_back({sampleMoves()[move].fileName, encodeMoveFrames(frames)});
  }
  return files;
}

// The error_code overload reports failure in code instead of throwing. It also succeeds when the
// folder already exists.
bool writeMovesSample(const std::string& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) {
    *error = folder + ": " + code.message();
    return false;
  }
  for (const SampleFile& file : movesSampleFiles()) {
    const std::filesystem::path path = std::filesystem::path(folder) / file.name;
    // If the open fails, the stream stays failed and flush returns false, so that case is reported
    // as "cannot be written" too. The first failure stops the loop, and files written before it
    // remain.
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
