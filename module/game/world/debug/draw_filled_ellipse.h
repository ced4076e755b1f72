// A filled ellipse in a colour of its own, the one primitive the debug
// overlay adds to the framework's.
#pragma once

#include <cstdint>
#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"

// The fan's points: segments + 1 on the rim, from `angle` round to it
// again, then the centre.
std::vector<scene2d::CCPoint> filledEllipsePoints(const scene2d::CCPoint& centre, float radius, float angle,
                                                  int32_t segments, float scaleX, float scaleY);

// One counted triangle-fan draw of the rim points, with the centre too
// when `lineToCentre`. Nothing for fewer than one segment.
void drawFilledEllipse(const scene2d::CCPoint& centre, float radius, float angle, int32_t segments,
                       bool lineToCentre, float scaleX, float scaleY, const scene2d::ccColor4F& colour);
