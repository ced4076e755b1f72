// An integer held as an object.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCInteger : public CCObject {
 public:
  explicit CCInteger(int32_t value) : value_(value) {}

  static CCInteger* create(int32_t value);

  int32_t getValue() const { return value_; }
  void setValue(int32_t value) { value_ = value; }

 private:
  int32_t value_;
};

}  // namespace scene2d
