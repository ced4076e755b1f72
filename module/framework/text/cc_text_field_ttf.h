// A TrueType label that takes typed text: it keeps what was typed, shows a
// place-holder in its own colour while empty, asks its delegate before
// every change, and opens or closes the on-screen keyboard as it becomes
// or stops being the active text receiver. A new field becomes the active
// receiver at once.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_color.h"
#include "module/framework/input/cc_ime_delegate.h"
#include "module/framework/text/cc_label_ttf.h"

namespace scene2d {

class CCTextFieldDelegate;

class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
 public:
  // Registered with the dispatcher and its active receiver.
  CCTextFieldTTF();
  ~CCTextFieldTTF() override;

  // An empty field in the font, showing the place-holder (when given);
  // autoreleased, null when it cannot be made.
  static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize);

  // ---- node slot 75 ----
  // Nothing when the delegate says so; an empty field draws its
  // place-holder in the place-holder colour.
  void draw() override;

  // ---- slots 109-115 ----
  virtual CCTextFieldDelegate* getDelegate() const;
  // Not owned.
  virtual void setDelegate(CCTextFieldDelegate* delegate);
  // UTF-8 characters of the input.
  virtual int32_t getCharCount() const;
  virtual ccColor3B getColorSpaceHolder() const;
  virtual void setColorSpaceHolder(const ccColor3B& color);
  // Shown while the input is empty (null counts as "").
  virtual void setPlaceHolder(const char* text);
  virtual const char* getPlaceHolder() const;

  // ---- the label part: the input ----
  void setString(const char* text) override;
  const char* getString() const override { return inputText_.c_str(); }

  // ---- the receiver part ----
  // On success the on-screen keyboard opens (or closes).
  bool attachWithIME() override;
  bool detachWithIME() override;
  // Without a delegate yes; otherwise as the delegate allows.
  bool canAttachWithIME() override;
  bool canDetachWithIME() override;
  // A backspace in the text deletes a character instead; a line feed ends
  // the text and the input (the rest is dropped).
  void insertText(const char* text, int32_t length) override;
  // The last UTF-8 character goes.
  void deleteBackward() override;
  const char* getContentText() override { return inputText_.c_str(); }

 private:
  CCTextFieldDelegate* delegate_ = nullptr;
  int32_t charCount_ = 0;
  ccText inputText_;
  ccText placeHolder_;
  ccColor3B colorSpaceHolder_{127, 127, 127};
};

}  // namespace scene2d
