// The debug overlay of a location layer: it owns its figures and draws
// them each frame, in the order they were added.
#pragma once

#include <memory>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/world/debug/figure.h"

class TechnicalLayer : public scene2d::CCLayer {
 public:
  // A new overlay, added to the parent at z order 101.
  static TechnicalLayer* create(scene2d::CCNode* parent);

  // The overlay owns the figure from now on; a quad's sprite becomes its
  // child.
  void addFigure(Figure* figure);
  void draw() override;

  const std::vector<std::unique_ptr<Figure>>& figures() const { return figures_; }

 private:
  std::vector<std::unique_ptr<Figure>> figures_;
};
