// The profiles screen's question before the selected profile leaves the
// list; with a single profile left it only warns and closes.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_highlight.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
}  // namespace scene2d
class ProfileDialogOwner;

class DialogRemoveUser : public scene2d::CCLayer {
 public:
  DialogRemoveUser(ProfileDialogOwner* owner, bool lastProfile);

  void open();
  void onOkButton(scene2d::CCObject* sender);
  void onCancelButton(scene2d::CCObject* sender);

  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

 private:
  friend struct DialogRemoveUserTestAccess;

  void buildLayout();
  void close();

  bool lastProfile_;
  ProfileDialogOwner* owner_;
  scene2d::CCMenuItem* cancel_ = nullptr;
  scene2d::CCMenuItem* ok_ = nullptr;
  DialogHighlight highlight_;
  scene2d::CCLabelTTF* okLabel_ = nullptr;
  scene2d::CCLabelTTF* message_ = nullptr;
};
