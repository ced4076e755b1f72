// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
#pragma once

#include "module/framework/base/cc_point.h"

namespace scene2d {

struct CCAffineTransform {
  float a, b, c, d;
  float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform ccAffineMake(float a, float b, float c, float d, float tx, float ty);
CCPoint ccPointApplyAffine(const CCPoint& point, const CCAffineTransform& t);
// t preceded by a translation of (dx, dy).
CCAffineTransform ccAffineTranslate(const CCAffineTransform& t, float dx, float dy);
// t1 followed by t2.
CCAffineTransform ccAffineConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
CCAffineTransform ccAffineInvert(const CCAffineTransform& t);

}  // namespace scene2d
