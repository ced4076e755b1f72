/*
 * Sets the target's opacity in proportion to the progress left, from 255 down to 0. Targets with
 * no RGBA part are skipped, and the reverse is a fade in of the same duration.
 */
#include "module/framework/actions/cc_fade_out.h"

#include <cstdint>

#include "module/framework/actions/cc_fade_in.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

CCFadeOut* CCFadeOut::create(float duration) {
  auto* action = new CCFadeOut;
  action->initWithDuration(duration);
  return ccAutoreleased(action);
}

CCObject* CCFadeOut::duplicate() const {
  auto* copy = tagged(new CCFadeOut);
  copy->initWithDuration(getDuration());
  return copy;
}

void CCFadeOut::update(float progress) {
  // Truncation makes progress 0.5 give 127 and progress 1 give 0.
  if (CCRGBAProtocol* rgba = ccRGBAOf(getTarget())) rgba->setOpacity(uint8_t(uint32_t((1.0f - progress) * 255.0f)));
}

CCFiniteTimeAction* CCFadeOut::reverse() const { return CCFadeIn::create(getDuration()); }

}  // namespace scene2d
