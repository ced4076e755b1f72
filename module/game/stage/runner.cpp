/*
 * Moves a body along a motion track of segments, each with a frame count, x and y speeds and a
 * normalised acceleration per axis. startMotion or startOwnMotion, which uses the track loadMotion
 * read, sets the track and starts it. update then advances one frame at the settings' time factor,
 * moving to the next segment or stopping at the last one. predictPath computes the displacement of
 * the coming frames at normal speed without changing any state. reset, placeAt and saveStartState
 * manage where a run begins.
 */
#include "module/game/stage/runner.h"

#include "module/game/base/rounding.h"
#include "module/game/stage/game_settings.h"

namespace {

// The speed factor of frame t of a segment of `frames` frames with the
// normalised acceleration `accel`; over the segment it averages 1. A
// segment of 0 frames moves nothing (the profile would divide by zero).
float speedFactor(float accel, float t, float frames) {
  if (frames == 0.0f) return 0.0f;
  // Linear ramp centred on the segment: with accel 1 and 10 frames, t=0 gives 0.1 and t=9 gives
  // 1.9, so speed 5 moves 0.5, 1.5, … 9.5, a total of 50.
  return 2.0f * accel * (t + 0.5f) / frames + (1.0f - accel);
}

// Double twin for predictPath.
double speedFactorD(double accel, double t, double frames) {
  if (frames == 0.0) return 0.0;
  return 2.0 * accel * (t + 0.5) / frames + (1.0 - accel);
}

}  // namespace

Runner::Runner(const Point3D& start) : position_(start) {}

Runner::~Runner() = default;

void Runner::moveBy(const Point3D& delta) {
  // Each axis is narrowed to float precision after the sum; z is never changed.
  position_.x = narrowToFloat(position_.x + delta.x);
  position_.y = narrowToFloat(position_.y + delta.y);
}

void Runner::update() {
  if (!moving_) return;
  const uint32_t i = segment_;
  const float t = segmentFrame_;
  const float frames = (*activeFrames_)[i];
  const float kx = speedFactor(activeAccelX_[i], t, frames);
  const float ky = speedFactor(activeAccelY_[i], t, frames);
  const float timeFactor = GameSettings::instance()->timeFactor;

  // A time factor above 1 gives smaller steps over more frames. The segment's distance stays the
  // same because segmentFrame_ grows by the same fraction.
  velocity_.setXRounded(roundToFractionD(kx * activeVx_[i] / timeFactor, kRunnerRounding));
  velocity_.setYRounded(roundToFractionD(ky * activeVy_[i] / timeFactor, kRunnerRounding));
  moveBy(Point3D{narrowToFloat(velocity_.x), narrowToFloat(velocity_.y), 0.0});
  segmentFrame_ += 1.0f / timeFactor;

  // Comparing with >= lets a fractional count like 2.5 end after three steps.
  if (moving_ && segmentFrame_ >= frames) {
    if (i + 1 < activeFrames_->size()) {
      segmentFrame_ = 0.0f;
      segment_ = i + 1;
    } else {
      // hasLeftoverVelocity reports this velocity until the world clears it.
      moving_ = false;  // the last velocity stays until the world clears it
    }
  }
}

void Runner::reset(bool toStart) {
  velocity_.setXRounded(0.0);
  velocity_.setYRounded(0.0);
  moving_ = false;
  if (!toStart) return;
  Point3D delta;
  // Moves x and y back to the saved start; z keeps its value.
  startPosition_.differenceXYF(delta, position_);
  moveBy(delta);
}

// The start is the current position, so it includes any earlier placeAt.
void Runner::saveStartState(const Point3D& /*offset*/) { startPosition_ = position_; }

void Runner::restart() {}

void Runner::placeAt(const Point3D& offset) {
  placementOffset_ = offset;
  moveBy(offset);
}

void Runner::setPosition(float x, float y) { position_.setXY(x, y); }

void Runner::clearVelocity() { velocity_.clearXY(); }

bool Runner::hasLeftoverVelocity() const { return !moving_ && (velocity_.x != 0.0 || velocity_.y != 0.0); }

void Runner::copyZeroFill(const std::vector<float>& source, size_t n, std::vector<float>& target) {
  target.clear();
  // Pads with zeros or cuts, so target always holds exactly n values.
  for (size_t i = 0; i < n; ++i) target.push_back(i < source.size() ? source[i] : 0.0f);
}

void Runner::startMotion(const std::vector<float>& frames, const std::vector<float>& vx, const std::vector<float>& vy,
                         const std::vector<float>& accelX, const std::vector<float>& accelY) {
  segmentFrame_ = 0.0f;
  // The frames list is held by address, so it must stay alive while the runner moves.
  activeFrames_ = &frames;
  segment_ = 0;
  const size_t n = frames.size();
  copyZeroFill(vx, n, activeVx_);
  copyZeroFill(vy, n, activeVy_);
  copyZeroFill(accelX, n, activeAccelX_);
  copyZeroFill(accelY, n, activeAccelY_);
  // A track without segments never starts (the step would read segment 0).
  moving_ = n > 0;
}

void Runner::startOwnMotion() {
  if (motion_.framesToMove.empty()) return;
  startMotion(motion_.framesToMove, motion_.vx, motion_.vy, motion_.normAccelerationX, motion_.normAccelerationY);
}

std::vector<Point3D> Runner::predictPath(int32_t n) const {
  std::vector<Point3D> path;
  if (!moving_) return path;
  size_t i = segment_;
  // Steps in whole normal frames from the truncated counter and ignores the time factor.
  int32_t t = int32_t(segmentFrame_);
  Point3D d;
  for (int32_t step = 0; step < n; ++step) {
    const double frames = (*activeFrames_)[i];
    const double kx = speedFactorD(activeAccelX_[i], t, frames);
    const double ky = speedFactorD(activeAccelY_[i], t, frames);
    d.setXRounded(roundToFractionD(d.x + kx * activeVx_[i], kRunnerRounding));
    d.setYRounded(roundToFractionD(d.y + ky * activeVy_[i], kRunnerRounding));
    path.push_back(d);
    // t is not set back after a segment change, so the next segment may count as already ended.
    if (t >= frames) {
      if (i + 1 >= activeFrames_->size()) return {};  // the track ends inside the look-ahead
      ++i;  // t runs on across the segment change
    }
    ++t;
  }
  return path;
}

void Runner::loadMotion(const pugi::xml_node& element) {
  elementNode_ = element;
  motion_.read(element);
}
