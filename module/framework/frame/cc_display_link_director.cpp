/*
 * Frames are driven from the application loop: mainLoop runs once per pass, and invalid_ decides
 * whether that pass draws anything.
 */
#include "module/framework/frame/cc_display_link_director.h"

#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/platform/cc_application.h"

namespace scene2d {

void CCDisplayLinkDirector::setAnimationInterval(double seconds) {
  animationInterval_ = seconds;
  // While stopped, the interval is only stored; the next startAnimation hands it to the
  // application.
  if (invalid_) return;
  stopAnimation();
  startAnimation();
}

void CCDisplayLinkDirector::stopAnimation() { invalid_ = true; }

void CCDisplayLinkDirector::startAnimation() {
  qkcrt::gettimeofday(&lastUpdate_, nullptr);
  invalid_ = false;
  if (CCApplication* application = CCApplication::shared()) application->setAnimationInterval(animationInterval_);
}

void CCDisplayLinkDirector::mainLoop() {
  // The purge check comes before the invalid_ check, so a requested purge runs even while the
  // animation is stopped.
  if (purgeRequested_) {
    purgeRequested_ = false;
    purge();  // the director is gone after this
    return;
  }
  if (invalid_) return;
  drawFrame();
  // The pool is drained only after a drawn frame, so objects autoreleased while stopped wait for
  // the next one.
  CCAutoreleaseStack::shared()->pop();
}

}  // namespace scene2d
