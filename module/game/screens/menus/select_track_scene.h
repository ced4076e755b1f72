// The mode and track selection of one location: a story and a bonus tab,
// each with its scroller of track plates. A locked track opens the lock
// message; an open one starts through the tricks window when it has
// tricks, else straight through the track loader. The track shown on each
// tab and the tab last used are remembered per location.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/widgets/horizontal_scroller_owner.h"

namespace scene2d {
class CCMenuItem;
class CCMenuItemSprite;
class CCScene;
}  // namespace scene2d
class HorizontalScroller;
class InfoPlate;
class PlacedSprites;

class Select_trackScene : public scene2d::CCLayer, public ModalDialogCallback, public HorizontalScrollerOwner {
 public:
  // The selection memory's current location; `storyFirst` opens the story
  // tab, else the tab remembered for the location.
  static scene2d::CCScene* createScene(bool storyFirst);

  explicit Select_trackScene(bool storyFirst);
  ~Select_trackScene() override;

  void onEnterSceneDone() override;
  bool init() override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  void showStoryTracks(scene2d::CCObject* sender);
  void showBonusTracks(scene2d::CCObject* sender);
  void onPlayButton(scene2d::CCObject* sender);
  void onBackButton(scene2d::CCObject* sender);
  void chooseTrack(Scroller_plate* plate, const std::string& displayName) override;
  void setControlsEnabled(bool enabled) override;

 private:
  friend struct Select_trackSceneTestAccess;

  std::string sheet(const char* base, const char* extension) const { return base + suffix_ + extension; }
  // The batches, lines, scrollers, labels and buttons; the layout, whose
  // tab strip's pictures and places the tabs take.
  PlacedSprites buildContent(scene2d::CCLayer* content);
  void buildTabs(const PlacedSprites& layout);
  void fillScrollers();
  HorizontalScroller* activeScroller() const;
  // The tab images and label colours of the active tab.
  void paintTabs(bool story);
  void showScrollers(bool story);
  void rememberTracks();

  scene2d::CCLayer* tabLayer_ = nullptr;
  int32_t locationIndex_;
  std::string rememberedStory_;
  std::string rememberedBonus_;
  InfoPlate* infoPlate_ = nullptr;
  float contentScale_ = 1;
  scene2d::CCMenuItem* backItem_ = nullptr;
  scene2d::CCMenuItem* playItem_ = nullptr;
  float graphicsScale_ = 1;
  std::string suffix_;
  scene2d::CCMenuItemSprite* storyTab_ = nullptr;
  scene2d::CCMenuItemSprite* bonusTab_ = nullptr;
  bool storyShown_;
  bool bonusShown_ = false;
  HorizontalScroller* storyScroller_ = nullptr;
  HorizontalScroller* bonusScroller_ = nullptr;
  scene2d::CCSize window_;
};
