// The blend functions a sprite and a batch node choose between by their
// texture's alpha: premultiplied or straight.
#pragma once

#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_blend_func.h"

namespace scene2d {

inline constexpr ccBlendFunc kPremultipliedBlend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr ccBlendFunc kStraightBlend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

}  // namespace scene2d
