// The body of the runner and of the pursuers. Declared so far with what
// the game settings, the skin, the gadgets and the run statistics use of
// it; the body model builds it out.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model.h"
#include "module/game/world/stats/run_statistics.h"

namespace scene2d {
class CCNode;
}

class Gadjet;
class Move;
class ParticipantDescriptor;

class ModelHuman : public Model {
 public:
  // The player's run statistics reach the active profile.
  ~ModelHuman() override;

  // A copy of the Name of the body's participant.
  std::string descriptorName() const;

  // Slot 1: a ragdoll from now on; finished.
  void activate() override;

  // The body takes part in the run; its skin shows only then.
  bool isInPlay() const { return inPlay_; }
  void setInPlay(bool inPlay) { inPlay_ = inPlay; }
  bool isSkinShown() const override { return inPlay_; }

  ParticipantDescriptor* participant() const { return participant_; }
  // The player's body, not a pursuer's.
  bool isPlayer() const;
  KeyInputBuffer& keyInput() { return keyInput_; }
  // The node the body is drawn in.
  scene2d::CCNode* parentNode() const { return parentNode_; }
  RunStatistics& statistics() { return statistics_; }

  // Set while the camera follows the body; gadgets work only then.
  bool hasCameraFocus() const { return cameraFocus_; }
  void setCameraFocus(bool focus) { cameraFocus_ = focus; }
  // The start delay is over.
  bool isStarted() const { return started_; }
  // A ragdoll since activate.
  bool isFinished() const { return finished_; }
  // The first code of a run is recorded and counted; later ones are not.
  void setEndCode(int32_t code);
  bool isEndCodeRecorded() const { return endCodeRecorded_; }

  // Starts the move (none for a null move) and counts it.
  void startMove(Move* move, uint8_t flag, int32_t firstFrame);
  // A gadget of the run was activated by name.
  void noteGadget(Gadjet* gadget);

  // ---- stand-in only ----
  void setParticipant(ParticipantDescriptor* participant) { participant_ = participant; }
  void setParentNode(scene2d::CCNode* node) { parentNode_ = node; }
  void setStarted(bool started) { started_ = started; }
  // The last move started and its flag and first frame.
  Move* lastStartedMove = nullptr;
  uint8_t lastStartFlag = 0;
  int32_t lastStartFrame = 0;

 private:
  KeyInputBuffer keyInput_;
  ParticipantDescriptor* participant_ = nullptr;
  bool endCodeRecorded_ = false;
  bool cameraFocus_ = false;
  scene2d::CCNode* parentNode_ = nullptr;
  RunStatistics statistics_;
  bool finished_ = false;
  bool started_ = false;
  bool inPlay_ = false;
};

// The distance between the named node of one body and the named node of
// another; 1.7e308 when either is missing.
double modelNodeDistance(const Model* a, const std::string& nodeA, const Model* b, const std::string& nodeB);
