/*
 * Gives the animation clock in seconds: frames drawn so far times the frame interval, or zero when
 * no director exists yet.
 */
#include "module/framework/gl/cc_director_time.h"

#include "module/framework/director/cc_director.h"

namespace scene2d {

double ccDirectorAnimationTime() {
  const CCDirector* director = CCDirector::sharedIfAny();
  return director ? double(director->getTotalFrames()) * director->getAnimationInterval() : 0.0;
}

}  // namespace scene2d
