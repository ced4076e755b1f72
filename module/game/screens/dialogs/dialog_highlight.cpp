/*
 * Tracks which of a dialog's two buttons is highlighted. A navigation code moves the selection,
 * and activate fires the highlighted button.
 */
#include "module/game/screens/dialogs/dialog_highlight.h"

#include "module/framework/menu/cc_menu_item.h"
#include "module/game/screens/screen_keys.h"

void DialogHighlight::setButtons(scene2d::CCMenuItem* left, scene2d::CCMenuItem* right) {
  left_ = left;
  right_ = right;
}

void DialogHighlight::highlight(scene2d::CCMenuItem* button) {
  if (current_) current_->unselected();
  current_ = button;
  if (current_) current_->selected();
}

scene2d::CCMenuItem* DialogHighlight::visibleOr(scene2d::CCMenuItem* wanted, scene2d::CCMenuItem* other) const {
  // A null or hidden wanted button gives the other one, which may itself be null or hidden.
  return wanted && wanted->isVisible() ? wanted : other;
}

void DialogHighlight::keyAction(int32_t code) {
  switch (code) {
    // Example: with the left button hidden, left highlights the right button. With both null,
    // highlight(nullptr) unselects the current button and clears it.
    case kNavLeft: highlight(visibleOr(left_, right_)); break;
    case kNavRight: highlight(visibleOr(right_, left_)); break;
    case kNavActivate:
      if (current_) current_->activate();
      break;
    default: break;
  }
}
