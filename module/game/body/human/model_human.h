// The body of the runner and of every pursuer: a model that moves by the
// moves of its participant, chosen by its move controller from its keys,
// its detectors and the triggers it stands in; with a start delay, an end
// countdown once it has fallen, and the rules by which a collision kills
// it. The triggers it stands in, the items, coins and tricks it has taken,
// its statistics and its end are its run's side (HumanRun), which the
// world keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/human/human_run.h"
#include "module/game/body/model.h"
#include "module/game/body/moves/human_move_owner.h"

namespace scene2d {
class CCNode;
}

class CoinRunner;
class Detector;
class Gadjet;
class ItemRunner;
class KeyInputBuffer;
class Move;
class MoveController;
class ParticipantDescriptor;
class RunStatistics;
class SpawnPlace;
class TaserEffect;
class TriggerDispatcher;
class TriggerRunner;
struct HitRecord;

// The parent-node tags of a taser's sprites: the player's hands, a
// pursuer's hands.
constexpr int32_t kTagPlayerHand1 = 1001;
constexpr int32_t kTagPlayerHand2 = 1002;
constexpr int32_t kTagBotHand1 = 1011;
constexpr int32_t kTagBotHand2 = 1012;

class ModelHuman : public Model, public HumanMoveOwner, public DetectorPairBody {
 public:
  // Not in the world, not started; the end countdown from the
  // participant's LifeTime; the body built from its skin files, and its
  // run's side made by `makeRun`.
  ModelHuman(ParticipantDescriptor* participant, scene2d::CCNode* parent, HumanRunMaker makeRun);
  // Slot 0: the controller, the key buffer and the run's side go (the
  // player's statistics reach the active profile); the taser's sprites
  // leave the parent.
  ~ModelHuman() override;

  // Slot 1: a ragdoll, finished; the taser's hands hidden, the controller
  // idle.
  void activate() override;
  // Slot 4: to the move controller, as a contact with a body (kind 3 for
  // a level object that plays moves).
  void onContact(ContactRecord contact) override;
  // Slot 5: one frame (start delay, physics, triggers, keys, moves,
  // detectors, bounds, distance, end countdown).
  void update() override;
  // Slot 6: the move controller's bounds about the COM node.
  scene2d::CCRect bounds() override;
  // Slot 7: one of the body's edges met a platform. Absorbed by a safe
  // detector or interval, taken by a collision transition, or the body
  // falls.
  virtual void onHit(std::unique_ptr<HitRecord> hit);

  bool isSkinShown() const override { return inPlay_; }
  // A trigger goes to the dispatcher; a platform, while the body plays
  // moves, to the detectors and the edges' hit test.
  bool meetRunner(QuadRunner& runner, bool trigger) override;
  // The first collision edge that crosses the quad's outline is a hit on
  // the body (slot 7); one per runner and frame.
  void collideEdges(QuadRunner& runner);
  // The taser between this body and another (null: only the paralysis
  // sprites follow their nodes).
  void checkTaser(ModelHuman* other);

  // ---- moves ----
  // Starts the move on the controller and counts it; nothing for a null
  // move or without a controller.
  void startMove(Move* move, uint8_t flag, int32_t firstFrame);
  // The participant's own move of that name; nothing when it has none.
  void startTransitionMove(const std::string& name, uint8_t flag, int32_t firstFrame);
  // The parked transition, when it waits for the trigger area (by name)
  // the body leaves.
  void playPendingTransition(const QuadRunner* trigger);
  // The detector's node touches a runner: that contact for the selection.
  std::unique_ptr<BodyContact> detectorContact(const Detector* detector) const;
  // (COM velocity + frame shift - runner velocity), x by the facing.
  Point3D relativeVelocity(const Point3D& runnerVelocity) const;
  void placeDetectorNodes();
  void updateBounds();

  // ---- HumanMoveOwner ----
  int32_t direction() const override;
  MoveTransition* chooseTransition(const TransitionGroups& groups, const BodyContact* contact,
                                   QuadRunner* runner) override;
  void playTransition(MoveTransition* transition) override;
  MoveTransition* pendingTransition() const override { return pendingTransition_; }
  void setPendingTransition(MoveTransition* transition) override { pendingTransition_ = transition; }
  void setPendingTrickTrigger(TriggerRunnerTrick* trigger) override { run_->setPendingTrick(trigger); }
  void queuePendingTrick() override { run_->queuePendingTrick(); }
  KeyInputBuffer& keyInput() override { return *keyInput_; }
  const Point3D& frameShift() const override { return frameShift_; }
  void setFrameShift(const Point3D& shift) override;
  void collectTricks() override { run_->collectTricks(); }
  void triggerCatching() override { run_->catchAll(); }
  void followAITriggers(const KeyCombination& keys) override { run_->followAITriggers(keys); }
  void endRunInDeath() override { run_->endInDeath(); }
  const std::vector<TriggerRunner*>& activeTriggers() const override { return run_->activeTriggers(); }
  bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) override {
    return run_->triggerLetsTake(trigger, transition);
  }
  bool isCatching() const override { return catching_; }
  bool isPlayer() const override;
  bool doesTricks() const override;

  // ---- DetectorPairBody ----
  int32_t platformAnticipationFrames() const override;
  void onDetector(std::unique_ptr<DetectorState> state) override;

  // ---- runs ----
  // NPivot to the spawn's point, its start move played, in the world.
  void spawnAt(const SpawnPlace* spawn);
  void respawn(const SpawnPlace* spawn);
  // Back to "made, not in the world" with the loaded pose; coins, tricks
  // and statistics stay.
  void resetForRun();
  // The first code of a run is counted; later ones wait for resetForRun.
  void setEndCode(int32_t code);
  // The finish: no failure code is recorded for this run any more.
  void markEndRecorded() { endCodeRecorded_ = true; }

  // ---- items, tricks, score ----
  void addItem(ItemRunner* item) { run_->addItem(item); }
  void addCoin(CoinRunner* coin) { run_->addCoin(coin); }
  int32_t collectedScore() const { return run_->collectedScore(); }
  void noteGadget(Gadjet* gadget) { run_->countGadgetUse(gadget); }

  // ---- queries ----
  bool isControllerRunning() const;
  bool isStarted() const { return active_ && started_; }
  bool isInLockedInterval() const;
  bool isInActionInterval() const;
  std::string participantNodeName() const;
  ModelNode* findParticipantNode() const;
  // A copy of the participant's Name.
  std::string descriptorName() const;
  void notifyControllerOfTrigger(TriggerRunner* trigger);
  // A trigger the body entered: a player's run statistics count it, a bot's
  // have nothing to count.
  void countTrigger(const TriggerRunner* trigger);

  ParticipantDescriptor* participant() const { return participant_; }
  MoveController* moveController() const { return controller_.get(); }
  // The run's side of the body, and what the world keeps there.
  HumanRun& run() const { return *run_; }
  TriggerDispatcher* triggerDispatcher() const { return run_->dispatcher(); }
  RunStatistics& statistics() { return run_->statistics(); }
  scene2d::CCNode* parentNode() const { return parentNode_; }
  int32_t trackNumber() const { return trackNumber_; }
  bool isEndCodeRecorded() const { return endCodeRecorded_; }
  bool hasCameraFocus() const { return cameraFocus_; }
  void setCameraFocus(bool focus) { cameraFocus_ = focus; }
  void setCatching(bool catching) { catching_ = catching; }
  bool isInPlay() const { return inPlay_; }
  void setInPlay(bool inPlay) { inPlay_ = inPlay; }
  // The birth trigger ends the wait at once.
  void setStarted(bool started) { started_ = started; }
  bool isFinished() const { return finished_; }
  float startDelayCounter() const { return startDelayCounter_; }
  const std::vector<ItemRunner*>& takenItems() const { return run_->takenItems(); }
  const std::vector<TriggerRunnerTrick*>& doneTricks() const { return run_->doneTricks(); }
  void setLastBuilding(void* building) { lastBuilding_ = building; }
  void* lastBuilding() const { return lastBuilding_; }

 private:
  friend struct ModelHumanTestAccess;
  void buildBody(HumanRunMaker makeRun);
  // The participant's LifeTime frames, truncated.
  int32_t lifeFrames() const;

  std::unique_ptr<KeyInputBuffer> keyInput_;
  std::unique_ptr<MoveController> controller_;
  std::unique_ptr<HumanRun> run_;
  // Made with the body, before the controller, so that its sprites join the
  // parent right after the skin's.
  std::unique_ptr<TaserEffect> taser_;
  int32_t trackNumber_ = 0;
  ParticipantDescriptor* participant_;
  bool endCodeRecorded_ = false;
  bool cameraFocus_ = false;
  MoveTransition* pendingTransition_ = nullptr;
  float startDelayCounter_ = 0.0f;
  int32_t endCountdown_ = 0;
  scene2d::CCNode* parentNode_;
  // The building of the main layer the body entered last; not owned.
  void* lastBuilding_ = nullptr;
  bool finished_ = false;
  Point3D frameShift_;
  Point3D previousFrameShift_;
  bool started_ = false;
  bool catching_ = false;
  bool inPlay_ = false;
  // The box about the collisible nodes, in body coordinates.
  scene2d::CCRect collisibleBounds_;
};

// The distance between the named node of one body and the named node of
// another; 1.7e308 when either is missing.
double modelNodeDistance(const Model* a, const std::string& nodeA, const Model* b, const std::string& nodeB);
