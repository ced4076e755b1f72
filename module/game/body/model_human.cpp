/*
 * Keeps a human body's run bookkeeping: started moves, used gadgets and the first end code go into
 * its run statistics, which a player's body hands to the current user record when destroyed.
 * Activating marks the body finished before the base model's activation, and starting a move
 * deactivates the solver first. A free function measures between named nodes of two bodies.
 */
#include "module/game/body/model_human.h"

#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/base/geometry.h"
#include "module/game/world/participants/participant_descriptor.h"

ModelHuman::~ModelHuman() {
  // A pursuer's statistics, or a player's with no current record, go with the body.
  if (isPlayer())
    if (UserRecord* record = UserRecord::current()) record->addRunStatistics(statistics_);
}

void ModelHuman::activate() {
  finished_ = true;
  Model::activate();
}

bool ModelHuman::isPlayer() const { return participant_ && participant_->isPlayer(); }

void ModelHuman::setEndCode(int32_t code) {
  // Later calls return here, so only the first code is counted.
  if (endCodeRecorded_) return;
  endCodeRecorded_ = true;
  statistics_.countEnd(code);
}

void ModelHuman::startMove(Move* move, uint8_t flag, int32_t firstFrame) {
  if (!move) return;
  if (solver_) solver_->deactivate();
  lastStartedMove = move;
  lastStartFlag = flag;
  lastStartFrame = firstFrame;
  statistics_.countMove(move);
}

void ModelHuman::noteGadget(Gadjet* gadget) { statistics_.countGadgetUse(gadget); }

double modelNodeDistance(const Model* a, const std::string& nodeA, const Model* b, const std::string& nodeB) {
  const ModelNode* first = a && a->body() ? a->body()->findNode(nodeA) : nullptr;
  const ModelNode* second = b && b->body() ? b->body()->findNode(nodeB) : nullptr;
  // The sentinel is close to the largest double, so it compares as farther than any real distance.
  if (!first || !second) return 1.7e308;
  return distance3D(first->position(), second->position());
}
