/*
 * The running director's content scale factor, or 1 when none exists; asking never makes one.
 */
#include "module/framework/base/cc_content_scale.h"

#include "module/framework/director/cc_director.h"

namespace scene2d {

float ccContentScaleFactor() {
  const CCDirector* director = CCDirector::sharedIfAny();
  return director ? director->getContentScaleFactor() : 1.0f;
}

}  // namespace scene2d
