// Stand-in of the quit confirmation dialog until the screens are built:
// it is a layer that records its opening, and cancelling hands the owner
// its controls back as the dialog does.
#pragma once

#include "module/framework/nodes/cc_layer.h"

class PauseLayer;

class DialogEndGame : public scene2d::CCLayer {
 public:
  // Confirming ends the game with the quit flag, else leaves the run.
  explicit DialogEndGame(PauseLayer* owner, bool quit = false);

  void open() { opened = true; }
  // Cancel: the owner's dialog is no longer open and its controls are on
  // again; the dialog goes.
  void close();

  PauseLayer* owner() const { return owner_; }
  bool isQuit() const { return quit_; }

  // ---- stand-in only ----
  bool opened = false;

 private:
  PauseLayer* owner_;
  bool quit_;
};
