/*
 * Writes a 2D affine transform into a 4x4 GL matrix, with translation in elements 12 and 13; the
 * zeroed rest passes z through and keeps w one.
 */
#include "module/framework/gl/cc_affine_gl.h"

namespace scene2d {

void ccAffineToGLMatrix(const CCAffineTransform& t, ccMat4* out) {
  *out = {};
  out->mat[0] = t.a;
  out->mat[1] = t.b;
  out->mat[4] = t.c;
  out->mat[5] = t.d;
  out->mat[10] = 1.0f;
  out->mat[12] = t.tx;
  out->mat[13] = t.ty;
  out->mat[15] = 1.0f;
}

}  // namespace scene2d
