// The 4x4 matrix of the matrix stacks: 16 floats, column-major as GL takes
// them (row r, column c at index 4c + r; the translation in 12, 13, 14).
// Every function writes its result through `out`, which may be one of the
// inputs, and returns it; a matrix that cannot be made returns null and
// leaves `out` untouched.
#pragma once

#include "module/framework/gl/cc_vec.h"

namespace scene2d {

struct ccMat4 {
  float mat[16];
};

ccMat4* ccMat4Identity(ccMat4* out);
ccMat4* ccMat4Assign(ccMat4* out, const ccMat4* in);
// a times b.
ccMat4* ccMat4Multiply(ccMat4* out, const ccMat4* a, const ccMat4* b);
ccMat4* ccMat4Translation(ccMat4* out, float x, float y, float z);
ccMat4* ccMat4Ortho(ccMat4* out, float left, float right, float bottom, float top, float nearZ, float farZ);
// Null when far equals near, the half angle's sine is 0 or the aspect is 0.
ccMat4* ccMat4Perspective(ccMat4* out, float fieldOfViewY, float aspect, float nearZ, float farZ);
ccMat4* ccMat4LookAt(ccMat4* out, const ccVec3* eye, const ccVec3* centre, const ccVec3* up);
// Null when m has no inverse.
ccMat4* ccMat4Invert(ccMat4* out, const ccMat4* m);

// Gauss-Jordan elimination with full pivoting: a becomes its inverse and b
// is solved alongside; false (both partly worked) when a pivot is 0.
bool ccMat4GaussJordan(ccMat4* a, ccMat4* b);

}  // namespace scene2d
