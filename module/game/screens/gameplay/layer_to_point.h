// Debug overlay over the play layer: the player body's capsules as red
// lines, its two Detector nodes and its camera node as points.
#pragma once

#include "module/framework/nodes/cc_layer.h"

class ModelHuman;

class layerToPoint : public scene2d::CCLayer {
 public:
  explicit layerToPoint(ModelHuman* body) : body_(body) {}

  void draw() override;

  ModelHuman* body() const { return body_; }

 private:
  ModelHuman* body_;
};
