// The profiles screen's question for a new profile's name. Typing is
// filtered to at most 13 characters without blanks; create refuses an
// empty name and one already shown on the screen (exact bytes, so case
// matters), each with a message for 4 s; a good name becomes a pending
// profile of the screen.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/text/cc_text_field_delegate.h"
#include "module/game/screens/dialogs/dialog_highlight.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
}  // namespace scene2d
class ProfileDialogOwner;

class DialogAddUser : public scene2d::CCLayer, public scene2d::CCTextFieldDelegate {
 public:
  explicit DialogAddUser(ProfileDialogOwner* owner);
  ~DialogAddUser() override;

  void open();
  void validateName(scene2d::CCObject* sender);
  void onCancelButton(scene2d::CCObject* sender);
  void showError(const std::string& text);
  void onErrorShown();

  void update(float dt) override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  // True refuses the text.
  bool onInsertText(scene2d::CCTextFieldTTF* field, const char* text, int32_t length) override;

  // The name as create reads it: spaces and control characters (zero
  // bytes, tabs, line feeds, carriage returns, the rest of C0, DEL and C1)
  // removed.
  static std::string cleanName(const std::string& typed);
  // Whether the field's text followed by `inserted` may stand.
  static bool acceptsInsertion(const std::string& current, const std::string& inserted);

 private:
  friend struct DialogAddUserTestAccess;

  void buildLayout();

  ProfileDialogOwner* owner_;
  bool savedOwnerKeypad_ = false;
  // The dialog frame's size and scale.
  float width_ = 0, height_ = 0, scale_ = 1;
  std::string suffix_;
  scene2d::CCLayer* container_ = nullptr;
  scene2d::CCMenuItem* cancel_ = nullptr;
  scene2d::CCMenuItem* create_ = nullptr;
  DialogHighlight highlight_;
  scene2d::CCTextFieldTTF* field_ = nullptr;
  scene2d::CCLabelTTF* cursor_ = nullptr;
  float cursorBaseX_ = 0;
  scene2d::CCLabelTTF* title_ = nullptr;
  scene2d::CCLabelTTF* createLabel_ = nullptr;
};
