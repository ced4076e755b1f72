// The keyboard highlight of a dialog's two buttons: left and right move
// it, activate acts as a click. Where a button may be hidden, a move onto
// it falls back to the other one.
#pragma once

#include <cstdint>

namespace scene2d {
class CCMenuItem;
}

class DialogHighlight {
 public:
  // Either button may be null (a dialog with one button).
  void setButtons(scene2d::CCMenuItem* left, scene2d::CCMenuItem* right);
  // Unselects the highlighted button, selects `button` and remembers it.
  void highlight(scene2d::CCMenuItem* button);
  // Left, right and activate; every other code does nothing.
  void keyAction(int32_t code);
  scene2d::CCMenuItem* current() const { return current_; }

 private:
  // `wanted` when it is there and visible, else the other button.
  scene2d::CCMenuItem* visibleOr(scene2d::CCMenuItem* wanted, scene2d::CCMenuItem* other) const;

  scene2d::CCMenuItem* left_ = nullptr;
  scene2d::CCMenuItem* right_ = nullptr;
  scene2d::CCMenuItem* current_ = nullptr;
};
