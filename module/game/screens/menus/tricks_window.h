// The screen between choosing a track and running it, when the track
// offers tricks: the track's name, its tricks as plates with their price
// or their tick, the purchase dialog for a trick not owned yet, the gadget
// panel (a tap opens the gadget basket), the coin plate, and back and
// play. One to three tricks get plates of the window's own; four or more
// go into a paging scroller. The pause layer of a run embeds the same
// layer without its background and buttons, and keeps the keys itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/widgets/horizontal_scroller_owner.h"
#include "module/game/screens/widgets/trick_plate.h"

namespace scene2d {
class CCMenu;
class CCScene;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d
class GadjetSlots;
class HorizontalScroller;
class InfoPlate;
class PlacedSprites;
class Scene;

class TricksWindow : public scene2d::CCLayer, public ModalDialogCallback, public HorizontalScrollerOwner {
 public:
  // The window in a scene of its own, with "menu.mp3" unless music plays.
  // The text is ignored; the window keeps its own copy of the list (none
  // for null).
  static scene2d::CCScene* createScene(const std::string& text, const std::vector<std::string>* trickNames,
                                       bool fromSelection, Scene* pausedRun);

  // The text is ignored; the window keeps its own copy of the list (none
  // for null); a paused run makes the window embedded.
  TricksWindow(const std::string& text, const std::vector<std::string>* trickNames, bool fromSelection,
               Scene* pausedRun);
  ~TricksWindow() override;

  // ---- node part ----
  void onEnterSceneDone() override;
  bool init() override;
  void setKeypadEnabled(bool enabled) override;

  // ---- touch part: the window's own plates ----
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;

  // ---- keypad part ----
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  // ---- dialog-callback part ----
  void setControlsEnabled(bool enabled) override;
  void onDialogClosed(bool result) override;
  void onPurchaseConfirmed(std::string itemId, std::string group, float price) override;

  // The layer that embeds the window; it keeps the keys.
  void setHostLayer(ModalDialogCallback* host) { hostLayer_ = host; }
  // Clears the gadget panel's selection and refills it from the profile.
  void refreshGadgetPanel();
  // ---- scroller-owner part ----
  // The trick scroller's chosen plate, neither owned nor locked.
  void openPurchaseDialog(const std::string& name, const std::string& displayName, const std::string& description,
                          const std::string& imageName, float price, bool owned) override;
  void onBackButton(scene2d::CCObject* sender);
  void onPlayButton(scene2d::CCObject* sender);

  void addTrickPlate(int32_t xOffset, int32_t yOffset, const std::string& name);
  void pulsePlate(size_t index);
  void openPlatePurchase(size_t index);
  bool trackHasTrick(const std::string& name) const;

  // The coin plate, refreshed by the pause layer that embeds the window.
  InfoPlate* infoPlate() const { return infoPlate_; }

 private:
  friend struct TricksWindowTestAccess;

  // The first plate under a point of the plate layer, -1 for none.
  int32_t plateAt(const scene2d::CCPoint& point) const;
  // The back and play buttons of the window on its own, in one menu.
  void buildButtons(const PlacedSprites& frame);
  void buildTrickScroller();
  // Traces each name of the list the catalogue holds no trick of.
  void traceForeignNames() const;

  ModalDialogCallback* hostLayer_ = nullptr;
  HorizontalScroller* trickScroller_ = nullptr;
  float touchDownX_ = 0.0f;
  bool moved_ = false;
  bool inPlateRow_ = false;
  scene2d::CCSize windowSize_;
  scene2d::CCLayer* textLayer_ = nullptr;
  scene2d::CCLayer* plateLayer_ = nullptr;
  InfoPlate* infoPlate_ = nullptr;
  std::string title_;
  std::vector<std::string> trickNames_;
  std::vector<scene2d::CCSprite*> plateSprites_;
  GadjetSlots* gadgetPanel_ = nullptr;
  Scene* pausedRun_;
  scene2d::CCMenu* buttonMenu_ = nullptr;
  bool embedded_;
  int32_t plateWidth_ = 0;
  int32_t plateHeight_ = 0;
  int32_t touchedPlate_ = -1;
  float contentScale_ = 1.0f;
  bool fromSelection_;
  float graphicsScale_ = 1.0f;
  std::string suffix_;
  std::vector<TrickPlate> plates_;
};
