// What tests read of CCSpriteFrameCache beyond its public face.
#pragma once

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"

namespace scene2d {

struct CCSpriteFrameCacheTestAccess {
  // Walks the stored frames with their names; the store must not change
  // meanwhile.
  template <typename Visit>
  static void forEachFrame(const CCSpriteFrameCache& self, Visit visit) {
    for (CCDictionaryElement* element = self.frames_->firstElement(); element; element = element->next())
      visit(element->getStrKey(), static_cast<CCSpriteFrame*>(element->getObject()));
  }
};

}  // namespace scene2d
