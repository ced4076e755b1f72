// The 2D affine transform of a node as the 4x4 matrix the scene walk
// multiplies into the model-view stack.
#pragma once

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/gl/cc_mat4.h"

namespace scene2d {

// a, b in elements 0, 1; c, d in 4, 5; tx, ty in 12, 13; 1 in 10 and 15.
void ccAffineToGLMatrix(const CCAffineTransform& t, ccMat4* out);

}  // namespace scene2d
