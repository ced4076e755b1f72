// The paging list of locations on the location selection: one large plate
// per location with its picture, name, stars and lock mark, one centred at
// a time. Arrows, a slider (dragged or tapped), dragging the plates, the
// mouse wheel and the left and right keys page; a tap on the centred
// plate chooses its location.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCMenuItem;
class CCSprite;
class CCSpriteBatchNode;
class CCTouch;
}  // namespace scene2d
class PlacedSprites;
class TrackScene;

class LocationScroller : public scene2d::CCLayer {
 public:
  // Autoreleased, touches and keys on; the owner runs init and adds it.
  LocationScroller(TrackScene* owner, std::string title, int32_t startIndex);
  ~LocationScroller() override;

  bool init() override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  // Page by one; a sender (a click) plays the click, internal calls are
  // silent.
  virtual void showNextLocation(scene2d::CCObject* sender);
  virtual void showPreviousLocation(scene2d::CCObject* sender);

  // Touches, keys and both arrows on or off; off forgets a held touch.
  void setEnabled(bool enabled);
  // Locations that are open now lose their lock marks.
  void refreshLocks();
  // The stop nearest the knob (the first of equals); -1 without stops.
  int32_t nearestSliderStop() const;

  // The location in the middle, read by the owner.
  int32_t currentIndex() const { return currentIndex_; }

 private:
  friend struct LocationScrollerTestAccess;

  std::string frame(const char* base) const { return base + suffix_ + ".png"; }
  // The parts of init: the arrows of the layout in their menu, the plates
  // with their stars, names and locks, and the slider's stops.
  void buildArrows(const PlacedSprites& layout);
  void buildPlates(scene2d::CCSpriteBatchNode* sheet);
  void buildSlider(const PlacedSprites& layout);
  // The index steps and arrow changes of a page move, without the moves.
  void stepForward();
  void stepBackward();
  void movePlatesTo(int32_t index, float seconds);
  void setArrowsFromScratch();
  void snapToSlider();
  void updateVisiblePlates(float dt);
  void onSnapForward();
  void onSnapBackward();
  float centredPlateX() const;

  scene2d::CCSize window_;
  scene2d::CCLayer* frameLayer_ = nullptr;
  scene2d::CCLayer* plateLayer_ = nullptr;
  scene2d::CCPoint touchStartOnPlates_, touchStartOnFrame_, touchOnFrame_, touchOnPlates_;
  TrackScene* owner_;
  scene2d::CCNode* knob_ = nullptr;
  scene2d::CCMenuItem* nextArrow_ = nullptr;
  scene2d::CCMenuItem* previousArrow_ = nullptr;
  std::vector<scene2d::CCNode*> plates_;
  std::string title_;
  float contentScale_ = 1;
  int32_t currentIndex_;
  int32_t count_ = 0;
  float pageSpacing_ = 0;
  bool enabled_ = true;
  bool onPlateBand_ = false, knobGrabbed_ = false, sliderTapped_ = false, platesDragged_ = false;
  bool quickMove_ = false;
  float knobStartX_ = 0;
  float platesStartX_ = 0;
  int32_t settledIndex_ = 0;
  std::vector<float> sliderStops_;
  std::vector<float> pagePositions_;
  std::vector<bool> lockedMarks_;
  std::vector<scene2d::CCSprite*> lockSprites_;
  bool knobFollows_ = true;
  float graphicsScale_ = 1;
  std::string suffix_;
  scene2d::CCTouch* trackedTouch_ = nullptr;
};
