// The layer that draws a body's triangles, filled in the body's colour,
// over its capsules.
#pragma once

#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/body/body_triangle.h"
#include "module/game/body/model_object.h"

class drawTriangleLayer : public scene2d::CCLayer {
 public:
  // The lists are the body's and outlive the layer.
  drawTriangleLayer(const std::vector<BodyTriangle>* triangles, const EdgeList* capsules, scene2d::ccColor3B colour);

  // Each triangle at its nodes' screen points (x, window height - y).
  void draw() override;

 private:
  const std::vector<BodyTriangle>* triangles_;
  // Not used when drawing.
  const EdgeList* capsules_;
  scene2d::ccColor3B colour_;
};
