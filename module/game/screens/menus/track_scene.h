// The location selection: the location scroller with the info plate, a
// back and a play button. A locked location opens the lock message; the
// third location needs the downloadable graphics pack first; an open one
// leads to its tracks.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"

namespace scene2d {
class CCMenuItem;
class CCScene;
}  // namespace scene2d
class InfoPlate;
class LocationScroller;

class TrackScene : public scene2d::CCLayer, public ModalDialogCallback {
 public:
  // Opens on the selection memory's current location.
  static scene2d::CCScene* createScene();

  TrackScene();
  ~TrackScene() override;

  void onEnterSceneDone() override;
  bool init() override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  // The back button.
  virtual void onBackButton(scene2d::CCObject* sender);

  void buildLayout();
  void onPlayButton(scene2d::CCObject* sender);
  // An index of the catalogue's location list.
  void chooseLocation(int32_t index);
  void setControlsEnabled(bool enabled) override;

 private:
  friend struct TrackSceneTestAccess;

  std::string sheet(const char* base, const char* extension) const { return base + suffix_ + extension; }

  scene2d::CCSize window_;
  scene2d::CCLayer* content_ = nullptr;
  scene2d::CCMenuItem* backItem_ = nullptr;
  scene2d::CCMenuItem* playItem_ = nullptr;
  LocationScroller* scroller_ = nullptr;
  InfoPlate* infoPlate_ = nullptr;
  float contentScale_ = 1;
  float graphicsScale_ = 1;
  std::string suffix_;
  int32_t locationIndex_;
};
