/*
 * Keeps one texture per full file path in a dictionary. Every name goes through the file
 * utilities' full-path lookup first, so aliases share one entry. addImage checks the store and
 * sends names containing a PVR marker to addPVRImage. Otherwise it takes a picture waiting in the
 * decoded store, or reads and decodes the file, then makes and stores the texture. The shared
 * instance is created lazily, and after purgeShared the next call starts a new, empty one.
 */
#include "module/framework/textures/cc_texture_cache.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/image_file_kind.h"
#include "module/framework/textures/lower_case.h"

namespace scene2d {
namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

}  // namespace

CCTextureCache* CCTextureCache::shared() {
  // Created on the first call, and again on the first call after purgeShared.
  if (!g_sharedTextureCache) g_sharedTextureCache = new CCTextureCache;
  return g_sharedTextureCache;
}

void CCTextureCache::purgeShared() {
  if (!g_sharedTextureCache) return;
  CCTextureCache* cache = g_sharedTextureCache;
  // The global is cleared before the release, so the next shared() builds a fresh, empty cache
  // instead of returning the one being freed.
  g_sharedTextureCache = nullptr;
  cache->release();
}

CCTextureCache::CCTextureCache() : textures_(new CCDictionary), decoded_(new CCDictionary) {}

CCTextureCache::~CCTextureCache() {
  textures_->release();
  decoded_->release();
}

// Counts stored textures only; pictures waiting in decoded_ are not included.
uint32_t CCTextureCache::count() const { return textures_->count(); }

CCTexture2D* CCTextureCache::addImage(const char* name) {
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  // A hit returns before anything is lower-cased or read, so a repeat or an alias of the same path
  // opens no file.
  if (auto* cached = static_cast<CCTexture2D*>(textures_->objectForKey(key.c_str()))) return cached;
  const ccText lower = ccLowerCaseCopy(key.c_str());
  // Lower-casing makes the PVR test case-blind, as for "upper.PVR"; the full path stays the key.
  if (ccIsPVRName(lower)) return addPVRImage(key.c_str());

  // A waiting picture comes back already retained for this call, so the release below balances it
  // just as it does a freshly made CCImage.
  CCImage* image = takeDecodedImage(key);
  if (!image) {
    const FileData file = CCFileUtils::shared()->getFileData(key.c_str(), "rb");
    image = new CCImage;
    // A missing file and a failed decode take the same exit and store nothing, so a later request
    // reads the file again; the lower-cased name's type picks the decoder.
    if (!file || !image->decode(file.data(), file.size(), ccImageFormatOfName(lower))) {
      image->release();
      return nullptr;
    }
  }
  auto* texture = new CCTexture2D;
  const bool made = texture->initWithImageTakingPixels(image);
  image->release();
  if (!made) return nullptr;  // it has released itself
  // Only textures that were made are stored, so a refused image, such as one wider than the GL
  // maximum, is read again on every request.
  textures_->setObject(texture, key.c_str());
  texture->release();  // the store holds the only reference
  return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* name) const {
  if (!name) return nullptr;
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  return static_cast<CCTexture2D*>(textures_->objectForKey(key.c_str()));
}

bool CCTextureCache::needsDecode(const char* name) const {
  if (!name || textureForKey(name)) return false;
  return !decoded_->objectForKey(CCFileUtils::shared()->fullPathForFilename(name).c_str());
}

void CCTextureCache::addDecodedImage(const char* name, CCImage* image) {
  if (!name || !image) return;
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  // Skipped when a texture is already stored, since addImage would return that and never take the
  // picture.
  if (!textures_->objectForKey(key.c_str())) decoded_->setObject(image, key.c_str());
}

void CCTextureCache::dropDecodedImages() { decoded_->removeAllObjects(); }

CCImage* CCTextureCache::takeDecodedImage(const ccText& key) {
  auto* image = static_cast<CCImage*>(decoded_->objectForKey(key.c_str()));
  if (!image) return nullptr;
  // Retained before the entry is removed, so the store letting go is not the last release; the
  // caller owns this reference.
  image->retain();
  decoded_->removeObjectForKey(key.c_str());
  return image;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
  // The key is the path exactly as passed; from addImage that is already the full path, so both
  // lookups agree.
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
  // A reference count of 1 means the store holds the only reference, as addImage leaves it; a
  // texture retained elsewhere has 2 or more and stays.
  for (CCDictionaryElement* element = textures_->firstElement(); element; element = element->next())
    if (element->getObject()->getReferenceCount() == 1) unused->addObject(CCString::create(element->getStrKey()));
  textures_->removeObjectsForKeys(unused);
  unused->release();
}

void CCTextureCache::reportCachedTextures() const {
  // Each texture's bits per pixel and pixel sides are read and discarded.
  for (CCDictionaryElement* element = textures_->firstElement(); element; element = element->next()) {
    const auto* texture = static_cast<const CCTexture2D*>(element->getObject());
    (void)texture->bitsPerPixelForFormat();
    (void)texture->widthInPixels();
    (void)texture->heightInPixels();
  }
}

}  // namespace scene2d
