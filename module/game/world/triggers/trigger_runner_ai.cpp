/*
 * Carries out the AI trigger's two modes. A body that enters either gets the key combination at
 * once through setVariables, or activeModel stores it as a pending follower. followActive, called
 * on the player's matching combination, fixes line_ from the tracked node and sets every follower
 * pending again. tick then tests each pending follower with hasCrossed, hands it the combination
 * and clears its flag. restart drops the followers and the line.
 */
#include "module/game/world/triggers/trigger_runner_ai.h"

#include <cstdint>

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/human_move_owner.h"
#include "module/game/body/participants/participant_descriptor.h"

namespace {

// The number the traces identify a trigger by.
int traceId(const void* trigger) { return int(reinterpret_cast<uintptr_t>(trigger)); }

}  // namespace

TriggerRunnerAI::TriggerRunnerAI(const std::string& name, int32_t type, double x, double y, double width,
                                 double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set) {
  readAttributes();
}

TriggerRunnerAI::~TriggerRunnerAI() = default;

void TriggerRunnerAI::readAttributes() {
  follow_ = readBool(element_.attribute("Follow"));
  line_ = kNoLine;
  subType_ = readInt(element_.attribute("SubType"));
  keys_ = KeyCombination::fromXml(element_);
}

void TriggerRunnerAI::restart() {
  TriggerRunner::restart();
  followers_.clear();
  line_ = kNoLine;
  followActive_ = false;
}

bool TriggerRunnerAI::matchesKeys(const KeyCombination& combination) const { return combination.equals(*keys_); }

void TriggerRunnerAI::setVariables(ModelHuman* body) {
  // The filter is checked here, not in tick, so tick still clears the pending flag of a refused
  // follower without giving it keys.
  if (!admitsBody(body->participant()->ai)) return;
  scene2d::ccLog("setVariables!!! %i", traceId(this));
  // A new KeyCombination is built from the trigger's keys and added keys and marked pressed. The
  // buffer takes that copy, so keys_ itself is never handed out.
  body->keyInput().set(std::make_unique<KeyCombination>(keys_->keys(), keys_->addKeys(), true));
}

void TriggerRunnerAI::activeModel(ModelHuman* body) {
  scene2d::ccLog("TriggerRunnerAI::activeModel");
  // Entries are appended without a duplicate check, and findFollower returns the first entry for a
  // body.
  followers_.push_back({body, true});
}

TriggerRunnerAI::FollowEntry* TriggerRunnerAI::findFollower(const ModelHuman* body) {
  for (FollowEntry& entry : followers_)
    if (entry.body == body) return &entry;
  return nullptr;
}

void TriggerRunnerAI::clearPending(const ModelHuman* body) {
  if (FollowEntry* entry = findFollower(body)) entry->pending = false;
}

void TriggerRunnerAI::followActive(Model* body) {
  const HumanMoveOwner* human = humanMoveOwnerOf(body);
  // Only a body whose move owner is the player gets past this point, so a pursuer's combination
  // returns before Follow is even checked.
  if (!human || !human->isPlayer()) return;
  scene2d::ccLog("followActive %s, %i", name().c_str(), traceId(this));
  if (!follow_) return;
  const ModelNode* node = body->findNode(nodeName_);
  if (!node) return;
  // With SubType 0 the x coordinate is stored too, but hasCrossed ignores the line for that
  // subtype and tests the bounds instead.
  line_ = lineCoordinate(node->position());
  followActive_ = true;
  // Every follower waits again, including one already served, so each completion by the player
  // re-arms the whole list.
  for (FollowEntry& entry : followers_) entry.pending = true;
}

float TriggerRunnerAI::lineCoordinate(const Point3D& point) const {
  scene2d::ccLog("SetLine subtype %i", subType_);
  switch (subType_) {
    case 0:
    case 1:
      return float(point.x);
    case 2:
      return float(point.y);
    default:
      return kNoLine;
  }
}

bool TriggerRunnerAI::hasCrossed(const ModelHuman* body) const {
  const ModelNode* node = body->findNode(nodeName_);
  if (!node) return false;
  const Point3D& p = node->position();
  const Point3D& last = node->previousPosition();
  // The displacement since the last frame gives the direction, and a node that has not moved on
  // that axis never crosses.
  const double vx = p.x - last.x;
  const double vy = p.y - last.y;
  const double line = line_;
  const scene2d::CCRect& r = bounds();
  switch (subType_) {
    case 0:
      return r.containsPoint(scene2d::CCPoint(float(p.x), float(p.y)));
    case 1:
      return (vx > 0 && p.x >= line && p.x <= r.getMaxX()) || (vx < 0 && p.x <= line && p.x >= r.getMinX());
    case 2: {
      const bool crossed =
          (vy > 0 && p.y >= line && p.y <= r.getMaxY()) || (vy < 0 && p.y <= line && p.y >= r.getMinY());
      if (crossed) {
        scene2d::ccLog("1 - %f>0 && %f >= %f && %f <= %f", vy, p.y, line, p.y, double(r.getMaxY()));
        scene2d::ccLog("2 - %f<0 && %f <= %f && %f >= %f", vy, p.y, line, p.y, double(r.getMinY()));
      }
      return crossed;
    }
    default:
      return false;
  }
}

void TriggerRunnerAI::tick() {
  // Outside follow mode nothing is tested, so remembered bodies keep waiting until the player
  // completes the combination.
  if (!followActive_) return;
  for (size_t i = 0; i < followers_.size(); ++i) {
    ModelHuman* body = followers_[i].body;
    if (followers_[i].pending && hasCrossed(body)) {
      setVariables(body);
      clearPending(body);
    }
  }
}
