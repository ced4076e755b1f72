#include "module/game/body/model_interaction.h"

#include "module/game/body/detector_pair.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/model.h"

ModelInteraction::ModelInteraction(Model* owner)
    : kind_(owner->kind()),
      owner_(owner),
      body_(owner->body()),
      collisionNodes_(&body_->collisibleNodes()),
      collisionEdges_(&body_->collisibleEdges()) {
  if (kind_ != kModelHuman) return;
  // The human body is what the pair reports to.
  if (auto* notified = dynamic_cast<DetectorPairBody*>(owner))
    detectors_ = std::make_unique<DetectorPair>(*notified, body_->horizontalDetector(), body_->verticalDetector());
}

ModelInteraction::~ModelInteraction() = default;
