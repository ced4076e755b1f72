// The process-wide store of sprite frames by name. Sprite sheets (property
// lists of four layouts, formats 0-3) add the frames of one texture;
// format 3 sheets also give frames alias names. A sheet is read once while
// its name is listed as loaded.
#pragma once

#include <cstdint>
#include <map>
#include <set>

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
  // The frames listed under the sheet's "frames" in the layout its
  // "metadata" gives, on that texture; a name already held keeps its
  // frame. The count of entries, those skipped included.
  int32_t addFramesFromDictionary(CCDictionary* sheet, CCTexture2D* texture);
  // By frame name, else by alias; null when neither knows the name.
  CCSpriteFrame* frameByName(const char* name) const;
  // The sheet's frames go and it can be loaded again; aliases and its
  // count stay.
  void removeFramesFromFile(const char* plist);
  void removeFramesFromDictionary(CCDictionary* sheet);
  // Frames that only the cache holds go; when any went, every sheet can be
  // loaded again.
  void removeUnusedFrames();

  uint32_t frameCount() const;

 private:
  CCSpriteFrameCache() = default;
  ~CCSpriteFrameCache() override;

  CCDictionary* frames_ = nullptr;
  CCDictionary* aliases_ = nullptr;  // alias -> CCString of the frame name
  std::set<ccText, std::less<>, ccAllocator<ccText>> loadedFiles_;
  std::map<ccText, int32_t, std::less<>, ccAllocator<std::pair<const ccText, int32_t>>> frameCounts_;
};

}  // namespace scene2d
