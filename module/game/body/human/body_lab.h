// A small world for bodies, for traces and benchmarks: it steps its human
// bodies in the track world's order (the move controller's frame shift,
// the frame update, the skin, then every platform, every level object and
// every other human met) at time factor 1.
#pragma once

#include <vector>

#include "module/game/body/human/model_human.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/world/runners/quad_runner.h"

struct BodyLab {
  std::vector<ModelHuman*> bodies;
  std::vector<QuadRunner*> platforms;
  std::vector<ModelPrimitive*> primitives;

  void frame() {
    for (ModelHuman* body : bodies) {
      if (!body->isActive()) continue;
      body->moveController()->applyFrameShift();
      body->update();
      body->drawSkin();
      if (!body->isActive()) continue;
      for (QuadRunner* platform : platforms) body->interaction()->touchRunner(*platform);
      for (ModelPrimitive* primitive : primitives) body->interaction()->touchPrimitive(primitive);
      for (ModelHuman* other : bodies)
        if (other != body) body->checkTaser(other);
    }
  }
};
