// libFuzzer target: sprite-sheet property lists: read, their frames added
// to the sprite-frame cache over a small texture, looked up, removed.
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture2d.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  qkfuzz::putFile("f.plist", data, size);
  if (scene2d::CCDictionary* sheet = scene2d::CCDictionary::createWithContentsOfFile("f.plist")) {
    static const uint8_t kPixels[16 * 16 * 4] = {};
    auto* texture = new scene2d::CCTexture2D;
    texture->initWithData(kPixels, scene2d::kCCPixelFormatRGBA8888, 16, 16, scene2d::CCSize(16, 16));
    scene2d::CCSpriteFrameCache* cache = scene2d::CCSpriteFrameCache::shared();
    cache->addFramesFromDictionary(sheet, texture);
    cache->frameByName("a.png");
    cache->removeFramesFromDictionary(sheet);
    texture->release();
    sheet->release();
  }
  scene2d::CCSpriteFrameCache::purgeShared();
  qkfuzz::endInput();
  return 0;
}
