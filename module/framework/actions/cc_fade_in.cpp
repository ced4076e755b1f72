/*
 * Sets the target's opacity in proportion to progress, from 0 up to 255. Targets with no RGBA part
 * are skipped, and the reverse is a fade out of the same duration.
 */
#include "module/framework/actions/cc_fade_in.h"

#include <cstdint>

#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

CCFadeIn* CCFadeIn::create(float duration) {
  auto* action = new CCFadeIn;
  action->initWithDuration(duration);
  return ccAutoreleased(action);
}

CCObject* CCFadeIn::duplicate() const {
  auto* copy = tagged(new CCFadeIn);
  copy->initWithDuration(getDuration());
  return copy;
}

void CCFadeIn::update(float progress) {
  // The cast to uint32_t truncates, so progress 0.5 gives 127.5 and then 127, and only progress 1
  // reaches 255.
  if (CCRGBAProtocol* rgba = ccRGBAOf(getTarget())) rgba->setOpacity(uint8_t(uint32_t(progress * 255.0f)));
}

CCFiniteTimeAction* CCFadeIn::reverse() const { return CCFadeOut::create(getDuration()); }

}  // namespace scene2d
