/*
 * Turns a body read from the class name plus ".xml" into a level object that stays still until
 * struck. setPosition stores the anchor and moves the pivot to offset plus anchor. update handles
 * runner contacts, a placement that waits until the first update, the macro-node pass and one
 * solver step. applyImpulse breaks the body and arms a countdown, which update spends before
 * deactivating it. restart undoes all of this.
 */
#include "module/game/body/model_primitive.h"

#include <utility>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/quad_runner.h"
#include "module/game/stage/runner_kind.h"

ModelPrimitive::ModelPrimitive(std::string className, scene2d::ccColor3B colour, const Point3D& offset,
                               double impulseFactor, std::vector<std::string> sounds)
    : Runner(Point3D{}),
      className_(std::move(className)),
      colour_(colour),
      offset_(offset),
      impulseFactor_(impulseFactor),
      sounds_(std::move(sounds)) {
  // Model and Runner each carry their own kind_, so both are set here: the model kind and the
  // runner kind.
  Model::kind_ = kModelPrimitive;
  Runner::kind_ = kRunnerModel;
}

ModelPrimitive::~ModelPrimitive() = default;

void ModelPrimitive::init(scene2d::CCNode* parent) {
  Model::init({className_ + ".xml"}, kModelPrimitive, colour_, Point3D{}, "NPivot", parent, kBodyExtent);
  initialised_ = true;
  active_ = true;
}

void ModelPrimitive::placeAtAnchor() {
  // Only the offset supplies z. With offset (5, 7, 0) and anchor (100, 200, 0), the pivot goes to
  // (105, 207, 0).
  moveTo("NPivot", Point3D{offset_.x + anchor_.x, offset_.y + anchor_.y, offset_.z});
}

void ModelPrimitive::setPosition(const Point3D& point) {
  anchor_ = point;
  placeAtAnchor();
}

scene2d::CCRect ModelPrimitive::bounds() {
  scene2d::CCRect rect = Model::bounds();
  if (const ModelNode* pivot = body_ ? body_->pivotNode() : nullptr) {
    rect.origin.x += float(pivot->position().x);
    rect.origin.y += float(pivot->position().y);
  }
  return rect;
}

void ModelPrimitive::update(const std::vector<QuadRunner*>* runners) {
  if (!active_) return;
  if (runners) {
    for (QuadRunner* runner : *runners)
      if (runner->bounds().intersects(bounds())) interaction_->touchRunnerAsObject(*runner);
  }
  // Runs once per placement. restart clears placed_, so the next update puts the pivot back at the
  // anchor.
  if (!placed_) {
    placed_ = true;
    placeAtAnchor();
  }
  body_->updateMacroNodes();
  solver_->step();
  if (!isBroken()) return;
  // With life_ at 150, the countdown takes 150 updates to reach zero, and the 151st update
  // deactivates the primitive.
  if (lifeCountdown_ > 0) {
    --lifeCountdown_;
  } else {
    active_ = false;
    deactivate();
  }
}

void ModelPrimitive::setBroken(bool broken) {
  if (broken) {
    activate();
    lifeCountdown_ = life_;
  }
  broken_ = broken;
}

void ModelPrimitive::applyImpulse(const ModelHit& hit) {
  setBroken(true);
  ModelHit scaled = hit;
  scaled.force.scale(impulseFactor_);
  playHitSound();
  Model::applyImpulse(scaled);
}

void ModelPrimitive::playHitSound() {
  if (sounds_.empty()) return;
  if (sounds_.size() == 1) {
    if (!sounds_.front().empty()) SoundManager::instance()->playSound(sounds_.front() + ".wav", false);
    return;
  }
  const size_t index = size_t(qkcrt::rand()) % sounds_.size();
  SoundManager::instance()->playSound(sounds_[index] + ".wav", false);
}

void ModelPrimitive::restart() {
  placed_ = false;
  broken_ = false;
  active_ = true;
  deactivate();
  resetPose();
  setPosition(anchor_);
  body_->updateMacroNodes();
  solver_->step();
  drawSkin();
}
