/*
 * Turns typed input into a label's text. The input dispatcher calls insertText and deleteBackward,
 * which ask the delegate, edit inputText_ by UTF-8 characters, and pass the result to setString.
 * setString keeps inputText_ and charCount_. Through the label's own setString it shows the input,
 * or the place-holder when the input is empty. Attaching and detaching follow the delegate's
 * answers and open or close the on-screen keyboard when a view exists.
 */
#include "module/framework/text/cc_text_field_ttf.h"

#include <cstring>

#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/input/cc_ime_dispatcher.h"
#include "module/framework/text/cc_text_field_delegate.h"

namespace scene2d {
namespace {

constexpr char kBackspace = 0x08;

// A byte of the form 10xxxxxx continues a UTF-8 character.
bool isContinuation(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

// Bytes that begin a UTF-8 character.
int32_t characterCount(const ccText& text) {
  int32_t count = 0;
  // Example: 'a' followed by the two bytes of an accented letter counts 2.
  for (char byte : text) count += !isContinuation(byte);
  return count;
}

void setKeyboardOpen(bool open) {
  // Without a view there is no keyboard to change.
  if (CCEGLView* view = CCEGLView::sharedIfAny()) view->setIMEKeyboardState(open);
}

}  // namespace

// Every new field takes over as the dispatcher's active receiver.
CCTextFieldTTF::CCTextFieldTTF() { CCIMEDispatcher::shared()->setActiveDelegate(this); }

CCTextFieldTTF::~CCTextFieldTTF() = default;

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeHolder, const char* fontName,
                                                         float fontSize) {
  auto* field = new CCTextFieldTTF;
  if (!field->initWithFont("", fontName, fontSize)) {
    field->release();
    return nullptr;
  }
  field->autorelease();
  if (placeHolder) field->setPlaceHolder(placeHolder);
  return field;
}

// ---- drawing ----

void CCTextFieldTTF::draw() {
  if (delegate_ && delegate_->onDraw(this)) return;
  if (!inputText_.empty()) {
    CCLabelTTF::draw();
    return;
  }
  // The label's own colour is put back, so getColor after drawing is unchanged.
  const ccColor3B color = getColor();
  setColor(colorSpaceHolder_);
  CCLabelTTF::draw();
  setColor(color);
}

// ---- slots 109-115 ----

CCTextFieldDelegate* CCTextFieldTTF::getDelegate() const { return delegate_; }

void CCTextFieldTTF::setDelegate(CCTextFieldDelegate* delegate) { delegate_ = delegate; }

int32_t CCTextFieldTTF::getCharCount() const { return charCount_; }

ccColor3B CCTextFieldTTF::getColorSpaceHolder() const { return colorSpaceHolder_; }

void CCTextFieldTTF::setColorSpaceHolder(const ccColor3B& color) { colorSpaceHolder_ = color; }

void CCTextFieldTTF::setPlaceHolder(const char* text) {
  placeHolder_ = text ? text : "";
  if (inputText_.empty()) CCLabelTTF::setString(placeHolder_.c_str());
}

const char* CCTextFieldTTF::getPlaceHolder() const { return placeHolder_.c_str(); }

// ---- the text ----

void CCTextFieldTTF::setString(const char* text) {
  inputText_ = text ? text : "";
  // The label shows the place-holder in place of empty input, while getString still returns the
  // input.
  CCLabelTTF::setString(inputText_.empty() ? placeHolder_.c_str() : inputText_.c_str());
  charCount_ = characterCount(inputText_);
}

bool CCTextFieldTTF::attachWithIME() {
  const bool attached = CCIMEDelegate::attachWithIME();
  if (attached) setKeyboardOpen(true);
  return attached;
}

bool CCTextFieldTTF::detachWithIME() {
  const bool detached = CCIMEDelegate::detachWithIME();
  if (detached) setKeyboardOpen(false);
  return detached;
}

// A delegate answer of true refuses.
bool CCTextFieldTTF::canAttachWithIME() { return !delegate_ || !delegate_->onAttachWithIME(this); }

bool CCTextFieldTTF::canDetachWithIME() { return !delegate_ || !delegate_->onDetachWithIME(this); }

void CCTextFieldTTF::insertText(const char* text, int32_t length) {
  if (!text || length <= 0) return;
  ccText typed(text, size_t(length));
  // A backspace anywhere in the chunk drops the whole chunk and removes one character.
  const size_t backspace = typed.find(kBackspace);
  ccLog("%i", backspace == ccText::npos ? -1 : int32_t(backspace));
  if (backspace != ccText::npos) {
    deleteBackward();
    return;
  }
  const size_t lineFeed = typed.find('\n');
  // Everything from the line feed on is dropped.
  if (lineFeed != ccText::npos) typed.resize(lineFeed);
  if (!typed.empty()) {
    // A refused chunk also ends the call, so its line feed is not reported.
    if (delegate_ && delegate_->onInsertText(this, typed.c_str(), int32_t(typed.size()))) return;
    charCount_ += characterCount(typed);
    setString((inputText_ + typed).c_str());
  }
  if (lineFeed == ccText::npos) return;
  // The line feed is reported on its own. Unless the delegate refuses it, the field stops
  // receiving input.
  if (delegate_ && delegate_->onInsertText(this, "\n", 1)) return;
  detachWithIME();
}

void CCTextFieldTTF::deleteBackward() {
  const size_t length = inputText_.size();
  if (length == 0) return;
  // The last character: its lead byte and the continuation bytes after it,
  // never more than the input holds.
  size_t deleted = 1;
  while (deleted < length && isContinuation(inputText_[length - deleted])) ++deleted;
  // Example: for 'a' then bytes C3 A9, the loop stops at C3, so the delegate is shown the last 2
  // bytes, from offset 1.
  if (delegate_ && delegate_->onDeleteBackward(this, inputText_.c_str() + length - deleted, int32_t(deleted))) return;
  // The whole input goes: it is cleared here and the place-holder is shown.
  if (length <= deleted) {
    inputText_.clear();
    charCount_ = 0;
    CCLabelTTF::setString(placeHolder_.c_str());
    return;
  }
  // setString recounts the characters of what remains.
  setString(ccText(inputText_, 0, length - deleted).c_str());
}

}  // namespace scene2d
