// CCImage::renderText: the shared renderer draws, the image takes its
// bitmap.
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/text/text_bitmap_renderer.h"

namespace scene2d {

bool CCImage::renderText(const char* text, int32_t width, int32_t height, int32_t alignment, const char* fontName,
                         int32_t fontSize) {
  if (!text) return false;
  TextBitmapRenderer* renderer = TextBitmapRenderer::shared();
  // The font name is turned into a full path by the file utilities before the shared renderer sees
  // it.
  const ccText fontPath = CCFileUtils::shared()->fullPathForFilename(fontName);
  if (!renderer->render(text, width, height, alignment, fontPath.c_str(), fontSize)) return false;
  int32_t bitmapWidth = 0, bitmapHeight = 0;
  // The image takes the size the renderer returns, not the width and height that were asked for.
  unsigned char* bitmap = renderer->takeBitmap(&bitmapWidth, &bitmapHeight);
  if (!bitmap) return false;
  clear();
  takePixels(bitmap, uint32_t(bitmapWidth), uint32_t(bitmapHeight));
  // The taken pixels are marked as 8-bit components with alpha, already premultiplied.
  hasAlpha_ = 1;
  premultiplied_ = 1;
  bitsPerComponent_ = 8;
  renderer->clearLines();
  return true;
}

}  // namespace scene2d
