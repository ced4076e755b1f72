/*
 * Scrolls a stack of layers vertically, moving each one by its factor times a shared offset. A
 * touch starts sampling the first layer's motion every 0.01 s. Once it moves past the threshold,
 * the scroller cancels other handlers' hold on the touch and drags the layers without bounds. On
 * release it glides by the average of the last six samples. While gliding, update watches the
 * first layer and bounces it back to the nearest bound. When clipping is on, renderTree scissors
 * the children to the scroller's box and then refreshes the thumb.
 */
#include "module/game/screens/widgets/vertical_scroller.h"

#include <algorithm>
#include <cmath>

#include "module/engine/gl/gl_entries.h"
#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_ease_sine_in.h"
#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_targeted_touch_handler.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

namespace {

// Tag set on every glide action.
constexpr int32_t kGlideTag = 1001;
// Priority passed to the dispatcher when the scroller registers as a targeted handler that does
// not swallow touches.
constexpr int32_t kTouchPriority = -129;
// Offset applied for wheel buttons 3 and 4, always clamped to the bounds.
constexpr float kWheelStep = 100;
constexpr float kSampleInterval = 0.01f;

}  // namespace

// Every layer starts at the origin. The content height is the scroll range, maximum minus minimum,
// until setViewSize replaces it.
VerticalScroller::VerticalScroller(std::vector<ScrollerLayer> layers, float minimum, float maximum)
    : layers_(std::move(layers)), minimum_(minimum), maximum_(maximum) {
  CCLayer::init();
  for (const ScrollerLayer& layer : layers_) {
    layer.node->setPosition(CCPoint(0, 0));
    layer.node->setAnchorPoint(CCPoint(0, 0));
    addChild(layer.node);
  }
  setTouchEnabled(true);
  setAnchorPoint(CCPoint(0, 0));
  setIgnoreAnchorForPosition(false);
  setContentSize(CCSize(0, maximum - minimum));
}

void VerticalScroller::registerWithTouchDispatcher() {
  CCDirector::shared()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

// The y is scaled by (2 - scaleY) times (2 - the parent's scaleY). With a scale of 0.8 under an
// unscaled parent, a y of 100 becomes 120. With both scales at 1, it is unchanged.
CCPoint VerticalScroller::corrected(const CCTouch* touch) const {
  CCPoint point = touch->getScreenLocation();
  const float parentScale = getParent() ? getParent()->getScaleY() : 1;
  point.y *= (2 - getScaleY()) * (2 - parentScale);
  return point;
}

// With clipping on, the content size holds the view height set by setViewSize. Otherwise the first
// layer's own height stands in.
float VerticalScroller::viewHeight() const {
  if (clipping_ || layers_.empty()) return getContentSize().height;
  return layers_[0].node->getContentSize().height;
}

// For 5 plates of 100 in a 400-high view, 500 is greater than 400, so the upper bound gains the
// margin. With no plates there is no extra room.
float VerticalScroller::extra() const {
  if (plateCount_ == 0) return 0;
  return float(plateCount_) * plateHeight_ > getContentSize().height ? margin_ : -margin_;
}

// Wheel buttons return false, so the wheel never claims the touch. Only button 0 is tracked, and
// only one touch at a time. Stopping the layers' actions ends any glide in progress, and update is
// unscheduled so no bounce starts during the drag.
bool VerticalScroller::touchBegan(CCTouch* touch, CCEvent*) {
  if (touch->getButton() == 3) {
    moveLayers(-kWheelStep, true);
    return false;
  }
  if (touch->getButton() == 4) {
    moveLayers(kWheelStep, true);
    return false;
  }
  if (touch->getButton() != 0 || activeTouch_ || inputDisabled_ || layers_.empty()) return false;
  activeTouch_ = touch;
  start_ = touch->getScreenLocation();
  touchPoint_ = convertTouchToLocalSpace(touch);
  // Without clipping, every touch counts as inside. With clipping, a touch that starts outside the
  // view never drags.
  startedInside_ = !clipping_ || view_.containsPoint(touchPoint_);
  for (const ScrollerLayer& layer : layers_) layer.node->stopAllActions();
  scheduleInterval(&VerticalScroller::sampleVelocity, kSampleInterval);
  unschedule(&VerticalScroller::update);
  lastSampled_ = layers_[0].node->getPosition();
  start_ = corrected(touch);
  previous_ = start_;
  samples_.fill(0);
  sampleIndex_ = 0;
  dragState_ = 0;
  if (thumb_ && thumb_->isVisible()) {
    const CCSize& size = thumb_->getContentSize();
    const CCPoint& at = thumb_->getPosition();
    // Turned 90 degrees, the thumb's width and height swap and its box extends down from its
    // position. For a 20 by 60 thumb at y 300, the box spans y 280 to 300 and x from thumbX_ to
    // thumbX_ + 60.
    const CCRect box = thumb_->getRotation() == 90 ? CCRect(thumbX_, at.y - size.width, size.height, size.width)
                                                   : CCRect(thumbX_, at.y, size.width, size.height);
    if (box.containsPoint(touchPoint_)) thumbDrag_ = true;
  }
  return true;
}

// The cancel is sent only while the flag is set, and touchCancelled ignores cancels while it is
// set, so the scroller does not end its own drag. The touch is added to this handler's claimed set
// only if it is absent, so it is never claimed twice.
void VerticalScroller::cancelTouchForOthers(CCTouch* touch) {
  CCTouchDispatcher* dispatcher = CCDirector::shared()->getTouchDispatcher();
  if (cancellingForOthers_) {
    CCSet* set = new CCSet;
    set->addObject(touch);
    dispatcher->touchesCancelled(set, nullptr);
    set->release();
  }
  if (CCTouchHandler* handler = dispatcher->findHandler(this)) {
    auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(handler);
    if (targeted && !targeted->getClaimedTouches()->containsObject(touch)) targeted->getClaimedTouches()->addObject(touch);
  }
}

void VerticalScroller::touchMoved(CCTouch* touch, CCEvent*) {
  if (touch != activeTouch_ || inputDisabled_ || !startedInside_) return;
  current_ = corrected(touch);
  // Dragging starts only after the corrected y has moved past the threshold. From a start of 300,
  // a point at 275 is 25 away, which is past 20. Until then, the buttons underneath keep the
  // press.
  if (dragState_ == 0 && std::fabs(start_.y - current_.y) > dragThreshold_) {
    dragState_ = 1;
    cancellingForOthers_ = true;
    cancelTouchForOthers(touch);
    cancellingForOthers_ = false;
  }
  if (dragState_ == 1) {
    // Moves are unclamped here. The bounds are enforced only after release, by update and
    // bounceTo.
    moveLayers(previous_.y - current_.y, false);
    previous_ = current_;
  }
  if (thumbDrag_ && thumb_) {
    const CCPoint p = convertTouchToLocalSpace(touch);
    if (p.x != thumb_->getPositionX() || p.y != thumb_->getPositionY()) {
      const float h = viewHeight();
      // Example of a thumb drag with a view height h of 400, thumbMinY_ of 40, a margin of 0 and a
      // range of 1000. The span is 1160. A touch at y 200 puts the thumb at 220 and the first
      // layer at 180 * 1160 / 400 = 522. Only the first layer follows the thumb.
      const float y = std::max(thumbMinY_, std::min(h, p.y + thumbMinY_ / 2));
      thumb_->setPositionY(y);
      const float span = std::fabs(2 * margin_ + maximum_ - minimum_) * 1.16f;
      if (span > 0 && h > 0) layers_[0].node->setPositionY((h - y) / (h / span) - margin_);
    }
  }
}

// Each layer moves by (10 / duration) * factor * dy. With 0.5 s and a dy of 12, that is 240 *
// factor. Every layer's sequence calls onScrollFinished, so it runs once per layer. update is
// scheduled so the bounds are checked on every frame of the glide.
void VerticalScroller::glideAll(float duration, float dy) {
  for (const ScrollerLayer& layer : layers_) {
    CCAction* glide = CCSequence::create(
        CCEaseSineOut::create(CCMoveBy::create(duration, CCPoint(0, (10 / duration) * layer.factor * dy))),
        CCCallFunc::create(this, &VerticalScroller::onScrollFinished), nullptr);
    glide->setTag(kGlideTag);
    layer.node->runAction(glide, true);
  }
  schedule(&VerticalScroller::update);
}

void VerticalScroller::touchEnded(CCTouch* touch, CCEvent*) {
  if (touch != activeTouch_ || inputDisabled_) return;
  activeTouch_ = nullptr;
  end_ = corrected(touch);
  // The six samples are summed and divided by six, giving the average per-sample movement as the
  // fling's dy. Sampling continues until onScrollFinished or bounceTo stops it.
  float sum = 0;
  for (int32_t sample : samples_) sum += float(sample);
  glideDuration_ = 0.5f;
  glideAll(glideDuration_, sum / 6);
  thumbDrag_ = false;
}

void VerticalScroller::touchCancelled(CCTouch* touch, CCEvent* event) {
  // Skips the cancel the scroller sends itself in cancelTouchForOthers. Any other cancel of the
  // active touch ends it like a release.
  if (cancellingForOthers_) return;
  if (touch == activeTouch_) touchEnded(touch, event);
  thumbDrag_ = false;
}

void VerticalScroller::sampleVelocity(float) {
  if (layers_.empty()) return;
  const CCPoint& at = layers_[0].node->getPosition();
  // The position is divided by the layer's factor, so samples are in the shared offset. Each
  // difference is truncated to an integer and written into a ring of six slots.
  const float y = at.y / layers_[0].factor;
  samples_[sampleIndex_ % samples_.size()] = int32_t(y - lastSampled_.y);
  ++sampleIndex_;
  lastSampled_ = CCPoint(at.x, y);
}

void VerticalScroller::moveLayers(float dy, bool clamp) {
  // The upper bound is computed once for all layers. Each layer's bounds are the shared bounds
  // times its factor.
  const float top = maximum_ + extra();
  for (const ScrollerLayer& layer : layers_) {
    float y = layer.node->getPositionY() + layer.factor * dy;
    if (clamp) y = std::min(std::max(y, (minimum_ - margin_) * layer.factor), top * layer.factor);
    layer.node->setPositionY(y);
  }
}

// The same dy / 6 scaling as a fling. A normal dy of 60 glides (10 / 0.5) * 10 = 200 * factor. A
// fast one of 60 glides (10 / 0.05) * 10 = 2000 * factor, with the scroller hidden until the glide
// ends.
void VerticalScroller::scrollBy(float dy, bool fast) {
  glideDuration_ = 0.5f;
  if (fast) {
    setVisible(false);
    glideDuration_ = 0.05f;
  }
  glideAll(glideDuration_, dy / 6);
}

void VerticalScroller::onScrollFinished() {
  setVisible(true);
  unschedule(&VerticalScroller::sampleVelocity);
  unschedule(&VerticalScroller::update);
}

void VerticalScroller::bounceTo(float end) {
  setVisible(true);
  unschedule(&VerticalScroller::sampleVelocity);
  unschedule(&VerticalScroller::update);
  float sum = 0;
  for (int32_t sample : samples_) sum += float(sample);
  const float duration = glideDuration_, average = sum / 6;
  for (const ScrollerLayer& layer : layers_) {
    layer.node->stopAllActions();
    layer.node->runAction(
        CCSequence::create(CCEaseSineOut::create(CCMoveBy::create(0.125f * duration, CCPoint(0, 1.25f * duration * average))),
                           CCEaseSineIn::create(CCMoveTo::create(
                               0.125f * duration, CCPoint(layer.node->getPositionX(), end * layer.factor))),
                           nullptr),
        true);
  }
}

void VerticalScroller::update(float) {
  if (layers_.empty()) return;
  // Only the first layer is checked, and its bound crossing moves every layer. Once bounceTo
  // unschedules update, it is not called again until the next glide.
  const float y = layers_[0].node->getPositionY(), factor = layers_[0].factor;
  if (y < (minimum_ - margin_) * factor)
    bounceTo(minimum_ - margin_);
  else if (y > (maximum_ + extra()) * factor)
    bounceTo(maximum_ + extra());
}

// The box runs from the scroller's position to the position plus its scaled content size,
// converted to window space through the parent. Without clipping it returns false and the box is
// untouched.
bool VerticalScroller::treeScissor(int32_t box[4]) {
  if (!clipping_) return false;
  const CCPoint& at = getPosition();
  const CCSize& size = getContentSize();
  CCNode* parent = getParent();
  CCPoint low = at, high(at.x + getScaleX() * size.width, at.y + getScaleY() * size.height);
  if (parent) {
    low = parent->convertToWorldSpace(low);
    high = parent->convertToWorldSpace(high);
  }
  box[0] = int32_t(low.x);
  box[1] = int32_t(low.y);
  box[2] = int32_t(high.x - low.x);
  box[3] = int32_t(high.y - low.y);
  return true;
}

void VerticalScroller::renderTree() {
  int32_t box[4];
  // Without clipping, the tree renders unscissored and updateIndicator is not called from here.
  if (!treeScissor(box)) return CCNode::renderTree();
  QkGLEnable(qkgl::GL_SCISSOR_TEST);
  QkGLScissor(box[0], box[1], box[2], box[3]);
  CCNode::renderTree();
  QkGLDisable(qkgl::GL_SCISSOR_TEST);
  updateIndicator();
}

// The indicator is left alone while the thumb is being dragged, so the drag controls it. With a
// view height of 400, a range of 1000 and a first layer at 500, the thumb goes to 400 - 0.4 * 500
// = 200. The result is then clamped to thumbMinY_ through 400.
void VerticalScroller::updateIndicator() {
  if (!thumb_ || thumbDrag_ || layers_.empty()) return;
  const float range = std::fabs(maximum_ - minimum_);
  const float h = viewHeight();
  // A zero range has no position: the thumb rests at the top.
  const float t = range > 0 ? h - (h / range) * layers_[0].node->getPositionY() : h;
  thumb_->setPositionY(std::max(thumbMinY_, std::min(h, t)));
}

void VerticalScroller::setViewSize(float width, float height) {
  // Turning clipping off keeps the last content size, which viewHeight then no longer reads.
  if (width != 0 || height != 0) {
    clipping_ = true;
    view_ = CCRect(0, 0, width, height);
    setContentSize(CCSize(width, height));
  } else {
    clipping_ = false;
  }
  updateIndicator();
}

void VerticalScroller::setupIndicators(const std::string& thumbFrame, const std::string& trackFrame, float x) {
  thumb_ = screenFrameSprite(thumbFrame);
  track_ = screenFrameSprite(trackFrame);
  // Both frames are needed. If either is missing, both pointers are cleared, so every other
  // indicator method sees no thumb and returns early.
  if (!thumb_ || !track_) {
    thumb_ = track_ = nullptr;
    return;
  }
  thumb_->setAnchorPoint(CCPoint(0, 0));
  // The thumb's height is its lowest allowed y. The track is centred on the content height at
  // scale 0.45, and the thumb draws at z 1000, above the layers.
  thumbMinY_ = thumb_->getContentSize().height;
  thumbX_ = getScale() * x;
  thumb_->setPosition(CCPoint(thumbX_, thumb_->getPositionY()));
  addChildZ(thumb_, 1000);
  track_->setAnchorPoint(CCPoint(0.5f, 0.5f));
  track_->setScale(0.45f);
  track_->setPosition(CCPoint(thumb_->getContentSize().width / 2 + thumbX_, getContentSize().height / 2));
  addChildZ(track_, 1);
  thumb_->setVisible(true);
  track_->setVisible(true);
  updateIndicator();
}

// Rotated, the thumb's width becomes its vertical extent, so it becomes the lowest y, and the
// track's x is recentred on the thumb's height. This only has an effect after a successful
// setupIndicators.
void VerticalScroller::rotateIndicators() {
  if (!thumb_) return;
  thumb_->setRotation(90);
  track_->setRotation(90);
  thumbMinY_ = thumb_->getContentSize().width;
  track_->setPositionX(thumb_->getContentSize().height / 2 + thumbX_);
}

void VerticalScroller::setIndicatorsVisible(bool visible) {
  if (!thumb_) return;
  thumb_->setVisible(visible);
  track_->setVisible(visible);
}

// Only the touch and keypad registration change. inputDisabled_ is not touched.
void VerticalScroller::setInputEnabled(bool enabled) {
  setTouchEnabled(enabled);
  setKeypadEnabled(enabled);
}
