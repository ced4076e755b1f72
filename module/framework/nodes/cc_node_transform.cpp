// The node's transforms, its conversions between spaces and its visit of
// the tree.
#include <cmath>

#include "module/framework/base/cc_array.h"
#include "module/framework/gl/cc_affine_gl.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/grid_base.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {
namespace {

// π/180 as the float nearest to it.
constexpr float kRadiansPerDegree = 0.017453292f;

bool isZero(const CCPoint& point) { return point.x == 0.0f && point.y == 0.0f; }

bool hasActiveGrid(const GridBase* grid) { return grid && grid->isActive(); }

}  // namespace

CCAffineTransform CCNode::localToParentTransform() {
  float x = position_.x, y = position_.y;
  if (ignoreAnchorForPosition_) {
    x += anchorInPoints_.x;
    y += anchorInPoints_.y;
  }

  // Degrees clockwise on screen: negative angles in the y-up space.
  float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
  if (rotationX_ != 0.0f || rotationY_ != 0.0f) {
    const float rx = -(rotationX_ * kRadiansPerDegree);
    const float ry = -(rotationY_ * kRadiansPerDegree);
    cx = std::cos(rx);
    sx = std::sin(rx);
    cy = std::cos(ry);
    sy = std::sin(ry);
  }

  const bool skewed = skewX_ != 0.0f || skewY_ != 0.0f;
  const float ax = anchorInPoints_.x, ay = anchorInPoints_.y;
  // Without skew the anchor offset goes straight into the translation.
  if (!skewed && !isZero(anchorInPoints_)) {
    x += -cy * ax * scaleX_ + sx * ay * scaleY_;
    y += -sy * ax * scaleX_ - cx * ay * scaleY_;
  }

  CCAffineTransform t{cy * scaleX_, sy * scaleX_, -sx * scaleY_, cx * scaleY_, x, y};
  if (hasExtraTransform_) {
    // The extra transform takes the place of skew and of the skewed
    // anchor offset.
    t = ccAffineConcat(extraTransform_, t);
  } else if (skewed) {
    const CCAffineTransform skew{1.0f, std::tan(skewY_ * kRadiansPerDegree), std::tan(skewX_ * kRadiansPerDegree),
                                 1.0f, 0.0f,  0.0f};
    t = ccAffineConcat(skew, t);
    if (!isZero(anchorInPoints_)) t = ccAffineTranslate(t, -ax, -ay);
  }
  transform_ = t;
  return t;
}

CCAffineTransform CCNode::parentToLocalTransform() {
  if (inverseStale_) {
    inverse_ = ccAffineInvert(localToParentTransform());
    inverseStale_ = false;
  }
  return inverse_;
}

CCAffineTransform CCNode::localToWorldTransform() {
  CCAffineTransform t = localToParentTransform();
  for (CCNode* p = getParent(); p; p = p->getParent()) t = ccAffineConcat(t, p->localToParentTransform());
  return t;
}

CCAffineTransform CCNode::worldToLocalTransform() { return ccAffineInvert(localToWorldTransform()); }

CCPoint CCNode::convertToLocalSpace(const CCPoint& worldPoint) {
  return ccPointApplyAffine(worldPoint, worldToLocalTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& localPoint) {
  return ccPointApplyAffine(localPoint, localToWorldTransform());
}

CCPoint CCNode::convertTouchToLocalSpace(const CCTouch* touch) {
  return ccPointApplyAffine(touch->getLocation(), worldToLocalTransform());
}

void CCNode::setExtraTransform(float a, float b, float c, float d, float tx, float ty) {
  ccLog("%f | %f | %f | %f | %f | %f", double(a), double(b), double(c), double(d), double(tx), double(ty));
  extraTransform_ = {a, b, c, d, tx, ty};
  hasExtraTransform_ = true;
}

void CCNode::applyTransform() {
  ccMat4 matrix;
  ccAffineToGLMatrix(localToParentTransform(), &matrix);
  matrix.mat[14] = depthZ_;
  ccGLMultMatrix(&matrix);

  if (camera_ && !hasActiveGrid(grid_)) {
    // The camera looks at the node's anchor.
    const bool moved = !isZero(anchorInPoints_);
    if (moved) ccGLTranslate(anchorInPoints_.x, anchorInPoints_.y, 0.0f);
    camera_->locate();
    if (moved) ccGLTranslate(-anchorInPoints_.x, -anchorInPoints_.y, 0.0f);
  }
}

void CCNode::applyAncestorTransforms() {
  // Root first: the chain is walked up, then applied on the way back down.
  if (!parent_) return;
  parent_->applyAncestorTransforms();
  parent_->applyTransform();
}

void CCNode::updateBatchTransform() {
  if (!children_) return;
  for (CCObject* object : *children_) {
    if (!object) break;
    static_cast<CCNode*>(object)->updateBatchTransform();
  }
}

void CCNode::draw() {}

bool CCNode::treeScissor(int32_t*) { return false; }

void CCNode::renderTree() {
  // An invisible node keeps its arrival order: it has not been drawn.
  if (!visible_) return;

  ccGLPushMatrix();
  const bool gridded = hasActiveGrid(grid_);
  if (gridded) grid_->beforeDraw();
  applyTransform();

  if (getChildrenCount() > 0) {
    sortChildren();
    // The array is read afresh for every child: a drawing may add to it.
    uint32_t i = 0;
    for (; i < children_->count(); ++i) {
      auto* child = static_cast<CCNode*>(children_->objectAtIndex(i));
      if (!child || child->zOrder_ >= 0) break;
      child->renderTree();
    }
    draw();
    for (; i < children_->count(); ++i) {
      auto* child = static_cast<CCNode*>(children_->objectAtIndex(i));
      if (!child) break;
      child->renderTree();
    }
  } else {
    draw();
  }

  arrivalOrder_ = 0;
  if (gridded) grid_->afterDraw(this);
  ccGLPopMatrix();
}

}  // namespace scene2d
