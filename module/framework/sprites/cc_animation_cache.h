// Animations stored by name. Nothing in this system adds to it, so every
// lookup finds nothing; sprites ask it for named animations.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCAnimation;
class CCDictionary;

class CCAnimationCache : public CCObject {
 public:
  // Made with an empty store on first use.
  static CCAnimationCache* shared();
  static void purgeShared();

  // The animation stored under the name, or null.
  CCAnimation* findAnimation(const char* name) const;

 private:
  CCAnimationCache();
  ~CCAnimationCache() override;

  CCDictionary* animations_;
};

}  // namespace scene2d
