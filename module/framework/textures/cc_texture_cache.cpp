#include "module/framework/textures/cc_texture_cache.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/lower_case.h"

namespace scene2d {
namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

// The decoder by the first of these parts found in the lower-cased name;
// none leaves the decoder to tell the type from the data.
struct NamedType {
  const char* part;
  ImageFormat format;
};
constexpr NamedType kNamedTypes[] = {
    {".png", kImageFormatPng},  {".jpg", kImageFormatJpeg},  {".jpeg", kImageFormatJpeg},
    {".tif", kImageFormatTiff}, {".tiff", kImageFormatTiff},
};

ImageFormat imageFormatOf(const ccText& lowerName) {
  for (const NamedType& named : kNamedTypes)
    if (lowerName.find(named.part) != ccText::npos) return named.format;
  return kImageFormatUndetermined;
}

}  // namespace

CCTextureCache* CCTextureCache::shared() {
  if (!g_sharedTextureCache) g_sharedTextureCache = new CCTextureCache;
  return g_sharedTextureCache;
}

void CCTextureCache::purgeShared() {
  if (!g_sharedTextureCache) return;
  CCTextureCache* cache = g_sharedTextureCache;
  g_sharedTextureCache = nullptr;
  cache->release();
}

CCTextureCache::CCTextureCache() : textures_(new CCDictionary) {}

CCTextureCache::~CCTextureCache() { textures_->release(); }

uint32_t CCTextureCache::count() const { return textures_->count(); }

CCTexture2D* CCTextureCache::addImage(const char* name) {
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  if (auto* cached = static_cast<CCTexture2D*>(textures_->objectForKey(key.c_str()))) return cached;
  const ccText lower = ccLowerCaseCopy(key.c_str());
  if (lower.size() >= 4 && lower.find(".pvr") != ccText::npos) return addPVRImage(key.c_str());

  CCTexture2D* texture = nullptr;
  const FileData file = CCFileUtils::shared()->getFileData(key.c_str(), "rb");
  auto* image = new CCImage;
  if (file && image->decode(file.data(), file.size(), imageFormatOf(lower))) {
    texture = new CCTexture2D;
    if (texture->initWithImage(image)) {
      textures_->setObject(texture, key.c_str());
      texture->release();  // the store holds the only reference
    } else {
      texture = nullptr;  // it has released itself
    }
  }
  image->release();
  return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
  if (auto* cached = static_cast<CCTexture2D*>(textures_->objectForKey(path))) return cached;
  auto* texture = new CCTexture2D;
  if (!texture->initWithPVRFile(CCFileUtils::shared()->fullPathForFilename(path).c_str())) {
    texture->release();
    return nullptr;
  }
  textures_->setObject(texture, path);
  texture->autorelease();  // the store keeps the reference it took
  return texture;
}

void CCTextureCache::removeTextureForKey(const char* name) {
  if (!name) return;
  textures_->removeObjectForKey(CCFileUtils::shared()->fullPathForFilename(name).c_str());
}

void CCTextureCache::removeUnusedTextures() {
  // Collected first, so that the store does not change while it is walked.
  auto* unused = new CCArray;
  for (CCDictionaryElement* element = textures_->firstElement(); element; element = element->next())
    if (element->getObject()->getReferenceCount() == 1) unused->addObject(CCString::create(element->getStrKey()));
  textures_->removeObjectsForKeys(unused);
  unused->release();
}

void CCTextureCache::reportCachedTextures() const {
  for (CCDictionaryElement* element = textures_->firstElement(); element; element = element->next()) {
    const auto* texture = static_cast<const CCTexture2D*>(element->getObject());
    (void)texture->bitsPerPixelForFormat();
    (void)texture->widthInPixels();
    (void)texture->heightInPixels();
  }
}

}  // namespace scene2d
