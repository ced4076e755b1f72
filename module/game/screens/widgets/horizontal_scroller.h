// The paging list of plates of the shop basket (mode 0), a location's
// track lists (mode 1) and the tricks list (mode 2): a row of pages on a
// container that moves sideways, one page centred and enlarged at a time,
// a slider under the row, dragging, flinging with a bounce at the ends,
// taps and the mouse wheel; for gadgets and clothes an equip button.
// Choosing the centred page again hands it to the owning screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItemSprite;
class CCTouch;
}  // namespace scene2d
class HorizontalScrollerOwner;
class Scroller_plate;

// The layout of one scroller mode, in units of the 2048 x 1536 set.
struct ScrollerLayout {
  float pageWidth;
  float bandHeight;
  float baseScale;
  float focusScale;
  float sliderY;
  float emptyPlateY;
  const char* sheet;       // of the empty plates; null for none
  const char* emptyPlate;  // the empty plates' frame
};

class HorizontalScroller : public scene2d::CCLayer {
 public:
  enum Mode : int32_t { kShopBasket = 0, kTrackList = 1, kTricksList = 2 };

  // The mode's layout; a mode outside the three lays out as a track list.
  static const ScrollerLayout& layoutFor(int32_t mode);
  // "CLOTHING" 2, "GADGETS" 4, "TRICK" 9, anything else 0.
  static int32_t groupCodeOf(const std::string& group);

  HorizontalScroller();
  ~HorizontalScroller() override;

  // Builds the scroller the caller allocated; the caller then autoreleases
  // it and adds it to its layer, and switches its touches on.
  bool create(int32_t mode, const std::string& title, const std::string& group);

  // Bounces a container left out of bounds (scheduled after a drag).
  void update(float dt) override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;

  void addTrackPlate(int32_t kind, const std::string& name, int32_t location, int32_t stars, int32_t points,
                     bool locked, const std::string& displayName);
  void addShopPlate(const std::string& name, const std::string& displayName, const std::string& description,
                    int32_t price, bool bought, int32_t unused1, bool locked, int32_t unused2, bool equipped);

  // The plate of the centred page; null without plates.
  Scroller_plate* currentPlate() const;
  // Its name; empty without plates.
  std::string currentPlateName() const;
  // The centred page clamped to the plates (0 without plates).
  int32_t currentPage() const;

  // Moves to the page, or hands the already centred page to the owner.
  void selectPage(int32_t index);
  void scrollToNextPage();
  void scrollToPreviousPage();
  // Selects the first plate of that name unless it is the current one.
  void scrollToPlateByName(const std::string& name);
  void highlightCurrentPlate();
  // Shows or hides the tick marker of every plate of that name.
  void setPlateStateByName(const std::string& name, bool shown);
  // Clears the equipped flag of every plate of that name.
  void uncheckPlatesByName(const std::string& name);
  // Marks the plates bought after a purchase; a first gadget or piece of
  // clothing is equipped at once.
  void markPlatesByName(const std::string& name);
  // The equipped plates' names in page order.
  std::vector<std::string> checkedPlateNames() const;
  void refreshEquipButton();
  // Track plates whose track is now open lose their lock.
  void refreshTrackLocks();
  void setButtonsEnabled(bool enabled);
  void onEquipButton(scene2d::CCObject* sender);
  // Starts the bounce of a container left beyond the first or last page.
  void snapBackIfOutOfBounds();
  // The nearest slider stop to the thumb (the first of equals); -1 without
  // stops.
  int32_t nearestSliderStop() const;

  // Its mode, and its plates in page order.
  int32_t mode() const { return mode_; }
  const std::vector<Scroller_plate*>& plates() const { return plates_; }

 private:
  friend struct HorizontalScrollerTestAccess;

  HorizontalScrollerOwner* owner() const;
  void addPlateTail();
  void placeTrailingEmptyPlates();
  void moveToPage(int32_t index);
  void pulsePlate(int32_t index);
  void bounce(float target, bool withPush);
  float averageVelocity() const;
  // A screen point with the x corrected for the scroller's and its
  // parent's scale, as the drags measure it.
  scene2d::CCPoint corrected(const scene2d::CCPoint& screenPoint) const;
  void setEquipLabel(bool equipped);
  void showEquipButton(bool shown, bool enabled);
  void widenEquipButton();
  // Scheduled steps.
  void sampleVelocity(float dt);
  void scrollStep(float dt);
  void refreshPlates(float dt);
  void sliderDragStep(float dt);
  void centreSingleSlider(float dt);
  // Action ends.
  void onMoveFinished();
  void onBounceFinished();

  int32_t mode_ = kTrackList;
  int32_t groupCode_ = 0;
  ScrollerLayout layout_{};
  float graphicsScale_ = 1;
  std::string suffix_;
  float glideDuration_ = 1.0f;
  scene2d::CCTouch* activeTouch_ = nullptr;
  scene2d::CCLayer* container_ = nullptr;
  scene2d::CCPoint touchStart_, touchPoint_, touchEnd_, previousTouch_, lastSampled_;
  std::vector<scene2d::CCNode*> leadingEmptyPlates_, trailingEmptyPlates_;
  scene2d::CCLabelTTF* titleLabel_ = nullptr;
  scene2d::CCLabelTTF* equipLabel_ = nullptr;
  scene2d::CCNode* thumb_ = nullptr;
  scene2d::CCMenuItemSprite* equipButton_ = nullptr;
  bool equipLabelState_ = false;
  float minimumOffset_ = 0;
  float maximumOffset_ = 0;
  std::array<int32_t, 6> samples_{};
  int32_t sampleIndex_ = 0;
  std::vector<float> sliderStops_;
  std::vector<Scroller_plate*> plates_;
  int32_t focusedPage_ = -1;
  int32_t requestedPage_ = 0;
  bool bouncing_ = false;
  bool plateDrag_ = false;
  bool sliderDrag_ = false;
};
