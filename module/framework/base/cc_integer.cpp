/*
 * Builds a CCInteger whose only reference belongs to the current autorelease pool.
 */
#include "module/framework/base/cc_integer.h"

namespace scene2d {

CCInteger* CCInteger::create(int32_t value) {
  auto* integer = new CCInteger(value);
  integer->autorelease();
  return integer;
}

}  // namespace scene2d
