// The text-input dispatcher, standing in until the text fields exist: it
// has no receiver, so typed text goes nowhere; it keeps the last text it
// was given, for tests.
#pragma once

#include <cstdint>

namespace scene2d {

class CCIMEDispatcher {
 public:
  static CCIMEDispatcher* shared();

  // Text of `length` bytes for the active receiver; nothing for null text
  // or a length of 0.
  void dispatchInsertText(const char* text, int32_t length);

  // What reached it: the number of texts and the last one (cut at 15 bytes).
  int32_t insertedCount() const { return insertedCount_; }
  const char* lastInserted() const { return lastInserted_; }
  void forgetInserted();

 private:
  int32_t insertedCount_ = 0;
  char lastInserted_[16] = {};
};

}  // namespace scene2d
