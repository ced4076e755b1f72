// One recorded move of a body (a run, a jump, a landing, a trick): its key
// frames, one pose of the whole body each, and its intervals with the
// events that lead into other moves. A move owns its frames and intervals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/game/base/point3f.h"
#include "module/game/body/moves/move_frame_data.h"
#include "module/game/body/moves/move_interval.h"

class Move {
 public:
  explicit Move(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Fills the frames from the move frame file of that name. A file that
  // cannot be opened leaves them as they are; a damaged one (cut short,
  // a negative count) is refused whole with a log line, leaving them empty.
  void loadFrames(const std::string& fileName);
  const std::vector<MoveFrame>& frames() const { return frames_; }
  int32_t frameCount() const { return int32_t(frames_.size()); }

  // EndFrame, or the frame count when EndFrame taken as unsigned exceeds it
  // (so EndFrame -1 plays to the count).
  int32_t effectiveEndFrame() const;
  // Replaces `out` with copies of frames first..last; a last of 0 or below,
  // or past the end, means the last frame. A first below 0 starts at frame 0.
  void appendFrames(int32_t first, int32_t last, std::vector<MoveFrame>& out) const;
  // Replaces `out` with the intervals whose Start <= frame <= End, in
  // interval order; none for no move.
  static void intervalsAt(const Move* move, int32_t frame, std::vector<const MoveInterval*>& out);

  void addInterval(std::unique_ptr<MoveInterval> interval) { intervals_.push_back(std::move(interval)); }
  const std::vector<std::unique_ptr<MoveInterval>>& intervals() const { return intervals_; }

  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool mirror() const { return mirror_; }
  void setMirror(bool mirror) { mirror_ = mirror; }
  // 0: a move of every game; otherwise a trick move of the shop item ItemName.
  int16_t id() const { return id_; }
  void setId(int16_t id) { id_ = id; }
  // 2: a trajectory move that continues another; 5: catching catches.
  int16_t type() const { return type_; }
  void setType(int16_t type) { type_ = type; }
  // Counted by the run statistics: 1 a jump, 2 a slide.
  int16_t subType() const { return subType_; }
  void setSubType(int16_t subType) { subType_ = subType; }
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
  const std::string& itemName() const { return itemName_; }
  void setItemName(std::string itemName) { itemName_ = std::move(itemName); }
  int16_t firstFrame() const { return firstFrame_; }
  void setFirstFrame(int16_t frame) { firstFrame_ = frame; }
  void setEndFrame(int16_t frame) { endFrame_ = frame; }
  int16_t midFrames() const { return midFrames_; }
  void setMidFrames(int16_t midFrames) { midFrames_ = midFrames; }
  const std::string& pivotNode() const { return pivotNode_; }
  void setPivotNode(std::string node) { pivotNode_ = std::move(node); }
  int16_t priority() const { return priority_; }
  void setPriority(int16_t priority) { priority_ = priority; }
  const Point3F& velocity() const { return velocity_; }
  void setVelocity(const Point3F& velocity) { velocity_ = velocity; }
  const Point3F& gravity() const { return gravity_; }
  void setGravity(const Point3F& gravity) { gravity_ = gravity; }
  bool binding() const { return binding_; }
  void setBinding(bool binding) { binding_ = binding; }
  bool reverse() const { return reverse_; }
  void setReverse(bool reverse) { reverse_ = reverse; }
  float deltaDetectorV() const { return deltaDetectorV_; }
  void setDeltaDetectorV(float delta) { deltaDetectorV_ = delta; }
  float deltaDetectorH() const { return deltaDetectorH_; }
  void setDeltaDetectorH(float delta) { deltaDetectorH_ = delta; }
  // -1: the detector node is not placed.
  float autoPositionDetectorV() const { return autoPositionDetectorV_; }
  void setAutoPositionDetectorV(float position) { autoPositionDetectorV_ = position; }
  float autoPositionDetectorH() const { return autoPositionDetectorH_; }
  void setAutoPositionDetectorH(float position) { autoPositionDetectorH_ = position; }
  // Negative: no landing offset.
  float landingPositionDetectorH() const { return landingPositionDetectorH_; }
  void setLandingPositionDetectorH(float position) { landingPositionDetectorH_ = position; }
  float landingPositionDetectorV() const { return landingPositionDetectorV_; }
  void setLandingPositionDetectorV(float position) { landingPositionDetectorV_ = position; }
  int32_t platformAnticipationFrames() const { return platformAnticipationFrames_; }
  void setPlatformAnticipationFrames(int32_t frames) { platformAnticipationFrames_ = frames; }

 private:
  friend struct MoveTestAccess;
  std::string name_;
  bool loop_ = false;
  bool mirror_ = false;
  int16_t id_ = 0;
  int16_t type_ = 0;
  int16_t subType_ = 0;
  std::string fileName_;
  std::string itemName_;
  std::vector<MoveFrame> frames_;
  int16_t firstFrame_ = 0;
  int16_t endFrame_ = 0;
  int16_t midFrames_ = 0;
  std::string pivotNode_;
  int16_t priority_ = 0;
  Point3F velocity_;
  Point3F gravity_;
  bool binding_ = false;
  bool reverse_ = false;
  float deltaDetectorV_ = 0.0f;
  float deltaDetectorH_ = 0.0f;
  float autoPositionDetectorV_ = -1.0f;
  float autoPositionDetectorH_ = -1.0f;
  float landingPositionDetectorH_ = -1.0f;
  float landingPositionDetectorV_ = -1.0f;
  int32_t platformAnticipationFrames_ = 0;
  std::vector<std::unique_ptr<MoveInterval>> intervals_;
};
