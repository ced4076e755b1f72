// The quit question of the main menu and of a paused run: OK ends the game
// (quit flag) or leaves the run for the track selection; cancel returns to
// the owner, with the main menu's keyboard highlight or the pause layer's
// buttons back on.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_highlight.h"

// What the question asks of the screen that opens it (the main menu or the
// pause layer), which it never retains: the dialog is its child.
class DialogEndGameOwner {
 public:
  virtual ~DialogEndGameOwner() = default;

  // The dialog opens: the owner's buttons that would still answer taps
  // behind it go off.
  virtual void onQuestionOpened() {}
  // OK on the run's question: the owner leaves the run (the scene is
  // replaced; the dialog goes with it).
  virtual void onLeaveConfirmed() {}
  // Cancel: the owner takes its buttons and keys back.
  virtual void onQuestionCancelled() = 0;
};

class DialogEndGame : public scene2d::CCLayer {
 public:
  // `quit`: the question is quitting the game ("msg_quit"), else leaving
  // the run ("msg_pause_quit").
  DialogEndGame(DialogEndGameOwner* owner, bool quit);

  // Builds the content; the owner calls it after adding the dialog.
  void open();
  // Cancel: also the back key.
  void close(scene2d::CCObject* sender);
  void onOkButton(scene2d::CCObject* sender);

  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

 private:
  friend struct DialogEndGameTestAccess;

  void buildLayout();

  DialogEndGameOwner* owner_;
  bool quit_ = false;
  DialogHighlight highlight_;
};
