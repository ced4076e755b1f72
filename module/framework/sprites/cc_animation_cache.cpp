/*
 * Keeps one process-wide animation cache, made on the first shared() call and released by
 * purgeShared. Lookups cast whatever the dictionary holds under a name to an animation.
 */
#include "module/framework/sprites/cc_animation_cache.h"

#include "module/framework/sprites/cc_animation.h"
#include "module/framework/base/cc_dictionary.h"

namespace scene2d {
namespace {

CCAnimationCache* g_sharedAnimationCache = nullptr;

}  // namespace

CCAnimationCache* CCAnimationCache::shared() {
  if (!g_sharedAnimationCache) g_sharedAnimationCache = new CCAnimationCache;
  return g_sharedAnimationCache;
}

void CCAnimationCache::purgeShared() {
  if (!g_sharedAnimationCache) return;
  CCAnimationCache* cache = g_sharedAnimationCache;
  // The global is cleared before the release, so a later shared() call builds a new cache instead
  // of returning the released one.
  g_sharedAnimationCache = nullptr;
  cache->release();
}

CCAnimationCache::CCAnimationCache() : animations_(new CCDictionary) {}

CCAnimationCache::~CCAnimationCache() { animations_->release(); }

CCAnimation* CCAnimationCache::findAnimation(const char* name) const {
  return static_cast<CCAnimation*>(animations_->objectForKey(name));
}

}  // namespace scene2d
