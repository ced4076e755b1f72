#include "module/game/screens/tricks_window.h"

#include "module/game/screens/info_plate.h"

TricksWindow::TricksWindow(const std::string&, const std::vector<std::string>* names, bool selection, Scene* run)
    : trickNames(names), fromSelection(selection), pausedRun(run) {}

TricksWindow::~TricksWindow() {
  if (infoPlate_) infoPlate_->release();
}

bool TricksWindow::init() {
  if (!CCLayer::init()) return false;
  infoPlate_ = new InfoPlate;
  infoPlate_->init();
  addChildZ(infoPlate_, 3);
  return true;
}
