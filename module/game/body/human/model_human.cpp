/*
 * Drives one human body frame by frame. update waits out the participant's start delay, then steps
 * the solver, ticks the run's triggers, feeds keys to the move controller, refreshes nodes,
 * detectors and bounds, and counts down to leaving the world once finished. Collisions arrive
 * through meetRunner: triggers go to the HumanRun, and platforms go to the detectors and then to
 * collideEdges, whose first crossing edge becomes an onHit. That hit is either absorbed or calls
 * activate, plus endInDeath for a non-bot. Moves start through startMove or playTransition, where
 * a target named "Death" ends the run instead of playing a move; resetForRun restores every
 * per-run flag and counter so spawnAt can bring the body back.
 */
#include "module/game/body/human/model_human.h"

#include <algorithm>
#include <limits>

#include "module/framework/nodes/cc_node.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/geometry.h"
#include "module/game/base/rounding.h"
#include "module/game/body/detector.h"
#include "module/game/body/detector_pair.h"
#include "module/game/body/hit_record.h"
#include "module/game/body/human/spawn_place.h"
#include "module/game/body/human/taser_effect.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"
#include "module/game/body/moves/body_contact.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_selection.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/play_record.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"
#include "module/game/stage/quad_runner.h"

namespace {

// activate hides each of these sprites it finds under the parent, the player's and a pursuer's
// alike, not only this body's own.
constexpr int32_t kTaserHandTags[] = {kTagPlayerHand1, kTagPlayerHand2, kTagBotHand1, kTagBotHand2};

}  // namespace

ModelHuman::ModelHuman(ParticipantDescriptor* participant, scene2d::CCNode* parent, HumanRunMaker makeRun)
    : trackNumber_(GameSettings::instance()->getTrackNumber()), participant_(participant), parentNode_(parent) {
  // update only decrements this after finished_ is set; resetForRun recomputes it the same way.
  endCountdown_ = lifeFrames();
  buildBody(makeRun);
}

// A fractional LifeTime is cut off, so 30.7 gives 30 frames. With 0, update's pre-decrement goes
// to -1 and never meets 0, so a finished body then stays active.
int32_t ModelHuman::lifeFrames() const { return truncateToInt32(participant_->lifeTime); }

void ModelHuman::buildBody(HumanRunMaker makeRun) {
  const ColorBytes& colour = participant_->color;
  init(participant_->skins, kModelHuman, scene2d::ccColor3B{colour.red, colour.green, colour.blue}, Point3D{},
       "NPivot", parentNode_, kBodyExtent);
  taser_ = std::make_unique<TaserEffect>(this);
  controller_ = std::make_unique<MoveController>(this);
  keyInput_ = std::make_unique<KeyInputBuffer>();
  // makeRun is called once, after init and after the taser, controller and key buffer exist; run_
  // owns what it returns.
  run_ = makeRun(*this);
}

ModelHuman::~ModelHuman() {
  // Controller, key buffer (dropped before release), then the run's side, whose destruction is
  // where a player's statistics reach the profile.
  controller_.reset();
  keyInput_->drop();
  keyInput_.reset();
  run_.reset();
  // The taser's sprites (its hands, its flash, its paralysis sprites) leave
  // the parent with the taser: the body's own, where a search by tag would
  // find another pursuer's hands first.
}

// ---- frame ----

void ModelHuman::update() {
  // A body not yet spawned, or one whose end countdown ran out, does nothing at all.
  if (!active_) return;
  if (!started_) {
    // For example, 2 s at a time factor of 1 waits 120 frames: calls 1 to 120 only raise the
    // counter, and call 121 starts the body and runs its first physics frame in the same update. A
    // delay of 0 starts on the first call.
    const float wait = participant_->startDelay * 60.0f * GameSettings::instance()->timeFactor;
    if (startDelayCounter_ < wait) {
      startDelayCounter_ += 1.0f;
      return;
    }
    started_ = true;
    inPlay_ = true;
  }
  // Physics first, then the trigger handlers, then keys and moves, so the moves see this frame's
  // trigger state.
  solver_->step();
  run_->tickTriggers();
  // After activate the controller is reset and idle, so a ragdoll gets only physics, node and
  // bound updates.
  if (isControllerRunning()) {
    keyInput_->tick();
    controller_->tick();
    placeDetectorNodes();
  }
  body_->updateMacroNodes();
  body_->updateDetectors();
  updateBounds();
  // Only a player's distance is counted, taken from the COM each frame.
  if (isPlayer())
    if (const ModelNode* com = body_->comNode()) run_->addDistance(com->position());
  // Short-circuit: the countdown only moves once finished. With LifeTime 120, the 120th update
  // after activate reaches 0 and takes the body out of play.
  if (finished_ && --endCountdown_ == 0) {
    inPlay_ = false;
    drawSkin();
    active_ = false;
  }
}

void ModelHuman::placeDetectorNodes() {
  const float v = controller_->autoPositionDetectorV();
  const float h = controller_->autoPositionDetectorH();
  // -1 on either axis means the current move does not place that detector; both at -1 leaves both
  // nodes untouched.
  if (v == -1.0f && h == -1.0f) return;
  // Each detector is put 4 frames of this motion (COM velocity plus frame shift) ahead.
  Point3D d = body_->comVelocity();
  d.addInPlace(frameShift_);
  const ModelNode* com = body_->comNode();
  ModelNode* nodeV = body_->detectorNodeV();
  if (v >= 0.0f && com && nodeV) {
    // x = COM x + 4·dx + facing·v, y = COM y + 4·dy, z kept. With COM at 0 moving 1 a frame and v
    // 30, this gives 34 facing right and 4 − 30 = −26 facing left.
    nodeV->setPositionXYZ(com->position().x + 4.0 * d.x + direction() * double(v), com->position().y + 4.0 * d.y,
                          nodeV->position().z);
  }
  ModelNode* nodeH = body_->detectorNodeH();
  const ModelNode* toe1 = body_->toe1Node();
  const ModelNode* toe2 = body_->toe2Node();
  if (h >= 0.0f && nodeH && toe1 && toe2) {
    const double x1 = toe1->position().x;
    const double x2 = toe2->position().x;
    // The front toe is the larger x when facing right and the smaller when facing left; on a tie
    // toe1 is used. h only gates this step, and its value does not shift the node.
    const bool second = direction() == 1 ? x2 > x1 : x2 < x1;
    const ModelNode* toe = second ? toe2 : toe1;
    // With toes at 10 and −5 and dx 1, the result is 14 facing right and −1 facing left; y and z
    // stay.
    nodeH->setPositionXYZ(toe->position().x + 4.0 * d.x, nodeH->position().y, nodeH->position().z);
  }
}

void ModelHuman::updateBounds() {
  const NodeList& nodes = body_->collisibleNodes();
  // No collisible nodes: a zero box at the origin.
  if (nodes.empty()) {
    collisibleBounds_ = scene2d::CCRect();
    return;
  }
  // Infinite seeds let the first node set both ends of each axis.
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const ModelNode* node : nodes) {
    minX = std::min(minX, node->position().x);
    minY = std::min(minY, node->position().y);
    maxX = std::max(maxX, node->position().x);
    maxY = std::max(maxY, node->position().y);
  }
  // For nodes at (−10,60), (30,5) and (0,20), this gives origin (−10,5) and a size of 40×55.
  collisibleBounds_ = scene2d::CCRect(float(minX), float(minY), float(maxX - minX), float(maxY - minY));
}

void ModelHuman::setFrameShift(const Point3D& shift) {
  // Only x and y are carried over to the previous shift; the new values go through the Point3D
  // rounding setters.
  previousFrameShift_.x = frameShift_.x;
  previousFrameShift_.y = frameShift_.y;
  frameShift_.setXRounded(shift.x);
  frameShift_.setYRounded(shift.y);
}

void ModelHuman::activate() {
  // Setting finished_ here is what starts the end countdown in update.
  finished_ = true;
  if (parentNode_)
    for (int32_t tag : kTaserHandTags)
      if (scene2d::CCNode* hand = parentNode_->getChildByTag(tag)) hand->setVisible(false);
  // Resetting the controller makes isControllerRunning false, so later hits, keys and detector
  // placement are skipped.
  controller_->reset();
  if (solver_) solver_->activate();
}

scene2d::CCRect ModelHuman::bounds() {
  // The rectangle comes from the controller, or from Model without one, and is moved by the COM
  // position when the body has a COM node.
  scene2d::CCRect rect = controller_ ? controller_->bounds() : Model::bounds();
  if (const ModelNode* com = body_ ? body_->comNode() : nullptr) {
    rect.origin.x += float(com->position().x);
    rect.origin.y += float(com->position().y);
  }
  return rect;
}

void ModelHuman::onContact(ContactRecord contact) {
  // The kind comes from the other model's dynamic type alone.
  const int32_t kind = dynamic_cast<ModelPrimitiveAN*>(contact.other) ? kContactAnimatedObject : kContactBody;
  controller_->onCollision(std::move(contact), kind);
}

bool ModelHuman::meetRunner(QuadRunner& runner, bool trigger) {
  // The return tells the caller whether the runner was handled; triggers always are.
  if (trigger) {
    run_->meetTrigger(runner);
    return true;
  }
  if (!isControllerRunning()) return false;
  // The detectors see the platform before the edges are tested against it.
  interaction_->detectors()->update(runner);
  collideEdges(runner);
  return true;
}

void ModelHuman::collideEdges(QuadRunner& runner) {
  // The box is the one from the latest updateBounds, and it lets whole platforms be skipped
  // cheaply.
  if (!runner.bounds().intersects(collisibleBounds_)) return;
  for (ModelEdge* edge : body_->collisibleEdges()) {
    const std::vector<QuadHit> hits =
        runner.intersectSegment(edge->firstNode()->position(), edge->secondNode()->position());
    if (hits.empty()) continue;
    auto hit = std::make_unique<HitRecord>();
    // The hit is taken at the first intersection of the first crossing edge. The early return
    // keeps this to at most one hit per call.
    hit->contact = ContactRecord{*edge, hits.front().point, &runner, this};
    hit->name = "collision_platform";
    onHit(std::move(hit));
    return;
  }
}

void ModelHuman::checkTaser(ModelHuman* other) { taser_->update(other); }

void ModelHuman::onHit(std::unique_ptr<HitRecord> hit) {
  // While no move plays, as before any move or after activate, hits are ignored.
  if (!isControllerRunning()) return;
  const QuadRunner* platform = hit->contact.runner;
  // A detector saves the body only if it is marked safe and its node touches this very platform.
  auto standsSafeOn = [platform](const Detector* detector) {
    return detector && detector->isSafe() && detector->node()->contact() == platform;
  };
  const bool safeInterval = controller_->anyCurrentIntervalSafe();
  if (standsSafeOn(body_->verticalDetector()) || standsSafeOn(body_->horizontalDetector()) || safeInterval) return;
  // True means the controller handled the collision, for example with a collision transition, and
  // the body survives.
  if (controller_->onCollision(hit->contact, kContactPlatform)) return;
  scene2d::ccLog("saveH = %i, saveV = %i, saveI = %i", 0, 0, int(safeInterval));
  scene2d::ccLog("Frame = %i", controller_->currentFrame());
  activate();
  // A bot still becomes a ragdoll here, but without the sound and without ending the run.
  if (!participant_->isBot()) {
    SoundManager::instance()->playSound("bodyfall1.wav", false);
    run_->endInDeath();
  }
}

// ---- moves ----

void ModelHuman::startMove(Move* move, uint8_t flag, int32_t firstFrame) {
  if (!controller_ || !move) return;
  // The solver is turned off and any current move stopped before the new one begins.
  solver_->deactivate();
  controller_->stop();
  // Any nonzero flag plays the move reversed, which makes direction() −1.
  const PlayRecord record{move, flag != 0, firstFrame};
  controller_->beginMove(&record);
  // Counted after it begins; for example, the statistics count a move of jump kind as a jump.
  run_->countMove(move);
}

void ModelHuman::startTransitionMove(const std::string& name, uint8_t flag, int32_t firstFrame) {
  // When findByName finds no move of that name, startMove does nothing.
  startMove(participant_->findByName(name), flag, firstFrame);
}

void ModelHuman::playTransition(MoveTransition* transition) {
  if (!transition) return;
  // The comparison is exact, so "death" is looked up as an ordinary move name.
  if (transition->targetName() == "Death") {
    activate();
    run_->endInDeath();
    return;
  }
  startTransitionMove(transition->targetName(), transition->reverse(), transition->firstFrame());
}

void ModelHuman::playPendingTransition(const QuadRunner* trigger) {
  // The transition fires only for the trigger whose name equals its own trigger name, and it is
  // cleared only once it has played.
  if (!pendingTransition_ || !trigger || pendingTransition_->triggerName() != trigger->name()) return;
  playTransition(pendingTransition_);
  pendingTransition_ = nullptr;
}

std::unique_ptr<BodyContact> ModelHuman::detectorContact(const Detector* detector) const {
  // Null for a missing detector or one whose node touches nothing.
  if (!detector || !detector->node()->contact()) return nullptr;
  return std::make_unique<BodyContact>(detector->node()->contact(), detector->node()->position(), direction());
}

Point3D ModelHuman::relativeVelocity(const Point3D& runnerVelocity) const {
  Point3D velocity = body_->comVelocity();
  velocity.addInPlace(frameShift_);
  velocity.subtractInPlace(runnerVelocity);
  velocity.x *= direction();
  return velocity;
}

MoveTransition* ModelHuman::chooseTransition(const TransitionGroups& groups, const BodyContact* contact,
                                             QuadRunner* runner) {
  const std::unique_ptr<BodyContact> horizontal = detectorContact(body_->horizontalDetector());
  const std::unique_ptr<BodyContact> vertical = detectorContact(body_->verticalDetector());
  // Without a runner the velocity is measured against rest.
  const Point3D metrics = relativeVelocity(runner ? runner->velocity() : Point3D{});
  return selectMove(groups, horizontal.get(), vertical.get(), contact, activeTriggers(), this, metrics);
}

// ---- owner queries ----

int32_t ModelHuman::direction() const { return !controller_ || controller_->direction() == 1 ? 1 : -1; }

bool ModelHuman::isPlayer() const { return participant_->isPlayer(); }

bool ModelHuman::doesTricks() const { return participant_->trick; }


int32_t ModelHuman::platformAnticipationFrames() const {
  // 0 while no move is playing.
  const Move* move = controller_ ? controller_->currentMove() : nullptr;
  return move ? move->platformAnticipationFrames() : 0;
}

void ModelHuman::onDetector(std::unique_ptr<DetectorState> state) {
  if (controller_) controller_->onDetector(std::move(state));
}

void ModelHuman::countTrigger(const TriggerRunner* trigger) {
  // A bot's triggers are never counted.
  if (!participant_->isBot()) run_->countTrigger(trigger);
}

bool ModelHuman::isControllerRunning() const { return controller_ && controller_->isRunning(); }

bool ModelHuman::isInLockedInterval() const { return controller_ && controller_->anyCurrentIntervalLocked(); }

bool ModelHuman::isInActionInterval() const { return controller_ && controller_->anyCurrentIntervalAction(); }

std::string ModelHuman::participantNodeName() const { return participant_->generatesBuildings; }

ModelNode* ModelHuman::findParticipantNode() const {
  const std::string name = participantNodeName();
  // An empty name skips the search and returns null.
  return name.empty() ? nullptr : findNode(name);
}

std::string ModelHuman::descriptorName() const { return participant_->name; }

void ModelHuman::notifyControllerOfTrigger(TriggerRunner* trigger) {
  if (isControllerRunning()) controller_->onTrigger(trigger);
}

// ---- runs ----

void ModelHuman::spawnAt(const SpawnPlace* spawn) {
  if (!spawn) return;
  moveTo("NPivot", spawn->spawnPoint());
  playTransition(spawn->startMove());
  // Active but not started: started_ stays false until update has waited out the delay.
  active_ = true;
}

void ModelHuman::respawn(const SpawnPlace* spawn) {
  if (spawn) spawnAt(spawn);
}

void ModelHuman::resetForRun() {
  // Physics and moves are stopped before the pose is reset, and active_ ends false, so a new
  // spawnAt is needed.
  solver_->deactivate();
  controller_->reset();
  interaction_->resetForRun();
  taser_->clear();
  keyInput_->clear();
  run_->restart();
  resetPose();
  pendingTransition_ = nullptr;
  startDelayCounter_ = 0.0f;
  endCountdown_ = lifeFrames();
  started_ = false;
  finished_ = false;
  endCodeRecorded_ = false;
  active_ = false;
  catching_ = false;
  frameShift_.clear();
  previousFrameShift_.clear();
}

void ModelHuman::setEndCode(int32_t code) {
  // Once recorded, here or by markEndRecorded, later codes are dropped until resetForRun.
  if (endCodeRecorded_) return;
  endCodeRecorded_ = true;
  run_->countEnd(code);
}

double modelNodeDistance(const Model* a, const std::string& nodeA, const Model* b, const std::string& nodeB) {
  const ModelNode* first = a ? a->findNode(nodeA) : nullptr;
  const ModelNode* second = b ? b->findNode(nodeB) : nullptr;
  // A null model counts as a missing node.
  if (!first || !second) return 1.7e308;
  return distance3D(first->position(), second->position());
}
