// A stack of matrices in the manner of OpenGL ES 1.x's: room for 30 at
// first, growing by 50 whenever it fills, never shrinking while in use.
#pragma once

#include <cstdint>

#include "module/framework/gl/cc_mat4.h"

namespace scene2d {

struct ccMatrixStack {
  uint32_t capacity;
  int32_t count;
  ccMat4* top;    // the last matrix; null when empty
  ccMat4* items;  // capacity matrices
};

// Empty, with room for 30.
void ccMatrixStackInit(ccMatrixStack* stack);
// A copy of m on top.
void ccMatrixStackPush(ccMatrixStack* stack, const ccMat4* m);
// Drops the top; nothing on an empty stack.
void ccMatrixStackPop(ccMatrixStack* stack);
// Frees the matrices; capacity and count become 0.
void ccMatrixStackRelease(ccMatrixStack* stack);

}  // namespace scene2d
