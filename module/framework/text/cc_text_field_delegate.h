// What a text field asks before each change; the game's name dialog is
// one. Every answer is true to refuse; the defaults allow everything.
#pragma once

#include <cstdint>

namespace scene2d {

class CCTextFieldTTF;

class CCTextFieldDelegate {
 public:
  virtual ~CCTextFieldDelegate() = default;
  virtual bool onAttachWithIME(CCTextFieldTTF* field) { return false; }
  virtual bool onDetachWithIME(CCTextFieldTTF* field) { return false; }
  virtual bool onInsertText(CCTextFieldTTF* field, const char* text, int32_t length) { return false; }
  virtual bool onDeleteBackward(CCTextFieldTTF* field, const char* deleted, int32_t length) { return false; }
  // True: the field is not drawn.
  virtual bool onDraw(CCTextFieldTTF* field) { return false; }
};

}  // namespace scene2d
