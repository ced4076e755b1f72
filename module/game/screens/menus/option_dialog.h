// The options screen: music and effects volume sliders with mute toggles,
// the language and resolution drop-downs, credits and back, and the coin
// plate. Volumes and mutes change live in the sound manager and reach the
// profile only on back, in one save; a language is stored at once; a
// resolution applies at once and is stored nowhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/widgets/drop_down.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
class CCScene;
class CCSprite;
}  // namespace scene2d
class InfoPlate;

class OptionDialog : public scene2d::CCLayer, public ModalDialogCallback, public DropDownOwner {
 public:
  static scene2d::CCScene* createScene();

  bool init() override;
  void onEnterSceneDone() override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  void setControlsEnabled(bool enabled) override;

  void onLanguageChosen(DropDown* dropDown, int32_t index) override;
  void onResolutionChosen(DropDown* dropDown, int32_t index) override;
  void onBack(scene2d::CCObject* sender);
  void onCredits(scene2d::CCObject* sender);
  void onMusicToggle(scene2d::CCObject* sender);
  void onSoundToggle(scene2d::CCObject* sender);

  // The window extension's modes at least 640 wide, in its order, and the
  // one of the current size (0 when none is).
  static std::vector<qvoDisplayMode> offeredModes();
  static int32_t currentModeIndex(const std::vector<qvoDisplayMode>& modes);

  // Read by the drop-downs.
  DropDown* languageDropDown() const override { return languageDropDown_; }
  DropDown* resolutionDropDown() const override { return resolutionDropDown_; }
  scene2d::CCMenuItem* creditsButton() const override { return creditsItem_; }

  // The sliders' tracks: their length and the rows' y (they start at
  // trackLeft_).
  float trackLength() const { return 784 / graphicsScale_; }
  float musicRowY() const { return height_ / 2 - 110 / graphicsScale_; }
  float soundRowY() const { return height_ / 2 - 300 / graphicsScale_; }
  // A knob's x at `percent` along its track.
  float knobX(float percent) const { return trackLeft_ + percent * 7.84f / graphicsScale_; }

 private:
  friend struct OptionDialogTestAccess;

  void refreshMusic(float dt);
  void refreshSound(float dt);
  void refreshSlider(float percent, bool muted, scene2d::CCSprite* middle, scene2d::CCSprite* begin,
                     scene2d::CCSprite* end, scene2d::CCSprite* knob) const;
  void setCaptions();
  void dragTo(float x);
  void stepKeyboardRow(float delta);

  scene2d::CCLayer* container_ = nullptr;
  scene2d::CCMenuItem* backItem_ = nullptr;
  scene2d::CCMenuItem* creditsItem_ = nullptr;
  scene2d::CCMenuItem* musicToggle_ = nullptr;
  scene2d::CCMenuItem* soundToggle_ = nullptr;
  InfoPlate* plate_ = nullptr;
  // The window's size.
  float width_ = 0, height_ = 0;
  scene2d::CCLabelTTF* titleLabel_ = nullptr;
  scene2d::CCLabelTTF* musicLabel_ = nullptr;
  scene2d::CCLabelTTF* soundLabel_ = nullptr;
  scene2d::CCLabelTTF* languageLabel_ = nullptr;
  scene2d::CCLabelTTF* resolutionLabel_ = nullptr;
  scene2d::CCLabelTTF* creditsLabel_ = nullptr;
  scene2d::CCLabelTTF* backLabel_ = nullptr;
  scene2d::CCSprite* musicLineMid_ = nullptr;
  scene2d::CCSprite* musicLineBegin_ = nullptr;
  scene2d::CCSprite* musicLineEnd_ = nullptr;
  scene2d::CCSprite* soundLineMid_ = nullptr;
  scene2d::CCSprite* soundLineBegin_ = nullptr;
  scene2d::CCSprite* soundLineEnd_ = nullptr;
  scene2d::CCSprite* musicKnob_ = nullptr;
  scene2d::CCSprite* soundKnob_ = nullptr;
  std::vector<qvoDisplayMode> modes_;
  // The container's scale (the window's height over the design's 1536,
  // times the graphics scale) and the graphics set's scale.
  float designFactor_ = 1, graphicsScale_ = 1;
  std::string suffix_;
  float soundPercent_ = 0, musicPercent_ = 0;
  int32_t language_ = 0;
  bool soundMuted_ = false, musicMuted_ = false;
  bool draggingMusic_ = false, draggingSound_ = false;
  bool keyboardRowSound_ = true;
  DropDown* languageDropDown_ = nullptr;
  DropDown* resolutionDropDown_ = nullptr;
  // The left end of both sliders' tracks.
  float trackLeft_ = 0;
};
