/*
 * Keeps the framework's three matrix stacks in one file-wide record and sets them up lazily. Calls
 * that read or change a top go through current(), which on first use gives each stack one identity
 * matrix and makes model-view current. Pop and translate test the flag instead, so before set-up,
 * or after ccGLFreeMatrixStacks clears it, they change nothing and set nothing up.
 */
#include "module/framework/gl/cc_gl_matrix.h"

#include <initializer_list>

#include "module/framework/gl/cc_matrix_stack.h"

namespace scene2d {
namespace {

using qkgl::GLenum;

struct MatrixStacks {
  ccMatrixStack modelView, projection, texture;
  ccMatrixStack* current = nullptr;
  bool initialised = false;
};

MatrixStacks g_stacks;

ccMatrixStack* stackOf(GLenum mode) {
  switch (mode) {
    case qkgl::GL_MODELVIEW: return &g_stacks.modelView;
    case qkgl::GL_PROJECTION: return &g_stacks.projection;
    case qkgl::GL_TEXTURE: return &g_stacks.texture;
    default: return nullptr;
  }
}

// The current stack, set up first when there is none.
ccMatrixStack* current() {
  if (!g_stacks.initialised) ccGLInitMatrixStacks();
  return g_stacks.current;
}

}  // namespace

void ccGLInitMatrixStacks() {
  ccMat4 identity;
  ccMat4Identity(&identity);
  for (ccMatrixStack* stack : {&g_stacks.modelView, &g_stacks.projection, &g_stacks.texture}) {
    ccMatrixStackInit(stack);
    ccMatrixStackPush(stack, &identity);
  }
  g_stacks.current = &g_stacks.modelView;
  g_stacks.initialised = true;
}

void ccGLMatrixMode(GLenum mode) {
  current();
  // current() runs first, so even an unknown mode leaves the stacks set up; stackOf answers null
  // for it and the current stack stays.
  if (ccMatrixStack* stack = stackOf(mode)) g_stacks.current = stack;
}

void ccGLPushMatrix() {
  ccMatrixStack* stack = current();
  // Copied out before the push, since the push can grow the storage that top points into.
  const ccMat4 top = *stack->top;
  ccMatrixStackPush(stack, &top);
}

void ccGLPopMatrix() {
  if (!g_stacks.initialised || g_stacks.current->count <= 1) return;
  ccMatrixStackPop(g_stacks.current);
}

void ccGLLoadIdentity() { ccMat4Identity(current()->top); }

void ccGLMultMatrix(const ccMat4* m) {
  ccMat4* top = current()->top;
  // The top is both the output and the left factor, so the new factor lands on the right: scale by
  // 2 and then translate by (1, 2, 3) gives a move of (2, 4, 6).
  ccMat4Multiply(top, top, m);
}

void ccGLTranslate(float x, float y, float z) {
  if (!g_stacks.initialised) return;
  ccMat4 translation;
  ccMat4Translation(&translation, x, y, z);
  ccMat4* top = g_stacks.current->top;
  ccMat4Multiply(top, top, &translation);
}

void ccGLGetMatrix(GLenum mode, ccMat4* out) {
  current();
  if (const ccMatrixStack* stack = stackOf(mode)) ccMat4Assign(out, stack->top);
}

void ccGLFreeMatrixStacks() {
  if (!g_stacks.initialised) return;
  for (ccMatrixStack* stack : {&g_stacks.modelView, &g_stacks.projection, &g_stacks.texture})
    ccMatrixStackRelease(stack);
  g_stacks.current = nullptr;
  g_stacks.initialised = false;
}

}  // namespace scene2d
