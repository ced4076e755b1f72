// Points and directions of the matrix stacks' arithmetic. Every function
// writes its result through `out`, which may be one of the inputs, and
// returns it.
#pragma once

namespace scene2d {

struct ccMat4;

struct ccVec3 {
  float x, y, z;
};

struct ccVec4 {
  float x, y, z, w;
};

ccVec3* ccVec3Fill(ccVec3* out, float x, float y, float z);
ccVec3* ccVec3Assign(ccVec3* out, const ccVec3* in);
ccVec3* ccVec3Subtract(ccVec3* out, const ccVec3* a, const ccVec3* b);
ccVec3* ccVec3Cross(ccVec3* out, const ccVec3* a, const ccVec3* b);
// A direction of length zero stays zero.
ccVec3* ccVec3Normalize(ccVec3* out, const ccVec3* in);
// (x, y, z, 1) transformed by m, then divided by the resulting w.
ccVec3* ccVec3TransformCoord(ccVec3* out, const ccVec3* v, const ccMat4* m);

ccVec4* ccVec4Fill(ccVec4* out, float x, float y, float z, float w);
// m times v, v as a column.
ccVec4* ccVec4Transform(ccVec4* out, const ccVec4* v, const ccMat4* m);

inline float ccSquare(float x) { return x * x; }
// Degrees to radians by the framework's own factor, 0.017453, not the
// full-precision pi/180: the projections' numbers depend on it.
inline float ccDegreesToRadians(float degrees) { return degrees * 0.017453f; }

}  // namespace scene2d
