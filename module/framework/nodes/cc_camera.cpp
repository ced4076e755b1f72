/*
 * Holds the camera's eye, centre and up vectors and a cached look-at matrix, with a dirty flag
 * that every setter raises. locate rebuilds the matrix only while dirty and then multiplies it
 * into the current model-view matrix, so repeated draws of an unmoved camera reuse one matrix.
 */
#include "module/framework/nodes/cc_camera.h"

#include <cfloat>

#include "module/framework/gl/cc_gl_matrix.h"

namespace scene2d {

CCCamera::CCCamera() { restore(); }

void CCCamera::restore() {
  // The eye sits FLT_EPSILON along z rather than at the centre, so eye and centre differ and a
  // look-at built from them has a direction.
  eye_ = {0.0f, 0.0f, FLT_EPSILON};
  center_ = {0.0f, 0.0f, 0.0f};
  up_ = {0.0f, 1.0f, 0.0f};
  // The matrix is set to the identity directly instead of being built from the vectors, and the
  // flag cleared so locate keeps that identity.
  dirty_ = false;
  ccMat4Identity(&lookAt_);
}

bool CCCamera::appliesIdentity() const {
  ccMat4 identity;
  ccMat4Identity(&identity);
  // A dirty camera is about to rebuild its matrix, so the stored one says nothing about what
  // locate would apply.
  if (dirty_) return false;
  for (int i = 0; i < 16; ++i)
    if (lookAt_.mat[i] != identity.mat[i]) return false;
  return true;
}

void CCCamera::locate() {
  if (dirty_) {
    ccMat4LookAt(&lookAt_, &eye_, &center_, &up_);
    dirty_ = false;
  }
  ccGLMultMatrix(&lookAt_);
}

void CCCamera::setEye(float x, float y, float z) {
  eye_ = {x, y, z};
  dirty_ = true;
}

void CCCamera::setCenter(float x, float y, float z) {
  center_ = {x, y, z};
  dirty_ = true;
}

void CCCamera::setUp(float x, float y, float z) {
  up_ = {x, y, z};
  dirty_ = true;
}

}  // namespace scene2d
