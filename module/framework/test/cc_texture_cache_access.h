// What tests read of CCTextureCache beyond its public face.
#pragma once

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {

struct CCTextureCacheTestAccess {
  // Walks the stored textures with their keys, for an account of who holds
  // what; the store must not change meanwhile.
  template <typename Visit>
  static void forEachTexture(const CCTextureCache& self, Visit visit) {
    for (CCDictionaryElement* element = self.textures_->firstElement(); element; element = element->next())
      visit(element->getStrKey(), static_cast<CCTexture2D*>(element->getObject()));
  }
};

}  // namespace scene2d
