/*
 * Builds GL textures from raw pixels, decoded images, rendered text and PVR files, and records
 * each one's pixel size, format, content size and sampling range. Every path from memory first
 * calls beginTexture, which sets the unpack alignment, makes and binds a texture name and sets
 * linear, clamped sampling. It then uploads level 0 and calls noteLevelZero to reset the recorded
 * state, after which the image paths set premultiplied alpha and opacity from the image. The PVR
 * path takes the texture its reader made. The shader program is reference counted through
 * setShaderProgram.
 */
#include "module/framework/textures/cc_texture2d.h"

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_content_scale.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/textures/cc_next_power_of_two.h"
#include "module/framework/textures/cc_texture_pvr.h"

namespace scene2d {
namespace {

using namespace qkgl;

// A process-wide flag, set by setPVRImagesPremultiplied, that every PVR texture made after the
// call copies into hasPremultipliedAlpha_.
bool g_pvrImagesPremultiplied = false;

// ccNextPowerOfTwo(0) wraps to 0, so 0 also counts as a power of two here.
bool isPowerOfTwo(uint32_t x) { return ccNextPowerOfTwo(x) == x; }

// 4 for RGBA8888 or sides that are powers of two, else 1; but never 4 when
// the packed rows are not a multiple of 4 bytes long, where GL would read
// padding past each row and, on the last, past the pixels.
GLint unpackAlignmentFor(const ccPixelFormatInfo& info, CCPixelFormat format, uint32_t width, uint32_t height) {
  const bool four = format == kCCPixelFormatRGBA8888 || (isPowerOfTwo(width) && isPowerOfTwo(height));
  // Example: RGB888 at 4x4 has rows of 4*3=12 bytes and gets 4; at 2x2 its rows are 6 bytes, so it
  // gets 1; RGBA8888 at 3x5 has rows of 12 bytes and gets 4.
  return four && uint64_t(width) * info.bytesPerPixel % 4 == 0 ? 4 : 1;
}

// The renderer's alignment code by vertical (top, centre, bottom) and
// horizontal (left, centre, right) alignment: the high nibble vertical
// 1 top, 3 centre, 2 bottom; the low one horizontal 1 left, 3 centre, 2 right.
constexpr int32_t kTextAlignmentCodes[3][3] = {{0x11, 0x13, 0x12}, {0x31, 0x33, 0x32}, {0x21, 0x23, 0x22}};

// Alignments outside the table draw as the renderer draws any code it
// does not know: left, from the top.
int32_t textAlignmentCode(int32_t horizontal, int32_t vertical) {
  // The bounds check comes before the table is indexed; 0 is the code for left, from the top.
  if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) return 0;
  // The row is the vertical alignment and the column the horizontal one: horizontal 1 with
  // vertical 2 gives 0x23, centred at the bottom.
  return kTextAlignmentCodes[vertical][horizontal];
}

}  // namespace

// Drops the reference setShaderProgram took, and deletes the GL texture only if a name was made.
CCTexture2D::~CCTexture2D() {
  if (shaderProgram_) shaderProgram_->release();
  if (name_) ccGLDeleteTexture(name_);
}

// ---- slots 4-14 ----

CCPixelFormat CCTexture2D::format() const { return pixelFormat_; }

uint32_t CCTexture2D::widthInPixels() const { return pixelsWide_; }

uint32_t CCTexture2D::heightInPixels() const { return pixelsHigh_; }

GLuint CCTexture2D::glName() const { return name_; }

float CCTexture2D::maxCoordS() const { return maxS_; }

void CCTexture2D::setMaxCoordS(float s) { maxS_ = s; }

float CCTexture2D::maxCoordT() const { return maxT_; }

void CCTexture2D::setMaxCoordT(float t) { maxT_ = t; }

CCSize CCTexture2D::getContentSize() const {
  // contentSize_ is kept in pixels; at scale 2, 200 pixels report as 100.
  const float scale = ccContentScaleFactor();
  return CCSize(contentSize_.width / scale, contentSize_.height / scale);
}

CCGLProgram* CCTexture2D::getShaderProgram() const { return shaderProgram_; }

void CCTexture2D::setShaderProgram(CCGLProgram* program) {
  // Retaining before releasing keeps a program alive when it is set again on the same texture.
  if (program) program->retain();
  if (shaderProgram_) shaderProgram_->release();
  shaderProgram_ = program;
}

// ---- making ----

const ccPixelFormatInfo* CCTexture2D::beginTexture(CCPixelFormat format, uint32_t width, uint32_t height) {
  const ccPixelFormatInfo* info = ccPixelFormatInfoOf(format);
  const bool uploadable = info && info->format != 0;
  // A format with no row, or one with GL format 0, is not uploaded, and the alignment falls back
  // to 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, uploadable ? unpackAlignmentFor(*info, format, width, height) : 1);
  glGenTextures(1, &name_);
  ccGLBindTexture2D(name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Null tells callers to skip the upload (PVRTC or an unknown value); the texture name is still
  // made and bound.
  return uploadable ? info : nullptr;
}

void CCTexture2D::noteLevelZero(CCPixelFormat format, uint32_t width, uint32_t height, const CCSize& contentSize) {
  contentSize_ = contentSize;
  pixelsWide_ = width;
  pixelsHigh_ = height;
  pixelFormat_ = format;
  // This is the fraction of the texture the content covers: content 100 wide in a 128-wide texture
  // gives 0.78125.
  maxS_ = contentSize.width / float(width);
  maxT_ = contentSize.height / float(height);
  // These are reset for every new level 0; the image paths set premultiplied alpha and opacity
  // again after this call.
  hasPremultipliedAlpha_ = false;
  hasMipmaps_ = false;
  opaque_ = false;
  setShaderProgram(CCShaderCache::shared()->findProgram(kCCShaderPositionTexture));
}

bool CCTexture2D::initWithData(const void* pixels, CCPixelFormat format, uint32_t width, uint32_t height,
                               const CCSize& contentSize) {
  if (const ccPixelFormatInfo* info = beginTexture(format, width, height))
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(info->format), GLsizei(width), GLsizei(height), 0, info->format, info->type,
                 pixels);
  noteLevelZero(format, width, height, contentSize);
  // This returns true even when beginTexture skipped the upload.
  return true;
}

bool CCTexture2D::initWithImage(CCImage* image) {
  // On false, fitsTexture has already released this texture, so the caller must not use it again.
  if (!fitsTexture(image)) return false;
  return initWithImageSize(image, image->width(), image->height());
}

bool CCTexture2D::initWithImageTakingPixels(CCImage* image) {
  if (!fitsTexture(image)) return false;
  const uint32_t width = image->width(), height = image->height();
  const CCPixelFormat format = pixelFormatOf(*image);
  // Packed rows: the layout the unpack alignment makes GL read.
  const size_t size = size_t(width) * height * image->bytesPerPixel();
  if (const ccPixelFormatInfo* info = beginTexture(format, width, height))
    QkGLTexImage2DHandOver(GL_TEXTURE_2D, 0, GLint(info->format), GLsizei(width), GLsizei(height), 0, info->format,
                           info->type, image->giveUpData(), size, qkcrt::free);
  // The content is the full texture, so maxS_ and maxT_ are 1.
  noteLevelZero(format, width, height, CCSize(float(width), float(height)));
  hasPremultipliedAlpha_ = image->isPremultipliedAlpha();
  opaque_ = image->isOpaque();
  return true;
}

bool CCTexture2D::initWithImageSize(CCImage* image, uint32_t width, uint32_t height) {
  // Unlike the taking path, the pixels stay with the image.
  initWithData(image->getData(), pixelFormatOf(*image), width, height, CCSize(float(width), float(height)));
  hasPremultipliedAlpha_ = image->isPremultipliedAlpha();
  opaque_ = image->isOpaque();
  return true;
}

bool CCTexture2D::fitsTexture(CCImage* image) {
  // Both sides are checked against the same limit; a null image also fails.
  const auto limit = uint32_t(CCConfiguration::shared()->getMaxTextureSize());
  if (image && image->width() <= limit && image->height() <= limit) return true;
  release();
  return false;
}

// Images with alpha get the default alpha format, RGBA8888; images without alpha get RGB888.
CCPixelFormat CCTexture2D::pixelFormatOf(const CCImage& image) {
  // Every image of this system has 8 bits a component.
  return image.hasAlpha() ? defaultAlphaPixelFormat() : kCCPixelFormatRGB888;
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                                 int32_t horizontalAlignment, int32_t verticalAlignment) {
  auto* image = new CCImage;
  const bool rendered =
      image->renderText(text, int32_t(dimensions.width), int32_t(dimensions.height),
                        textAlignmentCode(horizontalAlignment, verticalAlignment), fontName, int32_t(fontSize));
  if (!rendered) {
    image->release();
    // On a failed render the image and this texture are both released, as fitsTexture does.
    release();
    return false;
  }
  // The pixels move into the texture, so releasing the image afterwards leaves the upload alone.
  const bool made = initWithImageTakingPixels(image);
  image->release();
  return made;
}

bool CCTexture2D::initWithPVRFile(const char* path) {
  auto* reader = new CCTexturePVR;
  // A reader that fails has released itself.
  if (!reader->initWithContentsOfFile(path)) return false;
  name_ = reader->takeName();
  // The PVR sides are used in full, so the sampling range is 1 on both axes.
  maxS_ = maxT_ = 1.0f;
  pixelsWide_ = reader->width();
  pixelsHigh_ = reader->height();
  contentSize_ = CCSize(float(pixelsWide_), float(pixelsHigh_));
  hasPremultipliedAlpha_ = g_pvrImagesPremultiplied;
  pixelFormat_ = reader->format();
  // More than one level in the file counts as mipmapped.
  hasMipmaps_ = reader->numberOfMipmaps() > 1;
  // Opacity here comes from the format alone: only RGB888, RGB565 and I8 count as opaque.
  opaque_ = ccPixelFormatIsOpaque(pixelFormat_);
  reader->release();
  return true;
}

void CCTexture2D::setPVRImagesPremultiplied(bool premultiplied) { g_pvrImagesPremultiplied = premultiplied; }

CCPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return kCCPixelFormatRGBA8888; }

// A format with no row gives -1.
int32_t CCTexture2D::bitsPerPixelForFormat() const {
  const ccPixelFormatInfo* info = ccPixelFormatInfoOf(pixelFormat_);
  return info ? info->bitsPerPixel : -1;
}

}  // namespace scene2d
