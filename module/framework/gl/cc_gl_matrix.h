// The three matrix stacks the framework draws with: model-view (0x1700),
// projection (0x1701) and texture (0x1702). They come into being on the
// first matrix operation, with one identity matrix each and model-view
// current, and go with ccGLFreeMatrixStacks. Pop and translate before
// then change nothing, and a stack's last matrix is never popped.
#pragma once

#include "module/engine/gl/gl_types.h"
#include "module/framework/gl/cc_mat4.h"

namespace scene2d {

void ccGLInitMatrixStacks();
// Other modes change nothing.
void ccGLMatrixMode(qkgl::GLenum mode);
// A copy of the current stack's top on top of it.
void ccGLPushMatrix();
void ccGLPopMatrix();
void ccGLLoadIdentity();
// top = top times m.
void ccGLMultMatrix(const ccMat4* m);
// top = top times the translation.
void ccGLTranslate(float x, float y, float z);
// The top of that mode's stack; other modes copy nothing.
void ccGLGetMatrix(qkgl::GLenum mode, ccMat4* out);
void ccGLFreeMatrixStacks();

}  // namespace scene2d
