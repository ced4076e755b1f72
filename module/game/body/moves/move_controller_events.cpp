// The events of the playing move's current intervals, the choice of a
// transition and its taking, and the reaction sounds.
#include <algorithm>
#include <cmath>
#include <optional>

#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/geometry.h"
#include "module/game/body/camera_target.h"
#include "module/game/body/camera_view.h"
#include "module/game/body/detector.h"
#include "module/game/body/detector_state.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/body_contact.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_event_kind.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/quad_runner.h"

namespace {

using TransitionList = std::vector<MoveTransition*>;

// Turns the playing move's events into transitions. Each entry point gathers the transition lists
// of the matching event items in the current intervals and hands them as groups to the human
// participant's chooser. It then passes the one chosen, or null, to applyTransition. Keys,
// triggers and detectors are heard only while the controller listens and no transition is parked;
// frames wait only on a parked one, ends only on listening, and collisions always run. Without a
// human participant nothing is ever chosen. groupsOf points into lists its caller owns, so those
// lists must outlive the choice.
TransitionGroups groupsOf(const std::vector<TransitionList>& lists) {
  TransitionGroups groups;
  for (const TransitionList& list : lists) groups.push_back(&list);
  return groups;
}

// An empty filter list lets every value through; otherwise the value must be one of its entries,
// so an item without Edges or Types matches any contact.
template <class T>
bool emptyOrHolds(const std::vector<T>& list, const T& value) {
  return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// False while not listening or while a transition parked by an OnEndTrigger waits; keys, triggers
// and detectors stop here, so the move plays on until the parked one is taken.
bool MoveController::accepting() const { return listening_ && !(human_ && human_->pendingTransition()); }

MoveTransition* MoveController::choose(const TransitionGroups& groups, const BodyContact* contact,
                                       QuadRunner* runner) {
  // Choosing belongs to the human participant: a controller without one, such as a level object's,
  // never takes an event transition.
  if (groups.empty() || !human_) return nullptr;
  return human_->chooseTransition(groups, contact, runner);
}

void MoveController::update() {
  if (!accepting() || !human_) return;
  const KeyCombination* held = human_->keyInput().held();
  if (!held) return;
  TransitionGroups groups;
  for (const MoveInterval* interval : currentIntervals()) {
    for (const KeysEvent& item : interval->keysEvents()) {
      // Every keys item of the current intervals sounds on each update, whether or not its keys
      // match the held combination.
      playReactionSounds(&item.sounds());
      if (item.matches(*held, direction_)) groups.push_back(&item.transitions());
    }
  }
  MoveTransition* chosen = choose(groups, nullptr, nullptr);
  if (!chosen) return;
  // The AI triggers are told the combination before applyTransition drops it from the key input.
  human_->followAITriggers(*held);
  applyTransition(chosen, kMoveEventController);
}

void MoveController::fireOnFrame() {
  // Only a parked transition holds frame events back; listening_ is not checked here, unlike
  // update and onTrigger.
  if (human_ && human_->pendingTransition()) return;
  const int32_t frame = currentFrame();
  bool matched = false;
  TransitionGroups groups;
  for (const MoveInterval* interval : currentIntervals()) {
    for (const FrameEvent& item : interval->frameEvents()) {
      if (int32_t(item.frame()) != frame) continue;
      matched = true;
      // An item without transitions still counts as matched and plays its sounds; applyTransition
      // then receives null and does nothing.
      if (!item.transitions().empty()) groups.push_back(&item.transitions());
      playReactionSounds(&item.sounds());
    }
  }
  if (matched) applyTransition(choose(groups, nullptr, nullptr), kMoveEventOnFrame);
}

void MoveController::fireOnEnd() {
  if (!listening_) return;
  const int32_t frame = currentFrame();
  TransitionGroups groups;
  for (const MoveInterval* interval : currentIntervals()) {
    // Only intervals that have reached their end take part: with End 1 at frame 0 the interval is
    // skipped and nothing is taken.
    if (interval->end() > frame) continue;
    for (const EndEvent& item : interval->endEvents()) groups.push_back(&item.transitions());
  }
  applyTransition(choose(groups, nullptr, nullptr), kMoveEventOnEnd);
}

// The trigger itself is not looked at: every trigger item of the current intervals offers its
// transitions.
void MoveController::onTrigger(TriggerRunner* /*trigger*/) {
  if (!accepting()) return;
  TransitionGroups groups;
  for (const MoveInterval* interval : currentIntervals())
    for (const TriggerEvent& item : interval->triggerEvents()) groups.push_back(&item.transitions());
  applyTransition(choose(groups, nullptr, nullptr), kMoveEventOnTrigger);
}

void MoveController::onDetector(std::unique_ptr<DetectorState> state) {
  if (!accepting() || !state || !state->detector()) return;
  const bool vertical = state->detector()->isVertical();
  const int32_t code = state->stateCode();
  std::vector<TransitionList> kept;
  for (const MoveInterval* interval : currentIntervals()) {
    for (const DetectorEvent& item : vertical ? interval->detectorVEvents() : interval->detectorHEvents()) {
      // Type 0 answers any state code; any other type answers only its own.
      if (item.type() != 0 && item.type() != code) continue;
      TransitionList accepted;
      for (MoveTransition* transition : item.transitions())
        if (transition->sidesAccept(state->edgeIndex(), direction_)) accepted.push_back(transition);
      if (!accepted.empty()) kept.push_back(std::move(accepted));
    }
  }
  MoveTransition* chosen = choose(groupsOf(kept), nullptr, nullptr);
  if (chosen) {
    // Land where the move wants the detector, less the way the body goes
    // on moving over the next frames.
    Point3D motion = body_->comVelocity();
    // Read before applyTransition zeroes the frame shift. Example: a velocity of 1 in y and a
    // shift of 0.5 make 1.5, so a landing V of 10 becomes 10 - 4 x 1.5 = 4.
    if (human_) motion.addInPlace(human_->frameShift());
    Point3D offset;
    const float landingH = currentMove_->landingPositionDetectorH();
    const float landingV = currentMove_->landingPositionDetectorV();
    // A negative landing leaves that axis at 0. Facing left with landing 6 and motion -1 in x: -6
    // + 4 = -2.
    if (landingH >= 0 && state->detector()->directionName() == "horizontal")
      offset.x = direction_ * double(landingH) - 4 * motion.x;
    if (landingV >= 0 && vertical) offset.y = double(landingV) - 4 * motion.y;
    state->landOnPlatform(direction_, offset);
  }
  // Binding happens only for state code 1, when a transition was chosen or an interval binds this
  // detector without one; the event kind applied is the state code plus one.
  if ((chosen || isConditionlessBound(state.get())) && code == 1) bindToPlatform(state->platform());
  applyTransition(chosen, code + 1);
}

bool MoveController::onCollision(ContactRecord contact, int32_t kind) {
  const std::string& edgeName = contact.edge.name();
  std::vector<TransitionList> kept;
  for (const MoveInterval* interval : currentIntervals()) {
    for (const CollisionEvent& item : interval->collisionEvents()) {
      // Every item passing both filters plays its sounds, even if the class filter below then
      // removes all its transitions.
      if (!emptyOrHolds(item.edges(), edgeName) || !emptyOrHolds(item.types(), kind)) continue;
      playReactionSounds(&item.sounds());
      // Copied, so the class filter can trim the lists without touching the move's own
      // transitions.
      kept.push_back(item.transitions());
    }
  }
  if (const auto* object = dynamic_cast<const ModelPrimitiveAN*>(contact.other)) {
    // A move-playing object is met only by transitions made for its class:
    // a transition is kept when its class name equals the object's. Taking
    // any named class as well would let a transition written for a barrel
    // answer a crate; an empty class name fits only an object without one.
    for (TransitionList& list : kept)
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const MoveTransition* t) { return t->className() != object->className(); }),
                 list.end());
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const TransitionList& list) { return list.empty(); }),
               kept.end());
  }
  std::optional<BodyContact> hit;
  // Only a platform contact with a runner is measured for the chooser's conditions; any other
  // gives it null.
  if (kind == kContactPlatform && contact.runner) hit.emplace(contact.runner, contact.point, direction_);
  MoveTransition* chosen = choose(groupsOf(kept), hit ? &*hit : nullptr, contact.runner);
  if (kind == kContactPlatform && (chosen || isConditionlessBound(nullptr))) bindToPlatform(contact.runner);
  applyTransition(chosen, kMoveEventDetectorOn);
  return chosen != nullptr;
}

void MoveController::bindToPlatform(QuadRunner* platform) {
  platform_ = platform;
  // platformShift_ points at the platform's own velocity, valid only while that platform lives;
  // null clears both.
  platformShift_ = platform ? &platform->velocity() : nullptr;
}

void MoveController::applyTransition(MoveTransition* transition, int32_t event) {
  if (!transition) return;
  if (human_) human_->setFrameShift(Point3D{});
  // Death activates the owner and ends the human's run, returning before detector flags, bindings,
  // key input or listening_ are touched.
  if (transition->targetName() == "Death") {
    owner_->activate();
    if (human_) human_->endRunInDeath();
    return;
  }
  if (transition->targetHasId()) {
    SoundManager::instance()->playSound("trick_activate.wav", false);
    if (human_) human_->collectTricks();
  }
  if (human_) {
    // A queued trick trigger is posted on every taken transition, trick target or not.
    human_->queuePendingTrick();
    if (transition->targetIsType5()) human_->triggerCatching();
  }
  if (transition->onEndTrigger()) {
    // Played when the body leaves the trigger the transition names.
    if (human_ && human_->pendingTransition() != transition) human_->setPendingTransition(transition);
    return;
  }
  if (transition->cornerCling()) clingToCorner();
  if (!transition->nodesWI().empty()) bindings_ = &transition->nodesWI();
  if (Detector* horizontal = body_->horizontalDetector()) horizontal->setSafe(transition->safeH());
  if (Detector* vertical = body_->verticalDetector()) vertical->setSafe(transition->safeV());
  // Dropping the combination keeps the next update from taking it again; without a human the
  // method returns here with listening_ still set.
  if (event == kMoveEventController) {
    if (!human_) return;
    human_->keyInput().drop();
  }
  // Cleared before playTransition so the move it starts can turn listening back on; without a
  // human the controller just stops listening.
  listening_ = false;
  if (!human_) return;
  human_->playTransition(transition);
  // A target the participant does not have starts nothing: the playing
  // move goes on and takes events again, rather than the body freezing.
  if (!listening_ && !owner_->isRagdoll()) {
    scene2d::ccLog("move %s: the transition to %s started no move; it goes on", moveName_.c_str(),
          transition->targetName().c_str());
    listening_ = true;
  }
}

void MoveController::playReactionSounds(const std::vector<ReactionSound>* sounds) {
  if (!sounds) return;
  const CameraView* camera = CameraView::current();
  Point3F body;
  if (const ModelNode* com = body_->comNode()) roundPoint(body, com->position(), 1000.0f);
  // Without a camera the body is heard as if in its middle.
  Point3F seen = body;
  if (camera && camera->target()) roundPoint(seen, camera->target()->getPosition(), 1000.0f);
  const scene2d::CCSize window = scene2d::CCDirector::shared()->getWinSize();
  const double zoom = camera ? camera->zoom() : 1.0;
  // Each axis gives 1.5 minus its distance over the window's extent times the zoom; 1100 away in a
  // window 1000 wide at zoom 1 gives 0.4.
  const auto farOff = [&](double distance, float extent) { return extent > 0 ? distance / extent * zoom : 0.0; };
  const double ax = 1.5 - farOff(std::fabs(double(body.x) - seen.x), window.width);
  const double ay = 1.5 - farOff(std::fabs(double(body.y) - seen.y), window.height);
  // The smaller axis wins and is clamped to 0..1, so within half a window of the target at zoom 1
  // the sound plays at 1.0.
  float volume = float(std::clamp(std::min(ax, ay), 0.0, 1.0));
  const UserRecord* profile = UserRecord::current();
  const float profileVolume = profile ? profile->getSoundVolume() : 1.0f;
  for (const ReactionSound& sound : *sounds) {
    // 0.5 or more is divided by 1.1, less is multiplied by 1.5, so 0.4 becomes 0.6; this repeats
    // for each sound of the list.
    if (human_ && !human_->isPlayer()) volume = volume >= 0.5f ? volume / 1.1f : volume * 1.5f;
    // Carried on to the next sound of the list, which is so scaled again.
    volume *= profileVolume;
    sound.playReactionSound(volume);
  }
}

// False when no interval is current, so a controller with no move answers false for every flag.
bool MoveController::anyCurrentInterval(bool (MoveInterval::*flag)() const) const {
  const std::vector<const MoveInterval*> intervals = currentIntervals();
  return std::any_of(intervals.begin(), intervals.end(),
                     [&](const MoveInterval* interval) { return (interval->*flag)(); });
}

bool MoveController::anyCurrentIntervalSafe() const { return anyCurrentInterval(&MoveInterval::isSafe); }

bool MoveController::anyCurrentIntervalLocked() const { return anyCurrentInterval(&MoveInterval::isLocked); }

bool MoveController::anyCurrentIntervalAction() const { return anyCurrentInterval(&MoveInterval::action); }

// A null state, as from a collision, asks only for the C flag; otherwise H counts for a detector
// named horizontal, V for vertical, and a missing detector matches neither.
bool MoveController::isConditionlessBound(const DetectorState* state) const {
  for (const MoveInterval* interval : currentIntervals()) {
    if (!state) {
      if (interval->conditionlessPlatformBoundC()) return true;
      continue;
    }
    const std::string name = state->detector() ? state->detector()->directionName() : std::string();
    if (interval->conditionlessPlatformBoundH() && name == "horizontal") return true;
    if (interval->conditionlessPlatformBoundV() && name == "vertical") return true;
  }
  return false;
}

void MoveController::clingToCorner() {
  const Detector* vertical = body_->verticalDetector();
  if (!vertical) return;
  ModelNode* node = vertical->node();
  const QuadRunner* platform = node->contact();
  if (!platform) return;
  const Point3D& corner = platform->getSupportPoint(direction_);
  const Point3D& at = node->position();
  // x and y take the support point of the platform for the facing side, while z has the corner's z
  // added to it.
  node->setPosition({at.x + (corner.x - at.x), at.y + (corner.y - at.y), at.z + corner.z});
  node->stop();
}
