// The overlay of a paused run: it dims the track, pauses the sound and
// offers six buttons in a row (effects and music toggles, Restart, Back
// to the track selection, Play, Exit), with the track's tricks window
// embedded above them. The mute flags change only here while it is open,
// apart from the effects mute, which acts at once; the final sound state
// reaches the profile when the player resumes, restarts or leaves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"

namespace scene2d {
class CCLayerColor;
class CCMenu;
class CCSprite;
class MenuItemSpriteAnimated;
}  // namespace scene2d

class Scene;
class TricksWindow;
struct PlacementTarget;

// Tags of the buttons that leave the pause.
enum PauseButtonTag : int32_t {
  kPausePlay = 0,
  kPauseRestart = 1,
  kPauseBack = 2,
  kPauseExit = 3,
};

class PauseLayer : public scene2d::CCLayer, public ModalDialogCallback, public DialogEndGameOwner {
 public:
  // Not owned: the scene owns the layer.
  explicit PauseLayer(Scene* scene);

  // ---- node part ----
  // Shown: the dim fades in from 0 and the sound pauses; hidden: the dim
  // fades out from 200 and the sound resumes. The scene takes keys only
  // while the layer is hidden.
  void setVisible(bool visible) override;
  // False when the layer part cannot be initialised.
  bool init() override;

  // ---- keypad part ----
  // The back key resumes the run, unless a confirmation is open.
  void keyBackClicked() override;
  // Converted codes 4, 96 and 107 activate Play, 97 Back, 99 Restart.
  void keyAction(int32_t code) override;
  // Converts nothing.
  void keyDown(int32_t code) override;

  // ---- dialog-callback part ----
  // Both menus' touch and the layer's keys.
  void setControlsEnabled(bool enabled) override;
  void onDialogClosed(bool result) override;
  void onUnused() override;

  // ---- the leave and quit questions ----
  void onQuestionOpened() override;
  void onLeaveConfirmed() override;
  void onQuestionCancelled() override;

  void refreshGadgetPanel();
  void refreshCoins();
  // Restart, Back, Play and Exit, by the item's tag, after a click.
  void onMenuButton(scene2d::CCObject* item);
  void openLeaveDialog();
  void leaveToTrackSelection();
  void onSoundButton(scene2d::CCObject* item);
  void onMusicButton(scene2d::CCObject* item);
  // The edited state to the profile and the sound manager.
  void applySoundSettings();

  void fadeInStep(float dt);
  void fadeOutStep(float dt);

  // Closing also forgets the leave dialog, which goes as it closes.
  void setDialogOpen(bool open);
  // The button of that tag, or the toggles as -1 (effects) and -2 (music).
  scene2d::MenuItemSpriteAnimated* button(int32_t tag) const;
  // The state marks of the toggles.
  scene2d::CCSprite* mark(bool music, bool muted) const;

 private:
  friend struct PauseLayerTestAccess;

  scene2d::MenuItemSpriteAnimated* makeButton(size_t row);
  // The row's three images (normal, pressed, active) in the content layer,
  // the active and the toggles' pressed one with the label.
  std::array<scene2d::CCSprite*, 3> makeImages(size_t row, bool muted);
  // A toggle's images for its new state, at its place again.
  void replaceImages(size_t row, bool muted);
  // Where the content layer's rows go: the window as the layer sees it.
  PlacementTarget contentTarget(std::span<scene2d::CCNode* const> sheets = {}) const;
  scene2d::CCPoint placeOf(size_t row) const;
  void showMarks();

  Scene* scene_;
  scene2d::CCSize windowSize_;
  std::string suffix_;
  float graphicsScale_ = 1.0f;
  scene2d::CCLayer* contentLayer_ = nullptr;
  TricksWindow* tricksWindow_ = nullptr;
  scene2d::CCLayerColor* dimLayer_ = nullptr;
  // Exit, Back, the effects and music toggles, Play and Restart: the
  // row's order.
  scene2d::MenuItemSpriteAnimated* items_[6] = {};
  scene2d::CCSprite* soundOff_ = nullptr;
  scene2d::CCSprite* soundOn_ = nullptr;
  scene2d::CCSprite* musicOff_ = nullptr;
  scene2d::CCSprite* musicOn_ = nullptr;
  scene2d::CCMenu* buttonMenu_ = nullptr;
  scene2d::CCMenu* emptyMenu_ = nullptr;
  bool musicMuted_ = false;
  bool effectsMuted_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool dialogOpen_ = false;
  DialogEndGame* leaveDialog_ = nullptr;
};
