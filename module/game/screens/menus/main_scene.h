// The hub screen: the logo and five buttons (play, profiles, options,
// shop, exit) over the menu music; exit and Esc ask before the game ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"

namespace scene2d {
class CCMenu;
class CCMenuItem;
class CCScene;
class CCSpriteBatchNode;
}  // namespace scene2d

class MainScene : public scene2d::CCLayer, public ModalDialogCallback, public DialogEndGameOwner {
 public:
  // The first argument has no effect; `purgeTextures` drops the unused
  // textures once, 0.5 s later. Starts "menu.mp3" unless music plays.
  static scene2d::CCScene* createScene(int32_t unused, bool purgeTextures);

  // The pictures the screen's init loads, in its order: the backdrops and
  // the sheets' textures (each sheet's own name with ".png"), so that they
  // can be decoded ahead of the frame that builds the screen.
  static std::vector<std::string> pictures();

  bool init() override;
  void buildMenu();

  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void keyBackClicked() override;
  void keyMenuClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  void setControlsEnabled(bool enabled) override;
  void onDialogClosed(bool result) override;
  // The quit question was cancelled: the buttons, their animations and the
  // keyboard's highlight come back.
  void onQuestionCancelled() override;

  // Selects the keyboard's button again (after the quit dialog).
  void reselectButton();

 private:
  friend struct MainSceneTestAccess;

  void onPlay(scene2d::CCObject* sender);
  void onProfiles(scene2d::CCObject* sender);
  void onOptions(scene2d::CCObject* sender);
  void onShop(scene2d::CCObject* sender);
  void onExit(scene2d::CCObject* sender);
  void purgeTextures(float);
  void moveSelection(int step);
  std::string sheet(const char* base, const char* extension) const;
  void dropMenuFrames() const;

  float width_ = 0, height_ = 0;
  std::string suffix_;
  float graphicsScale_ = 1;
  scene2d::CCLayer* content_ = nullptr;
  scene2d::CCSpriteBatchNode* batch_ = nullptr;
  scene2d::CCMenu* menu_ = nullptr;
  std::vector<scene2d::CCMenuItem*> buttons_;
  scene2d::CCMenuItem* selected_ = nullptr;
  bool cheatTouches_ = false;
};
