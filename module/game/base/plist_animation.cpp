/*
 * Builds a one-pass frame animation from a sprite sheet. The sheet's plist is loaded into the
 * shared sprite-frame cache, and its frames are looked up by numbered name. The resulting array
 * becomes a CCAnimation wrapped in a CCAnimate.
 */
#include "module/game/base/plist_animation.h"

#include "module/framework/actions/cc_animate.h"
#include "module/framework/sprites/cc_animation.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/text_utils.h"

using scene2d::CCSpriteFrameCache;

scene2d::CCAnimate* makePlistAnimation(const std::string& name, const std::string& folder, float delay) {
  CCSpriteFrameCache* cache = CCSpriteFrameCache::shared();
  const int32_t count = cache->addFramesWithFile((folder + name + ".plist").c_str());
  // A negative count from the loader becomes capacity 0, and the loop below then adds nothing, so
  // the result is an animation of no frames.
  scene2d::CCArray* frames = scene2d::CCArray::createWithCapacity(count > 0 ? uint32_t(count) : 0);
  // A frame the sheet lacks stays a gap: the animation shows nothing then.
  for (int32_t i = 1; i <= count; ++i)
    frames->addObject(cache->frameByName((name + "_" + intToText(i) + ".png").c_str()));
  return scene2d::CCAnimate::create(scene2d::CCAnimation::createWithFrames(frames, delay));
}
