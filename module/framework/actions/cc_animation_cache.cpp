/*
 * Keeps one shared cache of animations by name in a dictionary. shared makes the cache on first
 * use, and purgeShared releases it so the next call to shared makes a new one.
 */
#include "module/framework/actions/cc_animation_cache.h"

#include "module/framework/actions/cc_animation.h"
#include "module/framework/base/cc_dictionary.h"

namespace scene2d {
namespace {

CCAnimationCache* g_shared = nullptr;

}  // namespace

CCAnimationCache* CCAnimationCache::shared() {
  if (!g_shared) g_shared = new CCAnimationCache;
  return g_shared;
}

void CCAnimationCache::purgeShared() {
  if (!g_shared) return;
  CCAnimationCache* cache = g_shared;
  // The pointer is cleared before the release, so shared never answers a cache that is being
  // destroyed.
  g_shared = nullptr;
  cache->release();
}

CCAnimationCache::CCAnimationCache() : animations_(new CCDictionary) {}

CCAnimationCache::~CCAnimationCache() { animations_->release(); }

CCAnimation* CCAnimationCache::findAnimation(const char* name) const {
  return static_cast<CCAnimation*>(animations_->objectForKey(name));
}

}  // namespace scene2d
