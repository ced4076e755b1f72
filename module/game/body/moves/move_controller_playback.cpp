// Playback: the spline through the key frames, one point a tick, and the
// carry of a platform the body is bound to.
#include <algorithm>

#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/stage/game_settings.h"

// Events of a finished segment fire on the tick after its last step, from the flag advanceStep
// set. They fire before a new segment is built, so that segment comes from whatever key frames the
// events leave. A run ends only once its queue is drained and at most two key frames remain.
void MoveController::tick() {
  if (!running_ || !listening_) return;
  update();
  if (frameChanged_) {
    fireOnFrame();
    fireOnEnd();
    frameChanged_ = false;
  }
  // The first queue times the segment: buildSegment fills every queue it touches with the same
  // number of points, and leaves the others empty.
  const bool busy = !nodeQueues_.empty() && !nodeQueues_.front().empty();
  if (!busy) {
    // The last two key frames only shape the end of the last segment.
    if (keyFrames_.size() <= 2) {
      running_ = false;
      return;
    }
    buildSegment();
  }
  // A segment built on this tick takes its first step at once, so each key frame spans midFrames_
  // + 1 ticks.
  if (!nodeQueues_.empty() && !nodeQueues_.front().empty()) advanceStep();
}

// Turns the first three key frames into one quadratic curve per node and fills that node's queue
// with midFrames_ + 1 points. It then drops the oldest key frame, so the next call slides one
// frame on.
void MoveController::buildSegment() {
  // Emptied, not destroyed: a segment is built every few frames, and new
  // queues would allocate again.
  for (std::deque<Point3D>& queue : nodeQueues_) queue.clear();
  // A MidFrames of 0 or less still gets one mid point before the time factor; in slow motion,
  // MidFrames 2 becomes 20.
  const int32_t perKeyFrame = std::max<int32_t>(currentMove_->midFrames(), 1);
  midFrames_ = int32_t(float(perKeyFrame) * GameSettings::instance()->timeFactor);
  const MoveFrame& k0 = keyFrames_[0];
  const MoveFrame& k1 = keyFrames_[1];
  const MoveFrame& k2 = keyFrames_[2];
  nodeQueues_.resize(k2.size());
  const int32_t steps = midFrames_ + 1;
  for (size_t i = 0; i < k2.size(); ++i) {
    // A node missing from K0 or K1 keeps an empty queue and does not move.
    if (i >= k0.size() || i >= k1.size()) continue;
    const Point3D a{k0[i].x, k0[i].y, k0[i].z};
    const Point3D b{k1[i].x, k1[i].y, k1[i].z};
    const Point3D c{k2[i].x, k2[i].y, k2[i].z};
    // From the middle of K0-K1 to the middle of K1-K2, drawn toward K1.
    const Point3D start{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
    const Point3D end{(b.x + c.x) * 0.5, (b.y + c.y) * 0.5, (b.z + c.z) * 0.5};
    std::deque<Point3D>& queue = nodeQueues_[i];
    // t runs from 1/steps to 1 and skips 0, whose point ended the previous segment. With MidFrames
    // 1 and x values 100, 100 and 110, start is 100 and end is 105, so the points are 101.25 and
    // 105.
    for (int32_t j = 1; j <= steps; ++j) {
      const double t = double(j) / steps;
      const double ws = (1 - t) * (1 - t);
      const double wb = 2 * t * (1 - t);
      const double we = t * t;
      queue.push_back({ws * start.x + wb * b.x + we * end.x, ws * start.y + wb * b.y + we * end.y,
                       ws * start.z + wb * b.z + we * end.z});
    }
  }
  keyFrames_.pop_front();
}

void MoveController::advanceStep() {
  const NodeList& nodes = body_->nodes();
  for (size_t i = 0; i < nodeQueues_.size() && i < nodes.size(); ++i) {
    std::deque<Point3D>& queue = nodeQueues_[i];
    if (queue.empty()) continue;
    nodes[i]->stop();
    nodes[i]->setPosition(queue.front());
    queue.pop_front();
  }
  // The segment lasts until the first queue is drained; its end counts one step and marks a frame
  // change for tick to fire.
  if (!nodeQueues_.front().empty()) return;
  ++stepCount_;
  const int32_t frame = currentFrame();
  if (frame != lastFrame_) {
    lastFrame_ = frame;
    frameChanged_ = true;
  }
}

void MoveController::applyFrameShift() {
  if (!platformShift_) return;
  Point3D shift{platformShift_->x, platformShift_->y, 0.0};
  const MoveInterval* unbound = nullptr;
  for (const MoveInterval* interval : currentIntervals()) {
    const Point3D& pair = interval->noPlatformBound();
    if (pair.x != 0.0 || pair.y != 0.0) {
      unbound = interval;
      break;
    }
  }
  // Any non-zero NoPlatformBound value picks the interval, but only a positive one keeps
  // lastShift_ on its axis, and lastShift_ is then not refreshed.
  if (unbound) {
    // On such an axis the body keeps the platform's last motion.
    if (unbound->noPlatformBound().x > 0) shift.x = lastShift_.x;
    if (unbound->noPlatformBound().y > 0) shift.y = lastShift_.y;
  } else {
    lastShift_ = *platformShift_;
  }
  if (shift.x == 0.0 && shift.y == 0.0) return;
  Point3F shiftF;
  shiftF.fromPoint3D(shift);
  for (Point3F& point : trajectoryPoints_) point.addInPlace(shiftF);
  for (MoveFrame& frame : keyFrames_)
    for (Point3F& point : frame) point.addInPlace(shiftF);
  for (std::deque<Point3D>& queue : nodeQueues_)
    for (Point3D& point : queue) point.addInPlace(shift);
  for (ModelNode* node : body_->nodes()) {
    Point3D position = node->position();
    // Moving the previous position as well keeps the carry out of the motion read from the two
    // positions.
    Point3D previous = node->previousPosition();
    position.addInPlace(shift);
    previous.addInPlace(shift);
    node->setPosition(position);
    node->setPreviousPosition(previous);
  }
  if (human_) human_->setFrameShift(shift);
}

// The first current interval with both bounds decides: its right bounds when facing 1, its left
// otherwise. Without such an interval, the body's own bounds apply.
scene2d::CCRect MoveController::bounds() const {
  for (const MoveInterval* interval : currentIntervals()) {
    if (!interval->leftBounds() || !interval->rightBounds()) continue;
    return direction_ == 1 ? *interval->rightBounds() : *interval->leftBounds();
  }
  return body_->bounds();
}
