// Pictures of the screens that may be missing from the data: a missing
// image or frame leaves its node out and is traced once per name, so a
// screen with gaps still works by keyboard and mouse.
#pragma once

#include <set>
#include <span>
#include <string>
#include <vector>

#include "module/framework/base/cc_color.h"

// The names of the missing pictures traced so far: each is traced once. The
// functions below trace through the shared one.
class MissingPictureTrace {
 public:
  static MissingPictureTrace& shared();

  // Traces "missing picture: <name>" unless that name was traced before.
  void report(const std::string& name);

 private:
  std::set<std::string> traced_;
};

namespace scene2d {
class CCNode;
class CCSprite;
class CCLabelTTF;
class CCPoint;
}  // namespace scene2d

// A sprite of the image file; null (traced once) when it cannot be loaded.
scene2d::CCSprite* screenSprite(const std::string& path);
// A sprite of the cached frame; null (traced once) when there is none.
scene2d::CCSprite* screenFrameSprite(const std::string& frame);
// A label in the screens' font ("./Fonts/Play-Bold.ttf"); null (traced
// once) when the font cannot be used.
scene2d::CCLabelTTF* screenLabel(const std::string& text, float size);
// A sprite of no size: the stand-in for a missing picture where the
// screen needs a node (a button's image, a knob that moves).
scene2d::CCSprite* emptySprite();
// A sprite of the cached frame added to `batch`; when the frame is
// missing, a sprite of no size added to `elsewhere` (a batch takes only
// its sheet's sprites). Never null.
scene2d::CCSprite* batchFrameSprite(const std::string& frame, scene2d::CCNode* batch, scene2d::CCNode* elsewhere,
                                    int z = 0);
// The sprite, or a sprite of no size in place of a missing one.
scene2d::CCSprite* orEmpty(scene2d::CCSprite* sprite);
// A batch node of the sheet's image, or a bare node when the image is
// missing.
scene2d::CCNode* batchOf(const std::string& image);
// The frames of the sheets "<base><suffix>.plist", in order; the textures
// not loaded yet are decoded side by side
// (CCSpriteFrameCache::addFramesWithFiles).
void addScreenSheets(const std::vector<std::string>& bases, const std::string& suffix);
// Keeps a menu item's images that no node took (a bare node for a missing
// frame, an image without a batch) alive with the item, in a hidden child:
// the item does not own its images, and one left alone would be freed with
// the autorelease pool while the item still shows and hides it. Null
// images are passed over.
void keepLooseImages(scene2d::CCNode* item, std::span<scene2d::CCNode* const> images);
// Adds the child when there is one.
void addIfAny(scene2d::CCNode* parent, scene2d::CCNode* child, int z);
// A node that may be missing: shown or hidden, coloured, measured (0 wide
// when missing).
void show(scene2d::CCNode* node, bool visible);
void hide(scene2d::CCNode* node);
void setColor(scene2d::CCLabelTTF* label, scene2d::ccColor3B colour);
float widthOf(scene2d::CCNode* node);

inline constexpr char kScreenFont[] = "./Fonts/Play-Bold.ttf";
