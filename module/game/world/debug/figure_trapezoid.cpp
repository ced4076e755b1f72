#include "module/game/world/debug/figure_trapezoid.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_primitives.h"
#include "module/game/world/runners/quad_runner.h"

using namespace scene2d;

void Figure_trapezoid::draw() {
  if (!source) return;
  const float height = CCDirector::shared()->getWinSize().height;
  CCPoint corners[4];
  for (int32_t i = 0; i < 4; ++i) {
    const Point3D* corner = source->getCorner(i);
    corners[i] = CCPoint(float(corner->x), height - float(corner->y));
  }
  ccDrawPolygon(corners, 4, true);
  ccDrawFilledPolygon(corners, 4, ccColor4F{0.0f, 0.0f, 1.0f, 0.7f});
}
