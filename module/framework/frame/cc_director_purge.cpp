/*
 * A fixed table of name and purge-function pairs that the director's purge steps through.
 * ccDirectorPurgeRows exposes it as a read-only span over a static array. The array lives for the
 * whole program, so the span never dangles. Each row's function takes no arguments, so any cache
 * with a static purge can be listed.
 */
#include "module/framework/frame/cc_director_purge.h"

#include "module/framework/sprites/cc_animation_cache.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/files/cc_user_default.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {
namespace {

// Bitmap-font configurations come first; the GL state cache goes last.
constexpr ccDirectorPurgeRow kRows[] = {
    {"ccFNTConfigRemoveCache", ccFNTConfigRemoveCache},
    {"CCAnimationCache", CCAnimationCache::purgeShared}, {"CCSpriteFrameCache", CCSpriteFrameCache::purgeShared},
    {"CCTextureCache", CCTextureCache::purgeShared},     {"CCShaderCache", CCShaderCache::purgeShared},
    {"CCFileUtils", CCFileUtils::purgeShared},           {"CCConfiguration", CCConfiguration::purgeShared},
    {"CCUserDefault", CCUserDefault::purgeShared},       {"CCNotificationCenter", CCNotificationCenter::purgeShared},
    {"ccGLResetStateCache", ccGLResetStateCache},
};

}  // namespace

// The array's length comes from its initializer, so the span covers all ten rows, and a row added
// to kRows is picked up with no other change.
std::span<const ccDirectorPurgeRow> ccDirectorPurgeRows() { return kRows; }

}  // namespace scene2d
