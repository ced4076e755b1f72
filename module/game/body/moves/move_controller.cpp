/*
 * Plays a move on a body through a deque of key frames whose first two entries are seed frames
 * built from the body's current motion. startMove fills that deque. It copies the move's frame
 * range, mirrors it for the facing and shifts it so the pivot meets the second seed frame. It may
 * then lay it on a ballistic path, swap left and right nodes when the heels cross, and pin bound
 * nodes. currentFrame and currentIntervals read firstFrame_ and stepCount_, which a successful
 * start sets.
 */
#include "module/game/body/moves/move_controller.h"

#include <utility>

#include "module/framework/base/cc_log.h"
#include "module/game/base/text_utils.h"
#include "module/game/body/detector.h"
#include "module/game/body/model.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/move.h"
#include "module/game/services/achievements/achievements.h"

namespace {

Point3F pointOf(const Point3D& point) {
  Point3F out;
  out.fromPoint3D(point);
  return out;
}

bool hasPoint(const MoveFrame& frame, int32_t index) { return index >= 0 && size_t(index) < frame.size(); }

// The name with a final '1' made '2' and a final '2' made '1'.
std::string mirroredName(std::string name) {
  if (!name.empty() && (name.back() == '1' || name.back() == '2')) name.back() = name.back() == '1' ? '2' : '1';
  return name;
}

// The part before "_" of a name, and whether the name is exactly two parts.
std::pair<std::string, bool> namePrefix(const std::string& name) {
  std::vector<std::string> parts;
  splitString(name, "_", parts);
  return {parts[0], parts.size() == 2};
}

// Pairs of body nodes whose names are one stem with two endings ("NHeel_1"
// and "NHeel_2"): the left and right of the body. Each pair once.
std::vector<std::pair<int32_t, int32_t>> mirrorPairs(const NodeList& nodes) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  std::vector<std::string> prefixes;
  for (const ModelNode* node : nodes) prefixes.push_back(namePrefix(node->name()).first);
  for (size_t a = 0; a < nodes.size(); ++a) {
    // Only names made of exactly two parts are paired. The partner just needs the same prefix and
    // a different name, and the first such node is taken.
    if (!namePrefix(nodes[a]->name()).second) continue;
    for (size_t b = 0; b < nodes.size(); ++b) {
      if (b == a || nodes[b]->name() == nodes[a]->name() || prefixes[b] != prefixes[a]) continue;
      // Ordering the pair by index makes the pair found from either node compare equal. For
      // example, nodes 3 and 7 give (3, 7) both times, so the pair is listed once.
      const std::pair<int32_t, int32_t> pair{int32_t(std::min(a, b)), int32_t(std::max(a, b))};
      bool listed = false;
      for (const auto& known : pairs) listed = listed || known == pair;
      if (!listed) pairs.push_back(pair);
      break;
    }
  }
  return pairs;
}

}  // namespace

MoveController::MoveController(Model* owner)
    : owner_(owner), body_(owner->body()), human_(humanMoveOwnerOf(owner)) {
  Achievements::resetTrickChain();
}

MoveController::~MoveController() = default;

std::string MoveController::currentMoveName() const { return currentMove_ ? currentMove_->name() : std::string(); }

// With firstFrame_ 10, steps 0, 1 and 2 report 10, step 3 reports 11 and step 5 reports 13.
int32_t MoveController::currentFrame() const { return stepCount_ < 3 ? firstFrame_ : firstFrame_ + stepCount_ - 2; }

std::vector<const MoveInterval*> MoveController::currentIntervals() const {
  std::vector<const MoveInterval*> intervals;
  Move::intervalsAt(currentMove_, currentFrame(), intervals);
  return intervals;
}

void MoveController::beginMove(const PlayRecord* record) {
  if (!record) return startMove(nullptr, false, -1);
  // Only moves of a player-controlled human reach the achievements, and they do so before the move
  // starts.
  if (record->move && human_ && human_->isPlayer()) Achievements::onTrick(record->move->name());
  startMove(record->move, record->reverse, record->firstFrame);
}

void MoveController::stop() {
  running_ = false;
  keyFrames_.clear();
}

void MoveController::reset() {
  previousMove_ = nullptr;
  currentMove_ = nullptr;
  direction_ = 1;
  listening_ = false;
  running_ = false;
  keyFrames_.clear();
}

float MoveController::autoPositionDetectorH() const {
  return currentMove_ ? currentMove_->autoPositionDetectorH() : -1.0f;
}

float MoveController::autoPositionDetectorV() const {
  return currentMove_ ? currentMove_->autoPositionDetectorV() : -1.0f;
}

void MoveController::startMove(Move* move, bool reverse, int32_t firstFrame) {
  if (!move) {
    scene2d::ccLog("no move to begin: nothing starts");
    return;
  }
  seedFrames_.clear();
  nodeQueues_.clear();
  currentMove_ = move;
  moveName_ = move->name();
  moveType_ = move->type();
  loop_ = move->loop();
  firstFrame_ = firstFrame < 0 ? move->firstFrame() : firstFrame;
  reversed_ = reverse;
  // Reversing flips the current facing rather than setting one. Two reversed starts in a row
  // therefore leave the body facing as before.
  if (reverse) direction_ = -direction_;
  makeSeedFrames();
  endFrame_ = move->effectiveEndFrame();
  std::vector<MoveFrame> frames;
  // For 40 frames with FirstFrame 5 and EndFrame -1, effectiveEndFrame gives 40 and appendFrames
  // clamps it to 39, so frames 5..39 are copied.
  move->appendFrames(firstFrame_, endFrame_, frames);
  keyFrames_.assign(std::make_move_iterator(frames.begin()), std::make_move_iterator(frames.end()));
  pivotName_ = move->pivotNode();
  pivotIndex_ = ModelObject::indexOfNode(body_->nodes(), pivotName_);

  // Without key frames there is nothing to fit: the two seed frames alone
  // make the first tick end the move where the body is.
  if (keyFrames_.empty()) {
    scene2d::ccLog("move %s: no key frames from %d to %d; it ends at once", moveName_.c_str(), firstFrame_, endFrame_);
  } else {
    if (!hasPoint(keyFrames_.front(), pivotIndex_)) return refuseStart();
    for (MoveFrame& frame : keyFrames_)
      for (Point3F& point : frame) point.x *= float(direction_);
    Point3F offset;
    // The offset is the seed pivot minus the first key frame's pivot. For example, seed x 12 and
    // key x 2 give 10, which is added to every point so the move begins where the body's pivot is
    // heading.
    seedFrames_[1][size_t(pivotIndex_)].subtract(offset, keyFrames_.front()[size_t(pivotIndex_)]);
    for (MoveFrame& frame : keyFrames_)
      for (Point3F& point : frame) point.addInPlace(offset);
    if (move->binding()) placeOnTrajectory(*move);
    // Mirroring the heels can change pivotName_ and pivotIndex_, which is why the pivot is checked
    // again below.
    mirrorHeels(*move);
    if (!hasPoint(keyFrames_.front(), pivotIndex_)) return refuseStart();
    applyBindings();
  }
  // bindings_ serves only this start. Later starts see none unless it is set again.
  bindings_ = nullptr;

  keyFrames_.push_front(seedFrames_[1]);
  keyFrames_.push_front(seedFrames_[0]);
  if (Detector* vertical = body_->verticalDetector()) vertical->setDelta(move->deltaDetectorV());
  if (Detector* horizontal = body_->horizontalDetector()) horizontal->setDelta(move->deltaDetectorH());
  // previousMove_ becomes this move only after the start succeeds; placeOnTrajectory above still
  // read the older one.
  previousMove_ = currentMove_;
  listening_ = true;
  running_ = true;
  frameChanged_ = false;
  stepCount_ = 0;
  lastFrame_ = 0;
}

void MoveController::refuseStart() {
  scene2d::ccLog("move %s: its pivot \"%s\" is no point of its frames; it does not start", moveName_.c_str(),
                 pivotName_.c_str());
  stop();
  listening_ = false;
  bindings_ = nullptr;
}

void MoveController::makeSeedFrames() {
  // Half the path the body makes over a segment of the last move, either
  // side of where it is: the spline starts at its pose and its velocity.
  const double half = (midFrames_ + 1) * 0.5;
  seedFrames_.assign(2, MoveFrame());
  for (const ModelNode* node : body_->nodes()) {
    const Point3D& at = node->position();
    const Point3D& before = node->previousPosition();
    const Point3D h{(at.x - before.x) * half, (at.y - before.y) * half, (at.z - before.z) * half};
    seedFrames_[0].push_back(pointOf({at.x - h.x, at.y - h.y, at.z - h.z}));
    seedFrames_[1].push_back(pointOf({at.x + h.x, at.y + h.y, at.z + h.z}));
  }
}

void MoveController::placeOnTrajectory(const Move& move) {
  const size_t pivot = size_t(pivotIndex_);
  const bool continuing = previousMove_ && currentMove_->type() == 2 && previousMove_->type() == 2;
  // stepCount_ still holds the previous move's steps here, because it is set to 0 only at the end
  // of startMove. After 6 steps, k is 5.
  const size_t k = stepCount_ < 1 ? 0 : size_t(stepCount_ - 1);
  Point3F position;
  Point3F velocity;
  if (continuing && k < trajectoryPoints_.size() && k < trajectoryVelocities_.size()) {
    position = trajectoryPoints_[k];
    for (Point3F& v : trajectoryVelocities_) v.x *= float(direction_);
    velocity = trajectoryVelocities_[k];
  } else {
    if (continuing) scene2d::ccLog("move %s: no trajectory entry %zu to continue; it starts its own", moveName_.c_str(), k);
    position = keyFrames_.front()[pivot];
    velocity = move.velocity();
  }
  velocity.x *= float(direction_);
  trajectoryVelocities_.clear();
  trajectoryPoints_.clear();
  // Each frame first moves the position by the velocity, then adds gravity to the velocity. With
  // velocity (2,5) and gravity (0,-1), pivots land at +(2,5), +(4,9) and +(6,12) from the start,
  // and these points are kept for a continuing move.
  for (MoveFrame& frame : keyFrames_) {
    position.addInPlace(velocity);
    if (hasPoint(frame, pivotIndex_)) {
      Point3F shift;
      position.subtract(shift, frame[pivot]);
      for (Point3F& point : frame) point.addInPlace(shift);
    }
    velocity.addInPlace(move.gravity());
    trajectoryPoints_.push_back(position);
    trajectoryVelocities_.push_back(velocity);
  }
}

void MoveController::mirrorHeels(const Move& move) {
  const char* first = direction_ == 1 ? "NHeel_1" : "NHeel_2";
  const char* second = direction_ == 1 ? "NHeel_2" : "NHeel_1";
  const ModelNode* a = body_->findNode(first);
  const ModelNode* b = body_->findNode(second);
  if (!a || !b) return;
  const MoveFrame& frame = keyFrames_.front();
  if (move.mirror() && hasPoint(frame, a->index()) && hasPoint(frame, b->index())) {
    // The heels count as crossed when their x order in the first key frame differs from the
    // body's. For a move without mirror, heelsSwapped_ keeps the value from an earlier start.
    const bool frameOrder = frame[size_t(b->index())].x <= frame[size_t(a->index())].x;
    const bool bodyOrder = b->position().x <= a->position().x;
    heelsSwapped_ = frameOrder != bodyOrder;
  }
  if (!heelsSwapped_) return;
  // The pivot follows the swap, so "NHeel_1" becomes "NHeel_2". Each left/right pair of points is
  // then exchanged in every key frame.
  pivotName_ = mirroredName(move.pivotNode());
  pivotIndex_ = ModelObject::indexOfNode(body_->nodes(), pivotName_);
  const auto pairs = mirrorPairs(body_->nodes());
  for (MoveFrame& keyFrame : keyFrames_)
    for (const auto& [left, right] : pairs)
      if (hasPoint(keyFrame, left) && hasPoint(keyFrame, right))
        std::swap(keyFrame[size_t(left)], keyFrame[size_t(right)]);
}

void MoveController::applyBindings() {
  if (!bindings_) return;
  const MoveFrame& frame = keyFrames_.front();
  for (const std::string& name : *bindings_) {
    ModelNode* node = body_->findNode(name);
    if (!node || !hasPoint(frame, node->index())) continue;
    const Point3F& pinned = frame[size_t(node->index())];
    // Both seed frames and the node itself take the first key frame's point, so a bound node
    // starts in place and with no motion.
    seedFrames_[0][size_t(node->index())] = pinned;
    seedFrames_[1][size_t(node->index())] = pinned;
    node->setPositionFromPoint(pinned);
  }
}
