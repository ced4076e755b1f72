// Immediate drawing in one colour: points, lines, polygons and circles in
// the current model-view and projection, with the program
// "ShaderPosition_uColor". Each call is one draw call.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"

namespace scene2d {

// Takes the program and its uniforms' locations; run by every call.
void ccDrawInit();
// The colour of the calls below but the filled polygon; (1, 1, 1, 1) at first.
void ccSetDrawColor(float r, float g, float b, float a);
void ccDrawPoint(const CCPoint& point);
void ccDrawLine(const CCPoint& from, const CCPoint& to);
// An outline through the points, back to the first when closed.
void ccDrawPolygon(const CCPoint* points, uint32_t count, bool closed);
// A filled convex polygon in its own colour; the drawing colour stays.
void ccDrawFilledPolygon(const CCPoint* points, uint32_t count, const ccColor4F& colour);
// `segments` points round the centre from `angle` (radians), a line strip
// back to the start and, when asked, on to the centre; the radius scaled
// by scaleX across and scaleY up. Nothing for fewer than one segment.
void ccDrawCircleScaled(const CCPoint& centre, float radius, float angle, int32_t segments, bool lineToCentre,
                        float scaleX, float scaleY);
void ccDrawCircle(const CCPoint& centre, float radius, float angle, int32_t segments, bool lineToCentre);

}  // namespace scene2d
