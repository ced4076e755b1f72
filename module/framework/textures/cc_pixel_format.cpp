/*
 * Maps each CCPixelFormat, by its value, to how it is uploaded from memory: the GL format and
 * type, the reported bits per pixel and the packed bytes per pixel. The PVRTC rows have format 0
 * and are not uploaded this way. Opacity comes from a separate list of formats.
 */
#include "module/framework/textures/cc_pixel_format.h"

#include "module/framework/gl/cc_gl_enums.h"

namespace scene2d {
namespace {

using namespace qkgl;

// The rows follow the enum's values, so index 9 is PVRTC2.
constexpr ccPixelFormatInfo kFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE, 32, 4},             // RGBA8888
    {GL_RGB, GL_UNSIGNED_BYTE, 32, 3},              // RGB888
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, 2},       // RGB565
    {GL_ALPHA, GL_UNSIGNED_BYTE, 8, 1},             // A8
    {GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, 1},         // I8
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, 2},  // AI88
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, 2},    // RGBA4444
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, 2},    // RGB5A1
    {0, 0, 4, 0},                                   // PVRTC4
    {0, 0, 2, 0},                                   // PVRTC2
};

}  // namespace

const ccPixelFormatInfo* ccPixelFormatInfoOf(CCPixelFormat format) {
  const auto index = uint32_t(format);
  // A negative value casts to a large unsigned index, so this one comparison rejects it too.
  return index < sizeof kFormats / sizeof kFormats[0] ? &kFormats[index] : nullptr;
}

bool ccPixelFormatIsOpaque(CCPixelFormat format) {
  return format == kCCPixelFormatRGB888 || format == kCCPixelFormatRGB565 || format == kCCPixelFormatI8;
}

}  // namespace scene2d
