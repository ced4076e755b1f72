/*
 * Keeps the frame, the design resolution, and the scale and view port derived from them, and
 * converts between design units and frame pixels in both directions: outward for GL's view port
 * and scissor, inward for touch positions. setFrameSize resets the design size to the frame.
 * setDesignResolutionSize recomputes the scales and view port, then pushes the window size to the
 * director. Touches live in five slots tracked by a bit mask, with a dictionary from host ids to
 * slots; begin, move and end update these and report each batch to the touch delegate.
 */
#include "module/framework/platform/cc_egl_view_protocol.h"

#include <algorithm>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_integer.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/egl_touch_delegate.h"

namespace scene2d {

// The id dictionary is owned and released in the destructor; touches still down are released there
// as well.
CCEGLViewProtocol::CCEGLViewProtocol() : touchIds_(new CCDictionary) {}

CCEGLViewProtocol::~CCEGLViewProtocol() {
  for (CCTouch*& touch : touches_) {
    if (touch) touch->release();
    touch = nullptr;
  }
  touchIds_->release();
}

const CCSize& CCEGLViewProtocol::getFrameSize() const { return frameSize_; }

void CCEGLViewProtocol::setFrameSize(float width, float height) {
  frameSize_ = CCSize(width, height);
  // The scales are left as they were, so a later setDesignResolutionSize is needed to bring them
  // in line with the new frame.
  designResolutionSize_ = frameSize_;
}

CCSize CCEGLViewProtocol::getVisibleSize() const {
  if (resolutionPolicy_ != kResolutionNoBorder) return designResolutionSize_;
  // With a 480 by 320 frame, a 240 by 240 design and policy 1, both scales are 2, so 240 by 160
  // design units show, starting at origin (0, 40).
  return CCSize(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const {
  if (resolutionPolicy_ != kResolutionNoBorder) return CCPointZero;
  return CCPoint((designResolutionSize_.width - frameSize_.width / scaleX_) / 2.0f,
                 (designResolutionSize_.height - frameSize_.height / scaleY_) / 2.0f);
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, int32_t policy) {
  // Guards the divisions that follow.
  if (width == 0.0f || height == 0.0f) return;
  designResolutionSize_ = CCSize(width, height);
  scaleX_ = frameSize_.width / width;
  scaleY_ = frameSize_.height / height;
  if (policy == kResolutionNoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
  // For a 480 by 320 frame and a 240 by 240 design, policy 2 takes 4/3 for both axes, showing 320
  // by 320 at view port origin (80, 0); policy 0 and any other policy keep 2 and 4/3.
  if (policy == kResolutionShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
  const float shownWidth = width * scaleX_, shownHeight = height * scaleY_;
  viewPortRect_.setRect((frameSize_.width - shownWidth) * 0.5f, (frameSize_.height - shownHeight) * 0.5f, shownWidth,
                        shownHeight);
  resolutionPolicy_ = policy;

  CCDirector* director = CCDirector::shared();
  director->setWinSize(designResolutionSize_);
  director->createStatsLabels();
  director->setGLDefaults();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return designResolutionSize_; }

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { touchDelegate_ = delegate; }

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float width, float height) {
  // The design rectangle times the scale, plus the view port origin, truncated to integers.
  qkgl::glViewport(qkgl::GLint(x * scaleX_ + viewPortRect_.origin.x), qkgl::GLint(y * scaleY_ + viewPortRect_.origin.y),
                   qkgl::GLsizei(width * scaleX_), qkgl::GLsizei(height * scaleY_));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float width, float height) {
  qkgl::glScissor(qkgl::GLint(x * scaleX_ + viewPortRect_.origin.x), qkgl::GLint(y * scaleY_ + viewPortRect_.origin.y),
                  qkgl::GLsizei(width * scaleX_), qkgl::GLsizei(height * scaleY_));
}

void CCEGLViewProtocol::setViewName(const char* name) {
  if (!name || !*name) return;
  size_t length = 0;
  while (length < sizeof viewName_ - 1 && name[length]) {
    viewName_[length] = name[length];
    ++length;
  }
  viewName_[length] = '\0';
}

CCTouch* CCEGLViewProtocol::getTouchInSlot(int32_t slot) const {
  return slot >= 0 && slot < kCCMaxTouches ? touches_[slot] : nullptr;
}

CCPoint CCEGLViewProtocol::framePointToDesign(float x, float y) const {
  // The inverse of the view port mapping: in the policy 2 example, frame pixel (240, 160) becomes
  // design point (120, 120).
  return CCPoint((x - viewPortRect_.origin.x) / scaleX_, (y - viewPortRect_.origin.y) / scaleY_);
}

CCTouch* CCEGLViewProtocol::touchOf(int32_t id, int32_t* slot) const {
  const auto* index = static_cast<const CCInteger*>(touchIds_->objectForIntKey(id));
  // An unknown id leaves *slot unwritten.
  if (!index) return nullptr;
  *slot = index->getValue();
  return touches_[*slot];
}

void CCEGLViewProtocol::handleTouchesBegin(int32_t count, const int32_t buttons[], const int32_t ids[],
                                           const float xs[], const float ys[]) {
  CCSet* began = new CCSet;
  for (int32_t i = 0; i < count; ++i) {
    // An id that is already down is skipped, so a repeated press does not take a second slot.
    if (touchIds_->objectForIntKey(ids[i])) continue;
    int32_t slot = 0;
    while (slot < kCCMaxTouches && (touchMask_ & (1u << slot))) ++slot;
    if (slot == kCCMaxTouches) continue;
    touchMask_ |= 1u << slot;
    // The new touch's own reference belongs to the slot; the dictionary maps the host id to the
    // slot number.
    touches_[slot] = new CCTouch(slot, buttons[i], framePointToDesign(xs[i], ys[i]));
    touchIds_->setObjectForIntKey(CCInteger::create(slot), ids[i]);
    began->addObject(touches_[slot]);
  }
  // The delegate hears only non-empty batches.
  if (began->count() > 0 && touchDelegate_) touchDelegate_->touchesBegan(began, nullptr);
  began->release();
}

void CCEGLViewProtocol::handleTouchesMove(int32_t count, const int32_t ids[], const float xs[], const float ys[]) {
  CCSet* moved = new CCSet;
  for (int32_t i = 0; i < count; ++i) {
    int32_t slot;
    CCTouch* touch = touchOf(ids[i], &slot);
    // Moves of ids that never began, or that were dropped for lack of a slot, are skipped.
    if (!touch) continue;
    touch->moveTo(kCCTouchPhaseMoved, framePointToDesign(xs[i], ys[i]));
    moved->addObject(touch);
  }
  if (moved->count() > 0 && touchDelegate_) touchDelegate_->touchesMoved(moved, nullptr);
  moved->release();
}

void CCEGLViewProtocol::finishTouches(int32_t count, const int32_t ids[], const float xs[], const float ys[],
                                      bool cancelled) {
  CCSet* finished = new CCSet;
  for (int32_t i = 0; i < count; ++i) {
    int32_t slot;
    CCTouch* touch = touchOf(ids[i], &slot);
    if (!touch) continue;
    touch->moveTo(kCCTouchPhaseEnded, framePointToDesign(xs[i], ys[i]));
    finished->addObject(touch);
    // The set keeps the touch alive through the dispatch.
    touch->release();
    touches_[slot] = nullptr;
    touchMask_ &= ~(1u << slot);
    // The slot, the mask bit and the id are freed together, so the next begin can reuse the slot.
    touchIds_->removeObjectForIntKey(ids[i]);
  }
  // Sent even when empty.
  if (touchDelegate_) {
    if (cancelled)
      touchDelegate_->touchesCancelled(finished, nullptr);
    else
      touchDelegate_->touchesEnded(finished, nullptr);
  }
  finished->release();
}

void CCEGLViewProtocol::handleTouchesEnd(int32_t count, const int32_t[], const int32_t ids[], const float xs[],
                                         const float ys[]) {
  finishTouches(count, ids, xs, ys, false);
}

void CCEGLViewProtocol::handleTouchesCancel(int32_t count, const int32_t ids[], const float xs[], const float ys[]) {
  finishTouches(count, ids, xs, ys, true);
}

}  // namespace scene2d
