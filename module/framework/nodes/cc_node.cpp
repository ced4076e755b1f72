/*
 * Implements the scene-graph node: its transform fields, its list of children, the enter, exit and
 * clean-up calls through a tree, and the forwarding of actions and timers to an action manager and
 * a scheduler. Every setter that changes the node-to-parent transform marks the cached
 * parent-to-local inverse as stale. The children array is made on the first add and sorted lazily:
 * adding and reordering only set a flag and hand out arrival numbers, and sortChildren later
 * orders by z order, then arrival. The running_ flag links the parts: it decides whether a new
 * child is entered at once, whether a removed one is exited, and whether new actions and timers
 * start paused. The children array holds the references to the children, while the parent link is
 * a plain pointer.
 */
#include "module/framework/nodes/cc_node.h"

#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_script_engine.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/grid_base.h"

namespace scene2d {
namespace {

// Numbers children as they are added or reordered; never 0, which marks a
// child that has been drawn.
uint32_t g_arrivalCounter = 1;

// Holds `object` in `slot`: the new one is retained before the old one is
// released, so setting the same object again keeps it alive.
template <class T>
void hold(T*& slot, T* object) {
  if (object) object->retain();
  if (slot) slot->release();
  slot = object;
}

// The cast relies on addChildZTag, which only ever puts CCNode pointers into the array.
CCNode* childAt(const CCArray* children, uint32_t index) { return static_cast<CCNode*>(children->objectAtIndex(index)); }

// Calls `visit` on every child in array order, stopping at the first empty
// entry. The count is read again each time, so a child may leave its
// parent from inside the call.
template <class Visit>
void forEachChild(const CCArray* children, Visit visit) {
  if (!children) return;
  for (uint32_t i = 0; i < children->count(); ++i) {
    CCNode* child = childAt(children, i);
    if (!child) return;
    visit(child);
  }
}

}  // namespace

// The scheduler and action manager come from the director singleton, and each is retained so the
// node can release them in its destructor; setScheduler and setActionManager swap them later.
CCNode::CCNode() {
  CCDirector* director = CCDirector::shared();
  scheduler_ = director->getScheduler();
  scheduler_->retain();
  actionManager_ = director->getActionManager();
  actionManager_->retain();
  CCScriptEngine* engine = ccScriptEngineSlot()->engine;
  // The script kind is 0 when no engine is installed at construction time.
  scriptKind_ = engine ? engine->getScriptKind() : 0;
}

CCNode::~CCNode() {
  actionManager_->release();
  scheduler_->release();
  if (camera_) camera_->release();
  if (grid_) grid_->release();
  if (shaderProgram_) shaderProgram_->release();
  if (userObject_) userObject_->release();
  // Parent links are cleared before the array is released, so a child that someone else keeps
  // alive does not point back at this freed node.
  if (children_) {
    forEachChild(children_, [](CCNode* child) { child->setParent(nullptr); });
    children_->release();
  }
}

CCNode* CCNode::create() {
  auto* node = new CCNode;
  node->autorelease();
  return node;
}

void CCNode::update(float dt) {
  CCScriptEngine* engine = ccScriptEngineSlot()->engine;
  // Runs only when there is both an engine and a non-zero update handler; otherwise a frame's
  // update does nothing here.
  if (engine && updateScriptHandler_ != 0) engine->runScheduledHandler(updateScriptHandler_, dt);
}

// ---- properties ----

void CCNode::setZOrder(int32_t zOrder) {
  // With a parent, reorderChild stores the z order again and also gives the node a fresh arrival
  // number, so it sorts behind its new equals. Without a parent, only the value changes and the
  // arrival number stays as it was.
  storeZOrder(zOrder);
  if (parent_) parent_->reorderChild(this, zOrder);
}

void CCNode::storeZOrder(int32_t zOrder) { zOrder_ = zOrder; }

int32_t CCNode::getZOrder() const { return zOrder_; }

void CCNode::setDepthZ(float depthZ) { depthZ_ = depthZ; }

float CCNode::getDepthZ() const { return depthZ_; }

void CCNode::setScaleX(float scaleX) {
  scaleX_ = scaleX;
  markInverseStale();
}

float CCNode::getScaleX() const { return scaleX_; }

void CCNode::setScaleY(float scaleY) {
  scaleY_ = scaleY;
  markInverseStale();
}

float CCNode::getScaleY() const { return scaleY_; }

void CCNode::setScale(float scale) {
  scaleX_ = scaleY_ = scale;
  markInverseStale();
}

// Reports only the x scale, so after setScaleX(2) and setScaleY(3) it returns 2.
float CCNode::getScale() const { return scaleX_; }

void CCNode::setPosition(const CCPoint& position) {
  position_ = position;
  markInverseStale();
}

const CCPoint& CCNode::getPosition() const { return position_; }

void CCNode::setPositionX(float x) { setPosition(CCPoint(x, getPosition().y)); }

void CCNode::setPositionY(float y) { setPosition(CCPoint(getPosition().x, y)); }

void CCNode::setSkewX(float degrees) {
  skewX_ = degrees;
  markInverseStale();
}

float CCNode::getSkewX() const { return skewX_; }

void CCNode::setSkewY(float degrees) {
  skewY_ = degrees;
  markInverseStale();
}

float CCNode::getSkewY() const { return skewY_; }

void CCNode::updateAnchorInPoints() {
  // For example, size 40x20 with anchor (0.5, 0.5) gives (20, 10), the point the transform rotates
  // and scales about.
  anchorInPoints_ = CCPoint(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
  markInverseStale();
}

void CCNode::setAnchorPoint(const CCPoint& anchor) {
  // An unchanged anchor returns early, so the cached inverse is not marked stale for nothing;
  // setContentSize and setIgnoreAnchorForPosition follow the same rule.
  if (anchor.equals(anchorPoint_)) return;
  anchorPoint_ = anchor;
  updateAnchorInPoints();
}

const CCPoint& CCNode::getAnchorPoint() const { return anchorPoint_; }

const CCPoint& CCNode::getAnchorInPoints() const { return anchorInPoints_; }

void CCNode::setContentSize(const CCSize& size) {
  if (size.equals(contentSize_)) return;
  contentSize_ = size;
  updateAnchorInPoints();
}

const CCSize& CCNode::getContentSize() const { return contentSize_; }

void CCNode::setVisible(bool visible) { visible_ = visible; }

bool CCNode::isVisible() const { return visible_; }

void CCNode::setRotation(float degrees) {
  rotationX_ = rotationY_ = degrees;
  markInverseStale();
}

float CCNode::getRotation() const { return rotationX_; }

void CCNode::setRotationX(float degrees) {
  rotationX_ = degrees;
  markInverseStale();
}

float CCNode::getRotationX() const { return rotationX_; }

void CCNode::setRotationY(float degrees) {
  rotationY_ = degrees;
  markInverseStale();
}

float CCNode::getRotationY() const { return rotationY_; }

void CCNode::setArrivalOrder(uint32_t order) { arrivalOrder_ = order; }

uint32_t CCNode::getArrivalOrder() const { return arrivalOrder_; }

void CCNode::setGLStateFlags(int32_t flags) { glStateFlags_ = flags; }

int32_t CCNode::getGLStateFlags() const { return glStateFlags_; }

void CCNode::setIgnoreAnchorForPosition(bool ignore) {
  if (ignore == ignoreAnchorForPosition_) return;
  ignoreAnchorForPosition_ = ignore;
  markInverseStale();
}

bool CCNode::isIgnoreAnchorForPosition() const { return ignoreAnchorForPosition_; }

// ---- children ----

void CCNode::addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) {
  if (!child) return;
  // The array starts with a capacity of 4 and stays in place after it is emptied, so getChildren
  // is null only before the first add.
  if (!children_) children_ = new CCArray(4);
  // The flag and the arrival number together place the child last among its z-order equals at the
  // next sortChildren, whatever its position in the array.
  childrenUnsorted_ = true;
  // The array takes the reference that keeps the child alive; the parent link set below adds none.
  children_->addObject(child);
  child->storeZOrder(zOrder);
  child->tag_ = tag;
  child->setParent(this);
  child->setArrivalOrder(g_arrivalCounter++);
  // Both enter calls run at once, so the new subtree gets its whole enter sequence; for a parent
  // that is not running, the child waits for the parent's own onEnterScene.
  if (running_) {
    child->onEnterScene();
    child->onEnterSceneDone();
  }
}

void CCNode::addChildZ(CCNode* child, int32_t zOrder) {
  if (child) addChildZTag(child, zOrder, child->tag_);
}

void CCNode::addChild(CCNode* child) {
  if (child) addChildZTag(child, child->zOrder_, child->tag_);
}

CCArray* CCNode::getChildren() const { return children_; }

uint32_t CCNode::getChildrenCount() const { return children_ ? children_->count() : 0; }

CCNode* CCNode::getChildByTag(int32_t tag) const {
  CCNode* found = nullptr;
  // The walk cannot stop early, so !found keeps the first match in array order; that is z order
  // only after a sort.
  forEachChild(children_, [&](CCNode* child) {
    if (!found && child->tag_ == tag) found = child;
  });
  return found;
}

void CCNode::setParent(CCNode* parent) { parent_ = parent; }

CCNode* CCNode::getParent() const { return parent_; }

void CCNode::removeFromParent() { removeFromParentCleanup(true); }

void CCNode::removeFromParentCleanup(bool cleanup) {
  if (parent_) parent_->removeChildCleanup(this, cleanup);
}

void CCNode::detachChild(CCNode* child, bool cleanup) {
  // Exits only a running child, with exitStart before exit to match a scene leaving; a child of a
  // stopped parent is already paused.
  if (running_) {
    child->onExitSceneStart();
    child->onExitScene();
  }
  // Clean-up runs while the parent link is still set, and before the caller takes the child out of
  // the array.
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
}

void CCNode::removeChildCleanup(CCNode* child, bool cleanup) {
  // The containsObject check makes a null child, a missing array or a stranger a no-op, with no
  // exit, no clean-up and no change to the parent link.
  if (!child || !children_ || !children_->containsObject(child)) return;
  // The array's reference keeps the child alive through its exit calls.
  detachChild(child, cleanup);
  children_->removeObject(child);
}

void CCNode::removeChild(CCNode* child) { removeChildCleanup(child, true); }

void CCNode::removeChildByTagCleanup(int32_t tag, bool cleanup) {
  if (CCNode* child = getChildByTag(tag)) removeChildCleanup(child, cleanup);
}

void CCNode::removeChildByTag(int32_t tag) { removeChildByTagCleanup(tag, true); }

void CCNode::removeAllChildren() { removeAllChildrenCleanup(true); }

void CCNode::removeAllChildrenCleanup(bool cleanup) {
  if (!children_) return;
  // The whole walk finishes before the array is emptied; removing entries inside the loop would
  // shift the indices under forEachChild.
  forEachChild(children_, [&](CCNode* child) { detachChild(child, cleanup); });
  children_->removeAllObjects();
}

void CCNode::reorderChild(CCNode* child, int32_t zOrder) {
  // Only an actual child is reordered; for any other node the z order and arrival number stay
  // untouched.
  if (!child || child->getParent() != this) return;  // not a child: nothing to reorder
  childrenUnsorted_ = true;
  // A fresh number is larger than every one handed out before, so the child sorts after all
  // existing siblings with the same z order.
  child->setArrivalOrder(g_arrivalCounter++);
  child->storeZOrder(zOrder);
}

void CCNode::sortChildren() {
  if (!childrenUnsorted_ || !children_) return;
  // A stable insertion sort by z order, then arrival: linear on the almost
  // sorted arrays a frame leaves behind.
  CCObject** items = children_->data()->items;
  const uint32_t count = children_->count();
  for (uint32_t i = 1; i < count; ++i) {
    auto* moving = static_cast<CCNode*>(items[i]);
    uint32_t j = i;
    for (; j > 0; --j) {
      const auto* before = static_cast<const CCNode*>(items[j - 1]);
      // The moving node goes ahead of `before` only when it is strictly smaller. For example, with
      // z orders [0, 0, -1], the -1 shifts past both zeros to index 0, while equal pairs never
      // swap. Because the comparison uses < rather than subtraction, INT32_MIN and INT32_MAX
      // compare correctly.
      const bool after = moving->zOrder_ < before->zOrder_ ||
                         (moving->zOrder_ == before->zOrder_ && moving->arrivalOrder_ < before->arrivalOrder_);
      if (!after) break;
      items[j] = items[j - 1];
    }
    items[j] = moving;
  }
  // The flag is cleared only after a completed sort, so repeated frames skip the work until the
  // next add or reorder.
  childrenUnsorted_ = false;
}

// ---- held objects and flags ----

GridBase* CCNode::getGrid() const { return grid_; }

void CCNode::setGrid(GridBase* grid) { hold(grid_, grid); }

int32_t CCNode::getTag() const { return tag_; }

void CCNode::setTag(int32_t tag) { tag_ = tag; }

void* CCNode::getUserData() const { return userData_; }

void CCNode::setUserData(void* data) { userData_ = data; }

CCObject* CCNode::getUserObject() const { return userObject_; }

void CCNode::setUserObject(CCObject* object) { hold(userObject_, object); }

CCGLProgram* CCNode::getShaderProgram() const { return shaderProgram_; }

void CCNode::setShaderProgram(CCGLProgram* program) { hold(shaderProgram_, program); }

CCCamera* CCNode::getCamera() {
  // The camera is made with new (not autoreleased) on first use, and the destructor releases it;
  // hasCamera tells whether it exists yet.
  if (!camera_) camera_ = new CCCamera;
  return camera_;
}

bool CCNode::isRunning() const { return running_; }

void CCNode::registerScriptHandler(int32_t handler) {
  // Any previous handler is removed from the engine before the new one is stored, so at most one
  // is registered.
  unregisterScriptHandler();
  scriptHandler_ = handler;
}

void CCNode::unregisterScriptHandler() {
  CCScriptEngine* engine = ccScriptEngineSlot()->engine;
  if (engine && scriptHandler_ != 0) engine->removeHandler(scriptHandler_);
  scriptHandler_ = 0;
}

// ---- lifecycle ----

void CCNode::onEnterScene() {
  // The whole subtree enters before the node's own timers and actions
  // resume: children see their parent as not yet running.
  forEachChild(children_, [](CCNode* child) { child->onEnterScene(); });
  // Resumes the node's timers and actions only after every child has entered, and running_ is set
  // last; a child entered here therefore sees its parent as not running.
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
  running_ = true;
}

void CCNode::onEnterSceneDone() {
  forEachChild(children_, [](CCNode* child) { child->onEnterSceneDone(); });
}

void CCNode::onExitScene() {
  // Pauses the node and clears running_ before its children exit, so each child sees its parent
  // already stopped.
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
  running_ = false;
  forEachChild(children_, [](CCNode* child) { child->onExitScene(); });
}

void CCNode::onExitSceneStart() {
  forEachChild(children_, [](CCNode* child) { child->onExitSceneStart(); });
}

void CCNode::cleanup() {
  // Removes the node's actions and timers for good, unlike the pause in onExitScene; the children
  // are cleaned up afterwards.
  actionManager_->removeAllActionsFromTarget(this);
  scheduler_->unscheduleAllForTarget(this);
  forEachChild(children_, [](CCNode* child) { child->cleanup(); });
}

// ---- action manager and scheduler ----

void CCNode::setActionManager(CCActionManager* manager) {
  // The same manager returns early, so its actions stay. A new manager does not receive the node's
  // old actions: they are removed from the old manager before the swap.
  if (manager == actionManager_) return;
  actionManager_->removeAllActionsFromTarget(this);
  hold(actionManager_, manager);
}

CCActionManager* CCNode::getActionManager() const { return actionManager_; }

void CCNode::setScheduler(CCScheduler* scheduler) {
  if (scheduler == scheduler_) return;
  // Same rule as setActionManager: the node's timers are dropped from the old scheduler, not moved
  // to the new one.
  scheduler_->unscheduleAllForTarget(this);
  hold(scheduler_, scheduler);
}

CCScheduler* CCNode::getScheduler() const { return scheduler_; }

CCAction* CCNode::runAction(CCAction* action, bool stopOthers) {
  if (stopOthers) actionManager_->removeAllActionsFromTarget(this);
  // The third argument starts the action paused when the node is not running; onEnterScene resumes
  // it later.
  actionManager_->addAction(action, this, !running_);
  return action;
}

void CCNode::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

void CCNode::stopAction(CCAction* action) { actionManager_->removeAction(action); }

void CCNode::stopActionByTag(int32_t tag) { actionManager_->removeActionByTag(tag, this); }

CCAction* CCNode::getActionByTag(int32_t tag) const {
  return actionManager_->getActionByTag(tag, const_cast<CCNode*>(this));
}

void CCNode::schedule(ccScheduleSelector selector) { scheduleInterval(selector, 0.0f); }

void CCNode::scheduleInterval(ccScheduleSelector selector, float seconds) {
  // An interval of 0 fires every frame; the timer repeats forever with no delay, and starts paused
  // for a node that is not running.
  scheduler_->scheduleSelector(selector, this, seconds, kCCRepeatForever, 0.0f, !running_);
}

void CCNode::unschedule(ccScheduleSelector selector) {
  // A null selector is ignored.
  if (selector) scheduler_->unscheduleSelector(selector, this);
}

// The action's target as the node it is: every target is one.
CCNode* CCAction::getTargetNode() const { return static_cast<CCNode*>(getTarget()); }

}  // namespace scene2d
