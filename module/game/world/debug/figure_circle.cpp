/*
 * A circle of ten segments, drawn filled through drawFilledEllipse or outlined in its colour. A
 * dot of one twentieth of the radius is always drawn on top, so each frame makes two draws.
 */
#include "module/game/world/debug/figure_circle.h"

#include "module/framework/gl/cc_draw_primitives.h"
#include "module/game/world/debug/draw_filled_ellipse.h"

namespace {
constexpr int32_t kSegments = 10;
}

void Figure_circle::draw() {
  if (filled) {
    // The fan includes no centre point, and the same 10 segments are used as for the outline.
    drawFilledEllipse(center, radius, 0.0f, kSegments, false, 1.0f, 1.0f, color);
  } else {
    scene2d::ccSetDrawColor(color.r, color.g, color.b, color.a);
    scene2d::ccDrawCircle(center, radius, 0.0f, kSegments, false);
  }
  // The dot is drawn after the circle so it stays visible over the fill.
  drawFilledEllipse(center, radius * 0.05f, 0.0f, kSegments, false, 1.0f, 1.0f, dotColor);
}
