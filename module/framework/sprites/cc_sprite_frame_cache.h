// The process-wide store of sprite frames by name. Sprite sheets (property
// lists of four layouts, formats 0-3) add the frames of one texture;
// format 3 sheets also give frames alias names. A sheet is read once while
// its name is listed as loaded.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CCSpriteFrameCache : public CCObject {
 public:
  // Made on first use.
  static CCSpriteFrameCache* shared();
  // Releases the cache and every frame only it holds.
  static void purgeShared();

  bool init();

  // The frames of the sheet; the count of its frame entries (0 when its
  // list or its texture cannot be had). A sheet already loaded under that
  // exact name is not read again: its earlier count is returned.
  int32_t addFramesWithFile(const char* plist);
  // The sheets' frames, as addFramesWithFile adds them one after another,
  // their textures uploaded in the same order; but the first texture not
  // in the texture cache yet is decoded here while a thread decodes the
  // others, so that a screen's sheets cost about their slowest decode
  // rather than the sum.
  void addFramesWithFiles(const std::vector<ccText>& plists);
  // The frames listed under the sheet's "frames" in the layout its
  // "metadata" gives, on that texture; a name already held keeps its
  // frame. The count of entries, those skipped included.
  int32_t addFramesFromDictionary(CCDictionary* sheet, CCTexture2D* texture);
  // By frame name, else by alias; null when neither knows the name.
  CCSpriteFrame* frameByName(const char* name) const;
  // The sheet's frames go and it can be loaded again; aliases and its
  // count stay. A frame of a listed name that another sheet added (on
  // another texture) stays with that sheet.
  void removeFramesFromFile(const char* plist);
  // Every frame the sheet lists, whichever sheet added it.
  void removeFramesFromDictionary(CCDictionary* sheet);
  // Frames that only the cache holds go; when any went, every sheet can be
  // loaded again.
  void removeUnusedFrames();

  uint32_t frameCount() const;

 private:
  friend struct CCSpriteFrameCacheTestAccess;
  CCSpriteFrameCache() = default;
  ~CCSpriteFrameCache() override;

  // A sheet's list, read, and the path of its texture.
  struct SheetList {
    CCDictionary* list = nullptr;  // retained
    ccText texture;
  };
  // Null list when the sheet's list cannot be read.
  static SheetList readSheetList(const char* plist);
  // Loads the list's texture and adds its frames under the sheet's name;
  // releases the list.
  int32_t addSheet(const char* plist, const SheetList& sheet);
  // The frames the sheet lists that the cache holds; with `onlyOn`, only
  // those on that texture.
  void removeListedFrames(CCDictionary* sheet, const CCTexture2D* onlyOn);

  CCDictionary* frames_ = nullptr;
  CCDictionary* aliases_ = nullptr;  // alias -> CCString of the frame name
  std::set<ccText, std::less<>, ccAllocator<ccText>> loadedFiles_;
  std::map<ccText, int32_t, std::less<>, ccAllocator<std::pair<const ccText, int32_t>>> frameCounts_;
};

}  // namespace scene2d
