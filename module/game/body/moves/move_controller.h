// Plays moves on a body. A start fits the move's key frames to the body's
// place, facing and motion; each tick then writes one point of a quadratic
// B-spline through the key frames into every node, reports the move's
// current frame, and follows a platform the body is bound to. The events
// of the move's current intervals (keys, detectors, collisions, triggers,
// frames, ends) let a human owner choose and start the next move.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/base/point3f.h"
#include "module/game/body/contact_record.h"
#include "module/game/body/moves/human_move_owner.h"
#include "module/game/body/moves/move_frame_data.h"
#include "module/game/body/moves/play_record.h"

class DetectorState;
class Model;
class ModelObject;
class Move;
class MoveInterval;
class MoveTransition;
class QuadRunner;
class ReactionSound;
class TriggerRunner;

// Contact kinds of a collision.
constexpr int32_t kContactPlatform = 1;
constexpr int32_t kContactBody = 2;
constexpr int32_t kContactAnimatedObject = 3;

class MoveController {
 public:
  // Idle, facing right; the trick chain of the achievements starts over.
  // Made once the owner's init has built its body.
  explicit MoveController(Model* owner);
  ~MoveController();
  MoveController(const MoveController&) = delete;
  MoveController& operator=(const MoveController&) = delete;

  // ---- the record and the start ----
  // The move's frame now: the first frame until three key frames are
  // done, then one more per key frame.
  int32_t currentFrame() const;
  // The current move's intervals holding the current frame.
  std::vector<const MoveInterval*> currentIntervals() const;
  // Starts the record's move (the player's moves are told to the
  // achievements first); nothing but a log line without a record or a
  // move.
  void beginMove(const PlayRecord* record);
  // Fits the move's frames first..end to the body and starts playing.
  // A move whose pivot names no node of the body, or lies past the
  // frames' points, is refused with a log line and the controller idles.
  void startMove(Move* move, bool reverse, int32_t firstFrame);
  // Playback stops before a new start.
  void stop();
  // No move, facing right, idle and deaf (run restart, ragdoll).
  void reset();
  // The current move's detector placement; -1 (not placed) without a move.
  float autoPositionDetectorH() const;
  float autoPositionDetectorV() const;

  // ---- playback ----
  // One step of the playing move, with its events first.
  void tick();
  // Carries the body, its queued points, its key frames and its
  // trajectory with the platform it is bound to.
  void applyFrameShift();
  // The first current interval's bounds for the facing, else the body's.
  scene2d::CCRect bounds() const;

  // ---- events ----
  // The held key combination against the Keys events.
  void update();
  void fireOnFrame();
  void fireOnEnd();
  // A detector came on or went off a platform.
  void onDetector(std::unique_ptr<DetectorState> state);
  // Whether a collision transition took the contact.
  bool onCollision(ContactRecord contact, int32_t kind);
  // The body entered a trigger area.
  void onTrigger(TriggerRunner* trigger);
  // Takes the transition: death, tricks, detector flags and bindings, then
  // the owner starts its target (or parks it for its trigger).
  void applyTransition(MoveTransition* transition, int32_t event);
  // At a volume by the body's distance from the camera.
  void playReactionSounds(const std::vector<ReactionSound>* sounds);
  bool anyCurrentIntervalSafe() const;
  bool anyCurrentIntervalLocked() const;
  bool anyCurrentIntervalAction() const;
  // A current interval binds to the platform without a transition: for the
  // state's detector, or for a collision when there is no state.
  bool isConditionlessBound(const DetectorState* state) const;
  // The vertical detector's node onto its platform's support point.
  void clingToCorner();

  // ---- state ----
  Model* owner() const { return owner_; }
  Move* currentMove() const { return currentMove_; }
  // A copy of the playing move's name; empty while none plays.
  std::string currentMoveName() const;
  Move* previousMove() const { return previousMove_; }
  int32_t firstFrame() const { return firstFrame_; }
  int32_t midFrames() const { return midFrames_; }
  int32_t direction() const { return direction_; }
  const std::string& moveName() const { return moveName_; }
  int32_t moveType() const { return moveType_; }
  bool loop() const { return loop_; }
  bool isRunning() const { return running_; }
  QuadRunner* platform() const { return platform_; }

 private:
  friend struct MoveControllerTestAccess;
  // listening, and no transition parked on the human.
  bool accepting() const;
  // The human's choice among the groups; null without groups or a human.
  MoveTransition* choose(const TransitionGroups& groups, const BodyContact* contact, QuadRunner* runner);
  // A start whose pivot cannot be placed: logged, and the controller idles.
  void refuseStart();
  // The two frames of the body's own motion.
  void makeSeedFrames();
  // Key frames placed along the move's ballistic path (Binding).
  void placeOnTrajectory(const Move& move);
  void mirrorHeels(const Move& move);
  void applyBindings();
  void buildSegment();
  void advanceStep();
  void bindToPlatform(QuadRunner* platform);
  bool anyCurrentInterval(bool (MoveInterval::*flag)() const) const;

  Model* owner_;
  ModelObject* body_;
  Move* currentMove_ = nullptr;
  Move* previousMove_ = nullptr;
  std::deque<MoveFrame> keyFrames_;
  int32_t firstFrame_ = 0;
  int32_t endFrame_ = 0;
  int32_t pivotIndex_ = -1;
  int32_t midFrames_ = 0;
  int32_t stepCount_ = 0;
  int32_t lastFrame_ = 0;
  std::vector<std::deque<Point3D>> nodeQueues_;
  std::vector<Point3F> trajectoryVelocities_;
  std::vector<Point3F> trajectoryPoints_;
  std::string pivotName_;
  int32_t direction_ = 1;
  std::string moveName_;
  int32_t moveType_ = 0;
  bool loop_ = false;
  bool running_ = false;
  bool listening_ = false;
  bool heelsSwapped_ = false;
  bool reversed_ = false;
  bool frameChanged_ = false;
  // The NodesWI list of the transition taken (the registry's).
  const std::vector<std::string>* bindings_ = nullptr;
  // Empty, or the two frames of the last start.
  std::vector<MoveFrame> seedFrames_;
  // The bound platform's per-frame displacement.
  const Point3D* platformShift_ = nullptr;
  Point3D lastShift_;
  QuadRunner* platform_ = nullptr;
  // The owner as a human; null for a level object.
  HumanMoveOwner* human_;
};
