/*
 * Vector arithmetic for the matrix stacks: fill, copy, subtract, cross, normalise, and transforms
 * by a column-major 4 x 4. Each function builds its whole result from the inputs before a single
 * assignment to *out, which is why out may alias an input.
 */
#include "module/framework/gl/cc_vec.h"

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/gl/cc_mat4.h"

namespace scene2d {

ccVec3* ccVec3Fill(ccVec3* out, float x, float y, float z) {
  *out = {x, y, z};
  return out;
}

ccVec3* ccVec3Assign(ccVec3* out, const ccVec3* in) {
  *out = *in;
  return out;
}

ccVec3* ccVec3Subtract(ccVec3* out, const ccVec3* a, const ccVec3* b) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
  return out;
}

ccVec3* ccVec3Cross(ccVec3* out, const ccVec3* a, const ccVec3* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}

ccVec3* ccVec3Normalize(ccVec3* out, const ccVec3* in) {
  const float length = qkcrt::sqrtf(ccSquare(in->x) + ccSquare(in->y) + ccSquare(in->z));
  // A zero-length input returns the zero vector instead of dividing by zero.
  if (length == 0.0f) return ccVec3Fill(out, 0.0f, 0.0f, 0.0f);
  *out = {in->x / length, in->y / length, in->z / length};
  return out;
}

ccVec3* ccVec3TransformCoord(ccVec3* out, const ccVec3* v, const ccMat4* m) {
  ccVec4 point{v->x, v->y, v->z, 1.0f};
  // Transforms in place, relying on ccVec4Transform allowing out to equal v.
  ccVec4Transform(&point, &point, m);
  *out = {point.x / point.w, point.y / point.w, point.z / point.w};
  return out;
}

ccVec4* ccVec4Fill(ccVec4* out, float x, float y, float z, float w) {
  *out = {x, y, z, w};
  return out;
}

ccVec4* ccVec4Transform(ccVec4* out, const ccVec4* v, const ccMat4* m) {
  // Column-major: elements 12 to 14 hold the translation, added in full when w is 1. With e[12] =
  // 5 and v = (1, 2, 3, 1) on an otherwise identity matrix, x comes out 6.
  const float* e = m->mat;
  *out = {e[0] * v->x + e[4] * v->y + e[8] * v->z + e[12] * v->w,
          e[1] * v->x + e[5] * v->y + e[9] * v->z + e[13] * v->w,
          e[2] * v->x + e[6] * v->y + e[10] * v->z + e[14] * v->w,
          e[3] * v->x + e[7] * v->y + e[11] * v->z + e[15] * v->w};
  return out;
}

}  // namespace scene2d
