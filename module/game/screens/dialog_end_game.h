// The quit question of the main menu and of a paused run: OK ends the game
// (quit flag) or leaves the run for the track selection; cancel returns to
// the owner, with the main menu's keyboard highlight or the pause layer's
// buttons back on.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialog_highlight.h"

class MainScene;
class PauseLayer;

class DialogEndGame : public scene2d::CCLayer {
 public:
  // The pause layer's Back question ("msg_pause_quit"): OK leaves the run.
  explicit DialogEndGame(PauseLayer* owner);
  // `quit`: the question is quitting the game ("msg_quit"), else
  // "msg_pause_quit".
  DialogEndGame(PauseLayer* owner, bool quit);
  DialogEndGame(MainScene* owner, bool quit);

  // Builds the content; the owner calls it after adding the dialog.
  void open();
  // Cancel: also the back key.
  void close(scene2d::CCObject* sender);
  void onOkButton(scene2d::CCObject* sender);

  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  // Read by tests.
  scene2d::CCMenuItem* highlighted() const { return highlight_.current(); }
  bool isQuit() const { return quit_; }

 private:
  void buildLayout();

  // Exactly one owner is set; neither is retained: the dialog is its child.
  PauseLayer* pauseOwner_ = nullptr;
  MainScene* mainOwner_ = nullptr;
  bool quit_ = false;
  DialogHighlight highlight_;
};
