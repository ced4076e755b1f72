// The base of every level object of a track: its kind, its position in
// world coordinates (x to the right, y downwards), the offset it was placed
// at, and an optional motion track of segments, each lasting a number of
// frames and moving the runner with a speed and a normalised acceleration.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

#include "module/game/base/point3d.h"
#include "module/game/world/runners/motion_track.h"

class ElementSet;

// The fraction runners keep their velocities, displacements and positions
// to (1/1000), so that long tracks do not drift and replays give the same
// positions.
inline constexpr double kRunnerRounding = 1000.0;

class Runner {
 public:
  // At `start`; not moving; every list empty; the kind is the subclass's.
  explicit Runner(const Point3D& start);

  // position += delta in x and y, each narrowed to float.
  virtual void moveBy(const Point3D& delta);
  virtual ~Runner();
  // One step of the running motion track.
  virtual void update();
  // Stops the motion and, when asked, goes back to the start position.
  virtual void reset(bool toStart);
  // Remembers the position as the start position; the offset (the
  // position of the building that placed the runner) is not used here.
  virtual void saveStartState(const Point3D& offset);
  // Back to the run-start look; nothing to restore in the base.
  virtual void restart();

  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  int16_t getKind() const { return kind_; }
  // Remembers the offset and moves by it through moveBy, so that a
  // subclass moves its corners or sprite along.
  void placeAt(const Point3D& offset);
  void setPosition(float x, float y);
  void clearVelocity();
  // Still, but the last step's displacement not yet cleared.
  bool hasLeftoverVelocity() const;
  // Starts a track over `frames` (referenced: it must outlive the motion);
  // the other lists are padded with zeros or cut to its length. An empty
  // frames list does not start.
  void startMotion(const std::vector<float>& frames, const std::vector<float>& vx, const std::vector<float>& vy,
                   const std::vector<float>& accelX, const std::vector<float>& accelY);
  // startMotion with the runner's own track, when it has one.
  void startOwnMotion();
  // The displacements the running track adds up over the next n frames at
  // normal speed; empty when still or when the track ends within them.
  std::vector<Point3D> predictPath(int32_t n) const;
  // Keeps the element and reads its motion attributes into the own track.
  void loadMotion(const pugi::xml_node& element);

  const Point3D& position() const { return position_; }
  const MotionTrack& motion() const { return motion_; }
  MotionTrack& motion() { return motion_; }
  uint32_t segment() const { return segment_; }
  float segmentFrame() const { return segmentFrame_; }
  ElementSet* owner() const { return owner_; }
  void setOwner(ElementSet* owner) { owner_ = owner; }
  const Point3D& velocity() const { return velocity_; }
  bool isMoving() const { return moving_; }

  // target := source cut or padded with zeros to exactly n entries.
  static void copyZeroFill(const std::vector<float>& source, size_t n, std::vector<float>& target);

 protected:
  int16_t kind_ = 0;
  Point3D position_;
  Point3D placementOffset_;

 private:
  friend struct RunnerTestAccess;
  pugi::xml_node elementNode_;
  MotionTrack motion_;
  const std::vector<float>* activeFrames_ = nullptr;
  std::vector<float> activeVx_;
  std::vector<float> activeVy_;
  std::vector<float> activeAccelX_;
  std::vector<float> activeAccelY_;
  uint32_t segment_ = 0;
  float segmentFrame_ = 0.0f;
  ElementSet* owner_ = nullptr;
  Point3D velocity_;
  Point3D startPosition_;
  bool moving_ = false;
};
