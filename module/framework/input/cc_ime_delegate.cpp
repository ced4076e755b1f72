/*
 * Base receiver of typed text. Construction registers it with the shared dispatcher and
 * destruction unregisters it. Attaching and detaching go through the dispatcher's consent checks,
 * and every other hook does nothing.
 */
#include "module/framework/input/cc_ime_delegate.h"

#include "module/framework/input/cc_ime_dispatcher.h"

namespace scene2d {

CCIMEDelegate::CCIMEDelegate() { CCIMEDispatcher::shared()->addDelegate(this); }

CCIMEDelegate::~CCIMEDelegate() { CCIMEDispatcher::shared()->removeDelegate(this); }

bool CCIMEDelegate::attachWithIME() { return CCIMEDispatcher::shared()->attachDelegate(this); }

bool CCIMEDelegate::detachWithIME() { return CCIMEDispatcher::shared()->detachDelegate(this); }

// Because the base refuses, a receiver that does not override this can never become active through
// attachWithIME. Only setActiveDelegate skips the question.
bool CCIMEDelegate::canAttachWithIME() { return false; }

void CCIMEDelegate::didAttachWithIME() {}

bool CCIMEDelegate::canDetachWithIME() { return false; }

void CCIMEDelegate::didDetachWithIME() {}

void CCIMEDelegate::insertText(const char* text, int32_t length) {}

void CCIMEDelegate::deleteBackward() {}

const char* CCIMEDelegate::getContentText() { return nullptr; }

void CCIMEDelegate::keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {}

void CCIMEDelegate::keyboardDidShow(CCIMEKeyboardNotificationInfo& info) {}

void CCIMEDelegate::keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {}

void CCIMEDelegate::keyboardDidHide(CCIMEKeyboardNotificationInfo& info) {}

}  // namespace scene2d
