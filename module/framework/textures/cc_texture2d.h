// One GL texture of the framework, made from a decoded image or a PVR
// file: its pixel format, its size in pixels, the share of it that holds
// content and whether its colours are premultiplied by alpha.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/textures/cc_pixel_format.h"

namespace scene2d {

class CCGLProgram;
class CCImage;

class CCTexture2D : public CCObject {
 public:
  CCTexture2D() = default;
  // Releases the program and deletes the GL texture, when there is one.
  ~CCTexture2D() override;

  // Slots 4-14.
  virtual CCPixelFormat format() const;
  virtual uint32_t widthInPixels() const;
  virtual uint32_t heightInPixels() const;
  virtual qkgl::GLuint glName() const;
  virtual float maxCoordS() const;
  virtual void setMaxCoordS(float s);
  virtual float maxCoordT() const;
  virtual void setMaxCoordT(float t);
  // In points: the content size divided by the content scale factor.
  virtual CCSize getContentSize() const;
  virtual CCGLProgram* getShaderProgram() const;
  // Retains the new program before it releases the old one.
  virtual void setShaderProgram(CCGLProgram* program);

  // Makes and fills the GL texture from packed rows of that format
  // (level 0 only; formats 8 and 9 upload nothing). True.
  bool initWithData(const void* pixels, CCPixelFormat format, uint32_t width, uint32_t height,
                    const CCSize& contentSize);
  // False when the image is absent or a side exceeds the GL's maximum
  // texture size; the texture has then released itself.
  bool initWithImage(CCImage* image);
  // As initWithImage for an image its caller is done with: its pixels
  // become the GL layer's kept copy of the texture instead of being copied
  // there, and the image is left without them.
  bool initWithImageTakingPixels(CCImage* image);
  // The image's pixels as they are, RGBA8888 with alpha, RGB888 without.
  bool initWithImageSize(CCImage* image, uint32_t width, uint32_t height);
  // The text rendered with the TrueType font (CCImage::renderText) inside
  // the dimensions (0: as large as the text), then as initWithImage. The
  // alignments are 0 left, 1 centre, 2 right and 0 top, 1 centre, 2
  // bottom. On failure the texture has released itself.
  bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                      int32_t horizontalAlignment, int32_t verticalAlignment);
  // False when the file cannot be read or used; unlike the image inits,
  // the texture stays for its creator to release.
  bool initWithPVRFile(const char* path);

  // Whether textures made from PVR files count as premultiplied (false at
  // start).
  static void setPVRImagesPremultiplied(bool premultiplied);
  // The format used for images with alpha: RGBA8888, never changed.
  static CCPixelFormat defaultAlphaPixelFormat();

  // Of the texture's own format; -1 outside 0-9.
  int32_t bitsPerPixelForFormat() const;
  bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
  // Every texel has alpha 1: made from an opaque image, or from a PVR file
  // of a format without alpha.
  bool isOpaque() const { return opaque_; }

 private:
  friend struct CCTexture2DTestAccess;
  // Makes and binds the GL texture with the framework's parameters and the
  // unpack alignment for the format's rows; the format's description when
  // it can be uploaded, else null.
  const ccPixelFormatInfo* beginTexture(CCPixelFormat format, uint32_t width, uint32_t height);
  // Level 0's format and sizes, no premultiplied alpha, mipmaps or
  // opaqueness, and the position-texture program.
  void noteLevelZero(CCPixelFormat format, uint32_t width, uint32_t height, const CCSize& contentSize);
  // True when the image is present and fits the GL's largest texture;
  // otherwise the texture releases itself.
  bool fitsTexture(CCImage* image);
  // RGBA8888 with alpha, RGB888 without.
  static CCPixelFormat pixelFormatOf(const CCImage& image);
  CCPixelFormat pixelFormat_ = kCCPixelFormatRGBA8888;
  uint32_t pixelsWide_ = 0;
  uint32_t pixelsHigh_ = 0;
  qkgl::GLuint name_ = 0;
  float maxS_ = 0.0f;
  float maxT_ = 0.0f;
  CCSize contentSize_;
  bool hasPremultipliedAlpha_ = false;
  bool hasMipmaps_ = false;
  bool opaque_ = false;
  CCGLProgram* shaderProgram_ = nullptr;
};

}  // namespace scene2d
