/*
 * One static dispatcher serves the process: each call with text and a positive length is counted
 * and copied, cut to fit its buffer with a terminator, until forgetInserted resets both.
 */
#include "module/framework/text/cc_ime_dispatcher.h"

namespace scene2d {

CCIMEDispatcher* CCIMEDispatcher::shared() {
  static CCIMEDispatcher dispatcher;
  return &dispatcher;
}

void CCIMEDispatcher::dispatchInsertText(const char* text, int32_t length) {
  if (!text || length <= 0) return;
  ++insertedCount_;
  int32_t i = 0;
  for (; i < length && i < int32_t(sizeof lastInserted_) - 1; ++i) lastInserted_[i] = text[i];
  lastInserted_[i] = '\0';
}

void CCIMEDispatcher::forgetInserted() {
  insertedCount_ = 0;
  lastInserted_[0] = '\0';
}

}  // namespace scene2d
