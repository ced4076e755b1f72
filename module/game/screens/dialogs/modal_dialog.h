// The message box of the track-selection screens: a coming-soon note with
// one close button, or a lock message that lists what unlocks an item and,
// when the item has a price, offers to pay it in coins.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_frame.h"
#include "module/game/screens/dialogs/dialog_highlight.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
class CCSprite;
}  // namespace scene2d
class GameObject;
class ModalDialogCallback;

class ModalDialog : public scene2d::CCLayer {
 public:
  using Line = std::pair<int32_t, std::string>;  // only the text is shown

  // The coming-soon form.
  explicit ModalDialog(ModalDialogCallback* owner);
  // The lock form; `item` may be null.
  ModalDialog(ModalDialogCallback* owner, std::vector<Line> lines, std::string title, const GameObject* item);

  void open();
  void onCloseButton(scene2d::CCObject* sender);
  void onPayButton(scene2d::CCObject* sender);
  void showNotEnoughCoins();

  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

 private:
  friend struct ModalDialogTestAccess;

  void buildLayout();
  bool paying() const;

  ModalDialogCallback* owner_;  // not retained: the dialog is its child
  std::string titleText_;
  std::vector<Line> lines_;
  const GameObject* item_ = nullptr;
  DialogFrame* frame_ = nullptr;
  DialogHighlight highlight_;
  scene2d::CCMenuItem* close_ = nullptr;
  scene2d::CCMenuItem* pay_ = nullptr;
  scene2d::CCLabelTTF* title_ = nullptr;
  scene2d::CCLabelTTF* subtitle_ = nullptr;
  scene2d::CCLabelTTF* lastLine_ = nullptr;
  scene2d::CCSprite* lastStar_ = nullptr;
  scene2d::CCLabelTTF* lastOr_ = nullptr;
  scene2d::CCLabelTTF* lastPrice_ = nullptr;
  scene2d::CCSprite* lastCoin_ = nullptr;

 public:
  ~ModalDialog() override;
};
