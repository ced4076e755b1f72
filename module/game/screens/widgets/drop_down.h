// The options screen's drop-down list: a header with the chosen text and an
// arrow; open, a list of rows reaching down to the bottom of the window,
// clipped to that area, with a slider when the rows do not all fit. A
// chosen row tells the owner and closes the list. Images are loose files
// under "Graphics/GUI/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
class CCSprite;
}  // namespace scene2d
class ClippedLayer;
class DropDown;

// What the drop-downs ask of the screen that holds them: the screen has a
// language and a resolution list, only one open at a time, and a credits
// button that takes no taps while a list is open.
class DropDownOwner {
 public:
  virtual ~DropDownOwner() = default;

  virtual DropDown* languageDropDown() const = 0;
  virtual DropDown* resolutionDropDown() const = 0;
  // None when the screen has no credits button.
  virtual scene2d::CCMenuItem* creditsButton() const = 0;
  virtual void onLanguageChosen(DropDown* dropDown, int32_t index) = 0;
  virtual void onResolutionChosen(DropDown* dropDown, int32_t index) = 0;
};

class DropDown : public scene2d::CCLayer {
 public:
  enum Id : int32_t { kLanguage = 0, kResolution = 1 };

  // Placed at (w/2 + position.x, position.y + h/2); autoreleased.
  static DropDown* create(std::vector<std::string> items, int32_t selected, DropDownOwner* owner, int32_t id,
                          scene2d::CCPoint position);
  ~DropDown() override;

  bool init() override;
  void open();
  void close();
  void toggle(scene2d::CCObject* sender);
  void onItemChosen(scene2d::CCObject* sender);
  // Moves the rows after the slider: the rows outside the window's band
  // are disabled (they are clipped from view anyway).
  void layoutItems();
  // The wheel: strictly between the slider's ends the slider moves and the
  // rows follow; past an end it stops at that end.
  void scrollSliderBy(float d);

  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;

  // The row's index, -1 when it is none of them.
  int32_t indexOfItem(scene2d::CCObject* item) const;
  float sliderTopLimit() const;
  float sliderBottomLimit() const;

  // Open: its rows shown.
  bool isOpen() const { return open_; }

 private:
  friend struct DropDownTestAccess;

  DropDown(std::vector<std::string> items, int32_t selected, DropDownOwner* owner, int32_t id,
           scene2d::CCPoint position);
  // The drop-down of the other id on the owner.
  DropDown* sibling() const;
  void setCreditsEnabled(bool enabled) const;
  const std::string& textAt(int32_t index) const;
  scene2d::CCPoint touchPoint(scene2d::CCSet* touches);

  int32_t id_;
  DropDownOwner* owner_;
  std::vector<std::string> items_;
  int32_t selected_;
  bool open_ = false;
  scene2d::CCPoint position_;
  // The window's size, and its height over the design's 1536.
  float width_ = 0, height_ = 0, designFactor_ = 1;

  scene2d::CCMenuItem* header_ = nullptr;
  scene2d::CCLabelTTF* headerLabel_ = nullptr;
  scene2d::CCSprite* arrowDown_ = nullptr;
  scene2d::CCSprite* arrowUp_ = nullptr;
  scene2d::CCLayer* list_ = nullptr;
  ClippedLayer* clipped_ = nullptr;
  std::vector<scene2d::CCMenuItem*> itemButtons_;
  std::vector<scene2d::CCLabelTTF*> itemLabels_;
  int32_t rowCount_ = 0;
  int32_t visibleHeight_ = 0;
  float endHeight_ = 0, endWidth_ = 0;
  float headerWidth_ = 0, headerHeight_ = 0, rowHeight_ = 0;

  scene2d::CCSprite* slider_ = nullptr;
  float sliderTop_ = 0;
  int32_t grabY_ = 0;
  bool touchDown_ = false;
  bool sliderDrag_ = false;
};
