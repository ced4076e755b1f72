/*
 * Keeps the shared table of sprite frames. A sheet's property list is read into a dictionary, and
 * its texture path is taken from the metadata or from the sheet's own name. The texture is loaded
 * through the texture cache, and each entry becomes a frame through the reader for the sheet's
 * format. loadedFiles_ and frameCounts_ record which sheets were added and how many entries each
 * had, so a repeated add returns the stored count without reading the file. Removals clear those
 * marks so sheets can load again, and addFramesWithFiles reads every list first, then plans
 * background decodes before adding the sheets in list order.
 */
#include "module/framework/sprites/cc_sprite_frame_cache.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_geometry_text.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/framework/textures/image_decode_ahead.h"

namespace scene2d {
namespace {

// Made by shared() and released by purgeShared(); a shared() call after a purge builds a fresh
// cache.
CCSpriteFrameCache* g_sharedSpriteFrameCache = nullptr;

// A sheet's value that should be a dictionary; anything else reads as one
// without keys (null here).
CCDictionary* dictionaryOf(CCObject* value) { return dynamic_cast<CCDictionary*>(value); }

// The text under the key, empty for a missing key or dictionary.
const char* textOf(const CCDictionary* dictionary, const char* key) {
  return dictionary ? dictionary->valueForKey(key)->getCString() : "";
}
float floatOf(const CCDictionary* dictionary, const char* key) {
  return dictionary ? dictionary->valueForKey(key)->floatValue() : 0.0f;
}
int32_t intOf(const CCDictionary* dictionary, const char* key) {
  return dictionary ? dictionary->valueForKey(key)->intValue() : 0;
}
bool boolOf(const CCDictionary* dictionary, const char* key) {
  return dictionary && dictionary->valueForKey(key)->boolValue();
}

// One frame's values as its sheet's layout gives them.
struct FrameValues {
  CCRect rect;
  // Only formats 2 and 3 set this, so format 1 ignores a "rotated" key.
  bool rotated = false;
  CCPoint offset;
  CCSize originalSize;
};

FrameValues readFormat0(const CCDictionary* d) {
  FrameValues v;
  v.rect = CCRect(floatOf(d, "x"), floatOf(d, "y"), floatOf(d, "width"), floatOf(d, "height"));
  v.offset = CCPoint(floatOf(d, "offsetX"), floatOf(d, "offsetY"));
  // Original sizes are made non-negative: an originalWidth of -40 gives 40.
  v.originalSize = CCSize(float(std::abs(intOf(d, "originalWidth"))), float(std::abs(intOf(d, "originalHeight"))));
  return v;
}

FrameValues readFormat1(const CCDictionary* d) {
  FrameValues v;
  v.rect = ccRectFromText(textOf(d, "frame"));
  v.offset = ccPointFromText(textOf(d, "offset"));
  v.originalSize = ccSizeFromText(textOf(d, "sourceSize"));
  return v;
}

FrameValues readFormat2(const CCDictionary* d) {
  FrameValues v = readFormat1(d);
  v.rotated = boolOf(d, "rotated");
  return v;
}

FrameValues readFormat3(const CCDictionary* d) {
  FrameValues v;
  v.rect = CCRect();
  // Only the origin of textureRect is used, and the size comes from spriteSize. So
  // "{{5,6},{99,99}}" with "{8,9}" gives (5, 6, 8, 9).
  v.rect.origin = ccRectFromText(textOf(d, "textureRect")).origin;
  v.rect.size = ccSizeFromText(textOf(d, "spriteSize"));
  v.offset = ccPointFromText(textOf(d, "spriteOffset"));
  v.originalSize = ccSizeFromText(textOf(d, "spriteSourceSize"));
  v.rotated = boolOf(d, "textureRotated");
  return v;
}

// The readers of the sheet layouts 0-3.
constexpr FrameValues (*kFormatReaders[])(const CCDictionary*) = {readFormat0, readFormat1, readFormat2, readFormat3};
// This is also the upper bound checked before kFormatReaders is indexed.
constexpr int32_t kFormatWithAliases = 3;

// The sheet's name with the extension of its file part replaced by
// ".png"; a file part without one gets ".png" added.
ccText defaultTexturePath(std::string_view plist) {
  const size_t dot = plist.rfind('.');
  const size_t slash = plist.rfind('/');
  // A dot counts only if it comes after the last slash. So "v1.2/menu" gets ".png" added, while
  // "v1.2/menu.sheet.plist" becomes "v1.2/menu.sheet.png".
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  ccText path(hasExtension ? plist.substr(0, dot) : plist);
  path += ".png";
  return path;
}

}  // namespace

CCSpriteFrameCache* CCSpriteFrameCache::shared() {
  if (!g_sharedSpriteFrameCache) {
    g_sharedSpriteFrameCache = new CCSpriteFrameCache;
    g_sharedSpriteFrameCache->init();
  }
  return g_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeShared() {
  if (!g_sharedSpriteFrameCache) return;
  CCSpriteFrameCache* cache = g_sharedSpriteFrameCache;
  // Clearing the global before the release means shared() never hands out the cache that is being
  // destroyed.
  g_sharedSpriteFrameCache = nullptr;
  cache->release();
}

bool CCSpriteFrameCache::init() {
  frames_ = new CCDictionary;
  aliases_ = new CCDictionary;
  loadedFiles_.clear();
  frameCounts_.clear();
  return true;
}

CCSpriteFrameCache::~CCSpriteFrameCache() {
  if (frames_) frames_->release();
  if (aliases_) aliases_->release();
}

uint32_t CCSpriteFrameCache::frameCount() const { return frames_->count(); }

int32_t CCSpriteFrameCache::addFramesWithFile(const char* plist) {
  // Both containers compare with std::less<>, so a string_view can look up ccText keys without a
  // copy.
  if (loadedFiles_.count(std::string_view(plist))) {
    const auto counted = frameCounts_.find(std::string_view(plist));
    return counted == frameCounts_.end() ? 0 : counted->second;
  }
  // A list that cannot be read adds nothing and stays unloaded.
  const SheetList sheet = readSheetList(plist);
  return sheet.list ? addSheet(plist, sheet) : 0;
}

void CCSpriteFrameCache::addFramesWithFiles(const std::vector<ccText>& plists) {
  // The pointers into plists stay valid for the whole call, because plists is not changed.
  std::vector<std::pair<const ccText*, SheetList>> sheets;
  for (const ccText& plist : plists) {
    // Loaded names are skipped without looking up a count, since this method returns nothing.
    if (loadedFiles_.count(std::string_view(plist))) continue;
    const SheetList sheet = readSheetList(plist.c_str());
    // Unreadable lists drop out here, before any decode is planned.
    if (sheet.list) sheets.emplace_back(&plist, sheet);
  }
  // Of the textures to decode, the first is decoded here, at its turn, and
  // the rest handed to the thread.
  CCTextureCache* textures = CCTextureCache::shared();
  std::unique_ptr<ImageDecodeAhead> ahead;
  bool firstLeftHere = false;
  for (const auto& [plist, sheet] : sheets) {
    // Textures the cache already has need no decode, so they are neither the first nor handed to
    // the thread.
    if (!textures->needsDecode(sheet.texture.c_str())) continue;
    if (!firstLeftHere) {
      firstLeftHere = true;
      // The first texture that needs a decode is skipped here, so addSheet decodes it on this
      // thread while the thread works on the rest.
      continue;
    }
    // The decoder is only made once a second texture needs decoding. With one or none, all
    // decoding happens in addSheet.
    if (!ahead) ahead = std::make_unique<ImageDecodeAhead>();
    ahead->hand(sheet.texture.c_str());
  }
  for (const auto& [plist, sheet] : sheets) {
    // Delivery happens just before each sheet is added, so textures still load in list order. It
    // is also asked for textures that were never handed to the thread.
    if (ahead) ahead->deliver(sheet.texture.c_str());
    addSheet(plist->c_str(), sheet);
  }
}

CCSpriteFrameCache::SheetList CCSpriteFrameCache::readSheetList(const char* plist) {
  CCFileUtils* files = CCFileUtils::shared();
  SheetList sheet;
  sheet.list = CCDictionary::createWithContentsOfFile(files->fullPathForFilename(plist).c_str());
  if (!sheet.list) return sheet;
  const char* textureName = textOf(dictionaryOf(sheet.list->objectForKey("metadata")), "textureFileName");
  // A named texture is looked for beside the sheet: "sheet.png" for "ui/hd/menu.plist" becomes
  // "ui/hd/sheet.png". Missing metadata or an empty name falls back to the sheet's own name.
  sheet.texture = *textureName ? ccText(files->pathBesideFile(textureName, plist)) : defaultTexturePath(plist);
  return sheet;
}

int32_t CCSpriteFrameCache::addSheet(const char* plist, const SheetList& sheet) {
  int32_t count = 0;
  // Without its texture the sheet is neither counted nor marked loaded, so a later call reads it
  // again.
  if (CCTexture2D* texture = CCTextureCache::shared()->addImage(sheet.texture.c_str())) {
    count = addFramesFromDictionary(sheet.list, texture);
    loadedFiles_.emplace(plist);
    // Reloading a removed sheet overwrites its earlier count.
    frameCounts_.insert_or_assign(ccText(plist), count);
  }
  // The list is released on both paths, so the caller must not use sheet.list afterwards.
  sheet.list->release();
  return count;
}

int32_t CCSpriteFrameCache::addFramesFromDictionary(CCDictionary* sheet, CCTexture2D* texture) {
  const CCDictionary* metadata = dictionaryOf(sheet->objectForKey("metadata"));
  // A sheet without metadata reads as format 0.
  const int32_t format = intOf(metadata, "format");
  const CCDictionary* frames = dictionaryOf(sheet->objectForKey("frames"));
  if (!frames) return 0;
  int32_t count = 0;
  for (CCDictionaryElement* entry = frames->firstElement(); entry; entry = entry->next()) {
    // Entries are counted before the checks below, so skipped entries count too: an unknown format
    // with two entries returns 2 and adds nothing.
    ++count;
    const char* name = entry->getStrKey();
    // An existing frame is never replaced.
    if (frames_->objectForKey(name)) continue;
    if (format < 0 || format > kFormatWithAliases) continue;
    const CCDictionary* frameValues = dictionaryOf(entry->getObject());
    // An entry that is not a dictionary leaves frameValues null, and every reader then gives zero
    // values.
    const FrameValues v = kFormatReaders[format](frameValues);
    if (format == kFormatWithAliases && frameValues) {
      if (const auto* aliases = dynamic_cast<const CCArray*>(frameValues->objectForKey("aliases"))) {
        // Each alias maps to the frame's name, not to the frame itself, so it only finds a frame
        // while one of that name is in frames_. A later sheet may point the same alias at another
        // name.
        CCString* frameName = CCString::create(name);
        for (CCObject* alias : *aliases)
          if (const auto* aliasName = dynamic_cast<const CCString*>(alias))
            aliases_->setObject(frameName, aliasName->getCString());
      }
    }
    auto* frame = new CCSpriteFrame;
    frame->initWithTexturePixels(texture, v.rect, v.rotated, v.offset, v.originalSize);
    frames_->setObject(frame, name);
    // Releasing the construction reference leaves only the dictionary's. removeUnusedFrames takes
    // a count of 1 to mean that only the cache holds the frame.
    frame->release();
  }
  return count;
}

CCSpriteFrame* CCSpriteFrameCache::frameByName(const char* name) const {
  if (auto* frame = static_cast<CCSpriteFrame*>(frames_->objectForKey(name))) return frame;
  if (const auto* frameName = dynamic_cast<const CCString*>(aliases_->objectForKey(name)))
    return static_cast<CCSpriteFrame*>(frames_->objectForKey(frameName->getCString()));
  return nullptr;
}

// A frame of a name two sheets list belongs to the sheet that was loaded
// first (a loaded frame is never replaced): the other sheet's removal
// leaves it, as that sheet stays loaded and would never add it again.
void CCSpriteFrameCache::removeFramesFromFile(const char* plist) {
  const SheetList sheet = readSheetList(plist);
  if (sheet.list) {
    // Only listed frames on this sheet's texture are removed, so a frame of the same name that
    // another sheet added stays.
    removeListedFrames(sheet.list, CCTextureCache::shared()->textureForKey(sheet.texture.c_str()));
    sheet.list->release();
  }
  const auto loaded = loadedFiles_.find(std::string_view(plist));
  // The sheet becomes loadable again even if its list cannot be read now, and its count in
  // frameCounts_ stays.
  if (loaded != loadedFiles_.end()) loadedFiles_.erase(loaded);
}

void CCSpriteFrameCache::removeFramesFromDictionary(CCDictionary* sheet) { removeListedFrames(sheet, nullptr); }

void CCSpriteFrameCache::removeListedFrames(CCDictionary* sheet, const CCTexture2D* onlyOn) {
  const CCDictionary* frames = dictionaryOf(sheet->objectForKey("frames"));
  if (!frames) return;
  // Names are gathered first and then removed with a single removeObjectsForKeys call.
  auto* names = new CCArray;
  for (CCDictionaryElement* entry = frames->firstElement(); entry; entry = entry->next()) {
    const auto* frame = static_cast<const CCSpriteFrame*>(frames_->objectForKey(entry->getStrKey()));
    if (frame && (!onlyOn || frame->getTexture() == onlyOn)) names->addObject(CCString::create(entry->getStrKey()));
  }
  frames_->removeObjectsForKeys(names);
  names->release();
}

void CCSpriteFrameCache::removeUnusedFrames() {
  auto* unused = new CCArray;
  for (CCDictionaryElement* entry = frames_->firstElement(); entry; entry = entry->next())
    if (entry->getObject()->getReferenceCount() == 1) unused->addObject(CCString::create(entry->getStrKey()));
  frames_->removeObjectsForKeys(unused);
  // Frames do not record which sheet they came from, so after any removal every sheet is made
  // loadable again.
  if (unused->count() > 0) loadedFiles_.clear();
  unused->release();
}

}  // namespace scene2d
