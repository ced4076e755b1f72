/*
 * Reads the body's four corners on every draw and flips each y against the current window height.
 * It draws them as a closed outline and then as a fill in blue at alpha 0.7.
 */
#include "module/game/world/debug/figure_trapezoid.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_primitives.h"

using namespace scene2d;

void Figure_trapezoid::draw() {
  // Without corners nothing is drawn.
  if (!corners) return;
  const float height = CCDirector::shared()->getWinSize().height;
  CCPoint points[4];
  for (size_t i = 0; i < 4; ++i) points[i] = CCPoint(float((*corners)[i].x), height - float((*corners)[i].y));
  ccDrawPolygon(points, 4, true);
  ccDrawFilledPolygon(points, 4, ccColor4F{0.0f, 0.0f, 1.0f, 0.7f});
}
