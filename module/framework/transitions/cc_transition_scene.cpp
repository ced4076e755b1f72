/*
 * Holds the incoming and outgoing scenes, each retained, and hands the screen from one to the
 * other. initWithDuration picks both scenes, stops touch dispatch and sets the draw order.
 * Entering and exiting are passed on to the held scenes. finish puts both scenes back to plain and
 * schedules setNewScene. On the next scheduler pass setNewScene unschedules itself, has the
 * director run the incoming scene and turns touches back on.
 */
#include "module/framework/transitions/cc_transition_scene.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/nodes/cc_camera.h"

namespace scene2d {
namespace {

// Undoes any position, scale, rotation or camera change a transition made, so the scene shows
// normally once it runs on its own.
void resetScene(CCScene* scene, bool visible) {
  if (!scene) return;
  scene->setVisible(visible);
  scene->setPosition(CCPointZero);
  scene->setScale(1.0f);
  scene->setRotation(0.0f);
  scene->getCamera()->restore();
}

}  // namespace

CCTransitionScene::~CCTransitionScene() {
  if (inScene_) inScene_->release();
  if (outScene_) outScene_->release();
}

bool CCTransitionScene::initWithDuration(float seconds, CCScene* scene) {
  if (!scene || !CCScene::init()) return false;
  duration_ = seconds;
  scene->retain();
  // Retaining before releasing keeps a repeated init with the same scene from dropping it to zero
  // references.
  if (inScene_) inScene_->release();
  inScene_ = scene;
  CCDirector* director = CCDirector::shared();
  // While another transition runs, this one starts once that one has
  // handed over to its own scene, which is then the one going out.
  CCScene* outgoing = director->getRunningScene();
  // When a transition is running, its incoming scene goes out instead: in the test, a second fade
  // started during a fade to B gets B as its outgoing scene.
  if (const auto* running = dynamic_cast<CCTransitionScene*>(outgoing)) outgoing = running->getInScene();
  // With nothing running, an empty scene is made to go out; the test finds it has no children and
  // the screen's size.
  if (!outgoing) outgoing = CCScene::create();
  outgoing->retain();
  if (outScene_) outScene_->release();
  outScene_ = outgoing;
  director->getTouchDispatcher()->setDispatchEvents(false);
  sceneOrder();
  return true;
}

void CCTransitionScene::sceneOrder() { isInSceneOnTop_ = true; }

void CCTransitionScene::draw() {
  CCScene* below = isInSceneOnTop_ ? outScene_ : inScene_;
  CCScene* above = isInSceneOnTop_ ? inScene_ : outScene_;
  if (below) below->renderTree();
  if (above) above->renderTree();
}

void CCTransitionScene::onEnterScene() {
  CCScene::onEnterScene();
  if (inScene_) inScene_->onEnterScene();
}

void CCTransitionScene::onExitScene() {
  CCScene::onExitScene();
  if (outScene_) outScene_->onExitScene();
  if (inScene_) inScene_->onEnterSceneDone();
}

void CCTransitionScene::cleanup() {
  CCScene::cleanup();
  if (isSendCleanupToScene_ && outScene_) outScene_->cleanup();
}

void CCTransitionScene::finish() {
  resetScene(inScene_, true);
  resetScene(outScene_, false);
  // An interval of zero runs setNewScene on the next scheduler pass, not from inside the action
  // that called finish.
  scheduleInterval(&CCTransitionScene::setNewScene, 0.0f);
}

void CCTransitionScene::setNewScene(float) {
  unschedule(&CCTransitionScene::setNewScene);
  if (!inScene_) return;  // never initialised: nothing to switch to
  CCDirector* director = CCDirector::shared();
  // Read before replaceScene, so that cleanup, which tests this flag, follows the director's
  // setting when the replacement cleans this node up.
  isSendCleanupToScene_ = director->isSendCleanupToScene();
  director->replaceScene(inScene_);
  director->getTouchDispatcher()->setDispatchEvents(true);
  // finish hid the outgoing scene; it is made visible again for whenever it is shown next.
  outScene_->setVisible(true);
}

void CCTransitionScene::hideOutShowIn() {
  if (inScene_) inScene_->setVisible(true);
  if (outScene_) outScene_->setVisible(false);
}

}  // namespace scene2d
