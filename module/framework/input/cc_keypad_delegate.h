// What receives keys from the keypad dispatcher: code 1 as the back key,
// code 2 as the menu key, every other code as it is.
#pragma once

#include <cstdint>

namespace scene2d {

class CCKeypadDelegate {
 public:
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
  // Never called by the framework: the game's layers call it with their
  // own converted key.
  virtual void keyAction(int32_t key) {}
  // The host's key code.
  virtual void keyDown(int32_t code) {}

 protected:
  ~CCKeypadDelegate() = default;
};

}  // namespace scene2d
