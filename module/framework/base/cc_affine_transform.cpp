/*
 * Plain arithmetic on the 2D affine struct, with no shared state.
 */
#include "module/framework/base/cc_affine_transform.h"

namespace scene2d {

CCAffineTransform ccAffineMake(float a, float b, float c, float d, float tx, float ty) {
  return {a, b, c, d, tx, ty};
}

CCPoint ccPointApplyAffine(const CCPoint& point, const CCAffineTransform& t) {
  return {t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

CCAffineTransform ccAffineTranslate(const CCAffineTransform& t, float dx, float dy) {
  // The offset is mapped through t's linear part before being added to tx and ty, so the
  // translation happens in t's own axes.
  return {t.a, t.b, t.c, t.d, t.a * dx + t.c * dy + t.tx, t.b * dx + t.d * dy + t.ty};
}

CCAffineTransform ccAffineConcat(const CCAffineTransform& t1, const CCAffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CCAffineTransform ccAffineInvert(const CCAffineTransform& t) {
  // k is one over the determinant. Example: a scale by 2 (a = d = 2, b = c = 0) gives k = 0.25 and
  // an inverse with a = d = 0.5.
  const float k = 1.0f / (t.a * t.d - t.b * t.c);
  return {t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

}  // namespace scene2d
