// The rating and coin strip in the top right corner of the menu screens.
// A change of balance counts from the value last shown (by any plate) to
// the new one in about a second. The most recently made plate is the
// current one, which purchases and rewards refresh.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d
class ModalDialogCallback;

class InfoPlate : public scene2d::CCLayer {
 public:
  explicit InfoPlate(ModalDialogCallback* owner);
  ~InfoPlate() override;

  bool init() override;
  void buildLayout();
  // Moves the labels and icons left for a coin text longer than 6.
  void relayout();
  // Counts from the last shown coins by `delta` (not 0).
  void startCoinCount(int32_t delta);
  void stepCoinCount();
  // Runs the counter to the profile's coins, or shows them; and the rating.
  void refreshCoins();
  // refreshCoins on the current plate, if one is alive.
  static void refreshCurrent();

  static InfoPlate* current();

 private:
  friend struct InfoPlateTestAccess;

  void setCoinsText(int32_t coins);

  // The coins the counters last ran to, shared by every plate; -1 before
  // any plate.
  static int32_t lastShownCoins_;

  ModalDialogCallback* owner_;
  float width_ = 0, height_ = 0;
  std::string folder_, suffix_;
  // The graphics set's scale, and the window over the 2048 x 1536 design
  // times it, across and up.
  float graphicsScale_ = 1, designScaleX_ = 1, designScaleY_ = 1;
  // The plate's anchor near the window's top right: its pictures and
  // texts are placed from it.
  float originX_ = 0, originY_ = 0;
  scene2d::CCLayer* content_ = nullptr;
  scene2d::CCSpriteBatchNode* batch_ = nullptr;
  scene2d::CCSprite* background_ = nullptr;
  scene2d::CCSprite* star_ = nullptr;
  scene2d::CCSprite* money_ = nullptr;
  scene2d::CCLabelTTF* rating_ = nullptr;
  scene2d::CCLabelBMFont* coins_ = nullptr;
  int32_t shown_ = 0;
  int32_t target_ = 0;
  bool up_ = true;
  int32_t step_ = 10;
  float interval_ = 0;
  size_t longestText_ = 0;
};
