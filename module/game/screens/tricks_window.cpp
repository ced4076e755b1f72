/*
 * Builds the tricks window as a layer holding an info plate at z-order 3, and wraps a new,
 * initialised window in a fresh scene. The constructor stores the trick list, the selection flag
 * and the paused run, and drops the text.
 */
#include "module/game/screens/tricks_window.h"

#include "module/framework/nodes/cc_scene.h"
#include "module/game/screens/info_plate.h"

TricksWindow::TricksWindow(const std::string&, const std::vector<std::string>* names, bool selection, Scene* run)
    : trickNames(names), fromSelection(selection), pausedRun(run) {}

TricksWindow::~TricksWindow() = default;

bool TricksWindow::init() {
  if (!CCLayer::init()) return false;
  // The plate's init hands it to the autorelease pool; the window keeps it
  // as a child.
  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 3);
  infoPlate_->init();
  return true;
}

scene2d::CCScene* TricksWindow::createScene(const std::string& text, const std::vector<std::string>* trickNames,
                                            bool fromSelection, Scene* pausedRun) {
  scene2d::CCScene* scene = scene2d::CCScene::create();
  // new gives the window its first reference, and autorelease hands that reference to the pool.
  // The scene's child list is then what keeps the window alive once the pool drains.
  auto* window = new TricksWindow(text, trickNames, fromSelection, pausedRun);
  window->init();
  window->autorelease();
  scene->addChild(window);
  return scene;
}
