#include "module/framework/nodes/cc_node.h"

#include "module/framework/actions/cc_action_manager.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/director/cc_scheduler.h"
#include "module/framework/gl/cc_gl_matrix.h"

namespace scene2d {

CCNode::CCNode() {
  CCDirector* director = CCDirector::shared();
  scheduler_ = director->getScheduler();
  scheduler_->retain();
  actionManager_ = director->getActionManager();
  actionManager_->retain();
}

CCNode::~CCNode() {
  actionManager_->release();
  scheduler_->release();
}

void CCNode::setPosition(const CCPoint& position) { position_ = position; }

const CCPoint& CCNode::getPosition() const { return position_; }

void CCNode::setContentSize(const CCSize& size) { contentSize_ = size; }

const CCSize& CCNode::getContentSize() const { return contentSize_; }

void CCNode::setVisible(bool visible) { visible_ = visible; }

bool CCNode::isVisible() const { return visible_; }

bool CCNode::isRunning() const { return running_; }

void CCNode::onEnterScene() {
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
  running_ = true;
}

void CCNode::onEnterSceneDone() {}

void CCNode::onExitScene() {
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
  running_ = false;
}

void CCNode::onExitSceneStart() {}

void CCNode::cleanup() {
  actionManager_->removeAllActionsFromTarget(this);
  scheduler_->unscheduleAllForTarget(this);
}

void CCNode::draw() {}

void CCNode::renderTree() {
  if (!visible_) return;
  ccGLPushMatrix();
  draw();
  ccGLPopMatrix();
}

CCActionManager* CCNode::getActionManager() const { return actionManager_; }

CCScheduler* CCNode::getScheduler() const { return scheduler_; }

}  // namespace scene2d
