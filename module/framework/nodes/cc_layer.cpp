/*
 * Turns a layer's stored input switches into dispatcher registrations only while the layer runs.
 * Each setter stores its flag and acts at once only when isRunning; otherwise the scene hooks
 * register on entry and unregister on exit. Touch registration uses the script entry's mode,
 * priority and swallowing when an entry exists, and the layer's own mode and priority otherwise. A
 * change of mode or priority re-registers the layer by switching touch off and back on.
 */
#include "module/framework/nodes/cc_layer.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/input/cc_touch_script_handler_entry.h"
#include "module/framework/input/cc_accelerometer.h"

namespace scene2d {
namespace {

CCTouchDispatcher* touchDispatcher() { return CCDirector::shared()->getTouchDispatcher(); }
CCKeypadDispatcher* keypadDispatcher() { return CCDirector::shared()->getKeypadDispatcher(); }
CCAccelerometer* accelerometer() { return CCDirector::shared()->getAccelerometer(); }

// Releases one retained entry and nulls the slot, so a second call, such as the destructor after
// unregistering, does nothing.
template <class T>
void releaseEntry(T*& entry) {
  if (entry) entry->release();
  entry = nullptr;
}

}  // namespace

CCLayer::CCLayer() {
  // The layer is placed by its lower-left corner, while scaling and rotation still turn about its
  // centre.
  setIgnoreAnchorForPosition(true);
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() {
  releaseEntry(scriptTouchHandlerEntry_);
  releaseEntry(scriptKeypadHandlerEntry_);
  releaseEntry(scriptAccelerateHandlerEntry_);
}

CCLayer* CCLayer::create() {
  auto* layer = new CCLayer;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool CCLayer::init() {
  CCDirector* director = CCDirector::sharedIfAny();
  // Without a director there is no window size to take, so init fails and create deletes the
  // layer.
  if (!director) return false;
  setContentSize(director->getWinSize());
  // Both flags start false, so on a fresh layer these calls return at once; they only undo earlier
  // switches when init runs again.
  setTouchEnabled(false);
  setAccelerometerEnabled(false);
  return true;
}

void CCLayer::registerWithTouchDispatcher() {
  if (const CCTouchScriptHandlerEntry* entry = scriptTouchHandlerEntry_) {
    if (entry->isMultiTouches())
      touchDispatcher()->addStandardDelegate(this, entry->getPriority());
    else
      touchDispatcher()->addTargetedDelegate(this, entry->getPriority(), entry->isSwallowsTouches());
    // A script entry overrides the layer's own mode and priority completely.
    return;
  }
  // Mode 0 registers a standard handler at priority 0 and ignores touchPriority_; every other mode
  // value registers a targeted, swallowing handler.
  if (touchMode_ == kCCTouchesAllAtOnce)
    touchDispatcher()->addStandardDelegate(this, 0);
  else
    touchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
}

void CCLayer::registerScriptTouchHandler(int32_t handler, bool multiTouch, int32_t priority, bool swallows) {
  // Any earlier entry is dropped first, so at most one entry is retained.
  unregisterScriptTouchHandler();
  scriptTouchHandlerEntry_ = CCTouchScriptHandlerEntry::create(handler, multiTouch, priority, swallows);
  scriptTouchHandlerEntry_->retain();
}

void CCLayer::unregisterScriptTouchHandler() { releaseEntry(scriptTouchHandlerEntry_); }

// ---- switches ----

bool CCLayer::isTouchEnabled() const { return touchEnabled_; }

void CCLayer::setTouchEnabled(bool enabled) {
  // An unchanged value returns early, so repeated calls never register the layer twice.
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  // Off the scene, only the flag is stored, and onEnterScene registers the layer later.
  if (!isRunning()) return;
  if (enabled)
    registerWithTouchDispatcher();
  else
    touchDispatcher()->removeDelegate(this);
}

void CCLayer::setTouchMode(int32_t mode) {
  if (mode == touchMode_) return;
  touchMode_ = mode;
  // Switching off and back on removes the old handler and registers one with the new mode; on a
  // stopped layer both calls only rewrite the flag.
  if (touchEnabled_) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

int32_t CCLayer::getTouchMode() const { return touchMode_; }

void CCLayer::setTouchPriority(int32_t priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  if (touchEnabled_) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

int32_t CCLayer::getTouchPriority() const { return touchPriority_; }

bool CCLayer::isAccelerometerEnabled() const { return accelerometerEnabled_; }

void CCLayer::setAccelerometerEnabled(bool enabled) {
  if (enabled == accelerometerEnabled_) return;
  accelerometerEnabled_ = enabled;
  // The accelerometer holds one delegate, so enabling replaces whichever delegate was there, and
  // disabling clears the slot.
  if (isRunning()) accelerometer()->setDelegate(enabled ? this : nullptr);
}

void CCLayer::setAccelerometerInterval(double) {}

bool CCLayer::isKeypadEnabled() const { return keypadEnabled_; }

void CCLayer::setKeypadEnabled(bool enabled) {
  if (enabled == keypadEnabled_) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  if (enabled)
    keypadDispatcher()->addDelegate(this);
  else
    keypadDispatcher()->removeDelegate(this);
}

// ---- life in the scene ----

void CCLayer::onEnterScene() {
  // The layer registers before its children enter.
  if (touchEnabled_) registerWithTouchDispatcher();
  CCNode::onEnterScene();
  // The accelerometer and keypad registrations come after the children have entered, so this layer
  // replaces any child in the single accelerometer slot.
  if (accelerometerEnabled_) accelerometer()->setDelegate(this);
  if (keypadEnabled_) keypadDispatcher()->addDelegate(this);
}

void CCLayer::onEnterSceneDone() {
  // Set again once entry completes, before the children's own completion runs.
  if (accelerometerEnabled_) accelerometer()->setDelegate(this);
  CCNode::onEnterSceneDone();
}

void CCLayer::onExitScene() {
  // Each removal is skipped for a switch that is off, since nothing was registered for it; all of
  // them happen before the children exit.
  if (touchEnabled_) touchDispatcher()->removeDelegate(this);
  if (accelerometerEnabled_) accelerometer()->setDelegate(nullptr);
  if (keypadEnabled_) keypadDispatcher()->removeDelegate(this);
  CCNode::onExitScene();
}

// ---- input ----

bool CCLayer::touchBegan(CCTouch*, CCEvent*) { return true; }

void CCLayer::didAccelerate(const CCAcceleration&) {}

}  // namespace scene2d
