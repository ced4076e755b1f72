#include "module/framework/director/cc_director.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_class_name_hash.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/input/cc_accelerometer.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/scheduler/cc_scheduler.h"

// The director's services: what it owns for the whole framework (the
// scheduler, the action manager, the dispatchers, the accelerometer), its
// timing and the GL defaults. The frame, the scenes, the view and the purge
// are defined above the node tree they work on (frame/cc_director_frame.cpp).

namespace scene2d {
namespace {

// The plain name of a class from its Itanium-mangled run-time name: the
// last component of a nested name ("N7scene2d10CCDirectorE"), or the name.
void plainClassName(const char* mangled, char* out, size_t size) {
  const char* p = mangled;
  const char* last = nullptr;
  size_t lastLength = 0;
  if (*p == 'N') ++p;
  while (*p >= '0' && *p <= '9') {
    size_t length = 0;
    while (*p >= '0' && *p <= '9') length = length * 10 + size_t(*p++ - '0');
    for (size_t i = 0; i < length; ++i)
      if (!p[i]) return void(out[0] = '\0');
    last = p;
    lastLength = length;
    p += length;
  }
  const size_t n = last ? std::min(lastLength, size - 1) : 0;
  for (size_t i = 0; i < n; ++i) out[i] = last[i];
  out[n] = '\0';
}

}  // namespace

bool CCDirector::init() {
  purgeRequested_ = false;
  view_ = nullptr;
  animationInterval_ = 1.0 / 60;
  displayStats_ = false;
  accumulatedDelta_ = 0.0f;
  frameRate_ = 0.0f;
  totalFrames_ = 0;
  framesSinceStats_ = 0;
  secondsPerFrame_ = 0.0f;
  runningScene_ = nextScene_ = nullptr;
  sendCleanupToScene_ = false;
  projection_ = kCCDirectorProjection3D;
  winSize_ = CCSize();
  contentScaleFactor_ = 1.0f;
  projectionDelegate_ = nullptr;
  depthTest_ = true;
  scenes_ = new CCArray(1);
  lastUpdate_ = {};
  std::fill(std::begin(statsText_), std::end(statsText_), '\0');

  scheduler_ = new CCScheduler;
  actionManager_ = new CCActionManager;
  scheduler_->scheduleUpdateForTarget(actionManager_, kCCPrioritySystem, false);
  touchDispatcher_ = new CCTouchDispatcher;
  touchDispatcher_->enable();
  keypadDispatcher_ = new CCKeypadDispatcher;
  accelerometer_ = new CCAccelerometer;
  CCAutoreleaseStack::shared()->push();
  return true;
}

// ---- slots 9-18 ----

CCScheduler* CCDirector::getScheduler() const { return scheduler_; }

void CCDirector::setScheduler(CCScheduler* scheduler) {
  if (scheduler == scheduler_) return;
  if (scheduler) scheduler->retain();
  if (scheduler_) scheduler_->release();
  scheduler_ = scheduler;
}

CCActionManager* CCDirector::getActionManager() const { return actionManager_; }

void CCDirector::setActionManager(CCActionManager* manager) {
  if (manager == actionManager_) return;
  if (manager) manager->retain();
  if (actionManager_) actionManager_->release();
  actionManager_ = manager;
}

CCTouchDispatcher* CCDirector::getTouchDispatcher() const { return touchDispatcher_; }

void CCDirector::setTouchDispatcher(CCTouchDispatcher* dispatcher) {
  if (dispatcher == touchDispatcher_) return;
  if (dispatcher) dispatcher->retain();
  if (touchDispatcher_) touchDispatcher_->release();
  touchDispatcher_ = dispatcher;
}

CCKeypadDispatcher* CCDirector::getKeypadDispatcher() const { return keypadDispatcher_; }

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* dispatcher) {
  if (dispatcher) dispatcher->retain();
  if (keypadDispatcher_) keypadDispatcher_->release();
  keypadDispatcher_ = dispatcher;
}

CCAccelerometer* CCDirector::getAccelerometer() const { return accelerometer_; }

void CCDirector::setAccelerometer(CCAccelerometer* accelerometer) {
  if (accelerometer == accelerometer_) return;
  delete accelerometer_;
  accelerometer_ = accelerometer;
}

uint32_t CCDirector::classTypeHash() const {
  static const uint32_t hash = [this] {
    char name[64];
    plainClassName(typeid(*this).name(), name, sizeof name);
    return ccClassNameHash(name);
  }();
  return hash;
}

void CCDirector::end() { purgeRequested_ = true; }


// ---- timing ----

void CCDirector::computeFrameDelta() {
  qkcrt::timeval now;
  qkcrt::gettimeofday(&now, nullptr);
  const float delta = float(now.tv_sec - lastUpdate_.tv_sec) + float(now.tv_usec - lastUpdate_.tv_usec) / 1000000.0f;
  deltaTime_ = std::max(0.0f, delta);
  lastUpdate_ = now;
}

// ---- sizes and GL defaults ----

CCSize CCDirector::getWinSizeInPixels() const {
  return CCSize(winSize_.width * contentScaleFactor_, winSize_.height * contentScaleFactor_);
}

void CCDirector::setDepthTest(bool on) {
  depthTest_ = on;
  if (on) {
    qkgl::glClearDepthf(1.0f);
    qkgl::glEnable(qkgl::GL_DEPTH_TEST);
    qkgl::glDepthFunc(qkgl::GL_LEQUAL);
  } else {
    qkgl::glDisable(qkgl::GL_DEPTH_TEST);
  }
}

void CCDirector::setGLDefaults() {
  ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The depth test the application chose holds through a change of the
  // view's size (on until it chooses): the game turns it off at launch,
  // and every later change of resolution comes back here.
  setDepthTest(depthTest_);
  setProjection(projection_);
  qkgl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace scene2d
