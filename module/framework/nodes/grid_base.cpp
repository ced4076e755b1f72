/*
 * Brackets a node's drawing for a grid. beforeDraw keeps the director's projection and sends
 * drawing into the grabber's texture under a pixel-sized 2D projection. afterDraw undoes both,
 * places the node's camera again if it moved, then binds the texture and calls the subclass's
 * blit. The grid holds one retained reference to its grabber.
 */
#include "module/framework/nodes/grid_base.h"

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/grabber.h"

namespace scene2d {

GridBase::~GridBase() {
  if (grabber_) grabber_->release();
}

void GridBase::setTarget(qkgl::GLuint texture, Grabber* grabber) {
  // Retain comes before release, so setting the same grabber again does not free it in between.
  if (grabber) grabber->retain();
  if (grabber_) grabber_->release();
  grabber_ = grabber;
  texture_ = texture;
}

void GridBase::set2DProjection() {
  const CCSize size = CCDirector::shared()->getWinSizeInPixels();
  qkgl::glViewport(0, 0, qkgl::GLsizei(size.width), qkgl::GLsizei(size.height));
  ccMat4 ortho;
  ccGLMatrixMode(qkgl::GL_PROJECTION);
  ccGLLoadIdentity();
  // The ortho matrix is multiplied in only when ccMat4Ortho reports success; otherwise the
  // projection stays identity.
  if (ccMat4Ortho(&ortho, 0.0f, size.width, 0.0f, size.height, -1.0f, 1.0f)) ccGLMultMatrix(&ortho);
  ccGLMatrixMode(qkgl::GL_MODELVIEW);
  ccGLLoadIdentity();
}

void GridBase::beforeDraw() {
  directorProjection_ = CCDirector::shared()->getProjection();
  set2DProjection();
  if (grabber_) grabber_->beforeDraw();
}

void GridBase::afterDraw(CCNode* target) {
  if (grabber_) grabber_->afterDraw();
  CCDirector::shared()->setProjection(directorProjection_);
  CCCamera* camera = target->getCamera();
  if (camera->isDirty()) {
    const CCPoint& anchor = target->getAnchorInPoints();
    // The camera is placed around the node's anchor here because CCNode::applyTransform skips the
    // camera while the grid is active.
    ccGLTranslate(anchor.x, anchor.y, 0.0f);
    camera->locate();
    ccGLTranslate(-anchor.x, -anchor.y, 0.0f);
  }
  ccGLBindTexture2D(texture_);
  blit();
}

}  // namespace scene2d
