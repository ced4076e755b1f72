/*
 * Gives a model primitive a move controller that plays moves from the library. setAnimation turns
 * a transition list into a pending play record. The next update of an active primitive ticks the
 * controller and only then hands it that record, so a requested move starts after the current
 * step.
 */
#include "module/game/body/moves/model_primitive_an.h"

#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"

ModelPrimitiveAN::~ModelPrimitiveAN() { controller_.reset(); }

void ModelPrimitiveAN::createController() { controller_ = std::make_unique<MoveController>(this); }

void ModelPrimitiveAN::update(const std::vector<QuadRunner*>* /*runners*/) {
  if (!isActive()) return;
  ModelPrimitive::update(nullptr);
  if (!controller_) return;
  controller_->tick();
  // The record is handed over once and then dropped, so one request starts one move. Without a
  // controller it waits for a later update.
  if (pending_) {
    controller_->beginMove(pending_.get());
    pending_.reset();
  }
}

void ModelPrimitiveAN::restart() {
  if (controller_) controller_->reset();
  ModelPrimitive::restart();
}

void ModelPrimitiveAN::setAnimation(const std::vector<std::string>& items) {
  const std::unique_ptr<MoveTransition> transition = MoveTransition::fromList(items);
  if (!transition) return;
  Move* move = findMove(transition->targetName());
  // A move the library does not know would start nothing: no request.
  if (!move) return;
  pending_ = std::make_unique<PlayRecord>(PlayRecord{move, false, transition->firstFrame()});
}
