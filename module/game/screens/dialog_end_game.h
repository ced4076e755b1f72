// The quit question of the main menu: OK ends the game, cancel returns to
// the menu with its keyboard highlight.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialog_highlight.h"

class MainScene;

class DialogEndGame : public scene2d::CCLayer {
 public:
  // `quit`: the question is quitting the game ("msg_quit"), else
  // "msg_pause_quit".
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

  MainScene* mainOwner_ = nullptr;  // not retained: the dialog is its child
  bool quit_ = false;
  DialogHighlight highlight_;
};
