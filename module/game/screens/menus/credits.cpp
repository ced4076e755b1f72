/*
 * Shows the credits screen. createScene chooses the Russian or the English credits file from the
 * active text table's type and wraps a new Credits in a scene. init builds the background, the
 * bands and the back button from placement tables. It then reads the file into a caption and a
 * list of entries and hands them to a RunContainer. The roll starts scrolling only once the scene
 * has finished entering. The back button and the back key both stop the roll and leave: to
 * EndGameScene when the run result is completed, otherwise to OptionDialog.
 */
#include "module/game/screens/menus/credits.h"

#include <pugixml.hpp>

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/credits_layout.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"

using namespace scene2d;

namespace {

// This must equal the Russian index in the text table's code list.
constexpr int kRussian = 0;  // the text table's language type

// Only element children count, so text and comment nodes are skipped. Each element contributes its
// "value" attribute as one line.
std::vector<std::string> childValues(const pugi::xml_node& element) {
  std::vector<std::string> values;
  for (const pugi::xml_node child : element.children())
    if (child.type() == pugi::node_element) values.emplace_back(readText(child.attribute("value")));
  return values;
}

}  // namespace

CCScene* Credits::createScene(RunResult result) {
  // Every other type, including one outside the table, gets the English file.
  const char* file = Localization::instance()->getType() == kRussian ? "credits_rus.xml" : "credits_eng.xml";
  return sceneHolding(new Credits(file, result));
}

Credits::Credits(std::string fileName, RunResult result) : fileName_(std::move(fileName)), result_(result) {}

// Elements with other names are ignored. A missing file yields a null root, whose children are
// empty, so the contents come back empty.
Credits::Contents Credits::read(const std::string& fileName) {
  Contents contents;
  const pugi::xml_node root = XmlDocumentCache::instance()->getDocument(fileName).child("root");
  for (const pugi::xml_node element : root.children()) {
    const std::string_view name = element.name();
    if (name == "Caption") {
      contents.caption = element.text().get();
    } else if (name == "SubCaption") {
      const std::string value = readText(element.attribute("value"));
      // A main subcaption becomes a single line under the "#1" title. Any other subcaption titles
      // its own children.
      if (readInt(element.attribute("main")) == 1)
        contents.entries.push_back({"#1", {value}});
      else
        contents.entries.push_back({value, childValues(element)});
    } else if (name == "strings") {
      contents.entries.push_back({"", childValues(element)});
    }
  }
  return contents;
}

bool Credits::init() {
  if (!CCLayer::init()) return false;
  const CCSize& win = CCDirector::shared()->getWinSize();
  const float w = win.width, h = win.height;
  selectGraphicsSet();
  const float gs = getGraphicsScale();
  // The layout is designed for 2048x1536. For example, a 1024x768 window with graphics scale 1
  // gives sx = sy = 0.5.
  const float sx = w / 2048 * gs, sy = h / 1536 * gs;
  const std::string suffix = getGraphicsSuffix();

  CCLayer* content = CCLayer::create();
  // The content layer scales by the vertical factor only, so the button and the batch keep their
  // proportions on wider windows.
  content->setScale(sy);
  addChildZ(content, 3);

  CCSpriteFrameCache::shared()->addFramesWithFile(("common_content2" + suffix + ".plist").c_str());
  CCSpriteBatchNode* batch = CCSpriteBatchNode::create(("common_content2" + suffix + ".png").c_str(), 29);
  // Without the batch, every button image falls back to a blank node in the image lambda below.
  if (batch) {
    batch->setPosition(CCPoint(0, 0));
    content->addChildZ(batch, 0);
  }

  CCNode* const sheets[] = {this, content};
  const PlacedSprites pictures = place(creditsPictures(), {win, gs, suffix, sheets});
  if (CCSprite* background = pictures["background"]) {
    background->setScaleX(sx);
    background->setScaleY(sy);
  }
  if (CCSprite* top = pictures["top band"]) {
    // sx * 2048 / gs works out to the window width w, for example 1024 for a 1024-wide window.
    top->setScaleX(sx * 2048 / gs);
    top->setScaleY(sy / 3);
  }
  if (CCSprite* bottom = pictures["bottom band"]) {
    // The bottom band is the same picture turned over. Unlike the top band, its height is scaled
    // by sy, not sy / 3.
    bottom->setRotation(180);
    bottom->setScaleX(sx * 2048 / gs);
    bottom->setScaleY(sy);
  }

  // The item does not own its images: each lives in the batch node, or a
  // stand-in node in the content layer when the frame is missing.
  auto image = [&](const char* base) -> CCNode* {
    CCSprite* sprite = batch ? screenFrameSprite(base + suffix + ".png") : nullptr;
    if (!sprite) {
      CCNode* none = CCNode::create();
      content->addChild(none);
      return none;
    }
    batch->addChildZ(sprite, 0);
    return sprite;
  };
  MenuItemSpriteAnimated* back =
      MenuItemSpriteAnimated::createAnimated(image("backButton"), image("backButton_pressed"), image("backButton_activ"),
                                             ccMenuSel(&Credits::onBackButton), nullptr, this);
  // layerScale is sy because the button sits inside the scaled content layer, so placed positions
  // must allow for that scale.
  const PlacementTarget inContent{
      .window = win, .graphicsScale = gs, .suffix = suffix, .sheets = sheets, .layerScale = sy};
  back->setPosition(place(creditsButtons(), inContent).at("back"));
  // Dividing by gs keeps the touch margin the same on screen whatever graphics set is loaded.
  back->setTouchMargin(160 / gs);
  CCMenu* menu = CCMenu::createEmpty();
  menu->setPosition(CCPoint(0, 0));
  menu->addChild(back);
  content->addChild(menu);

  // Caption and entries are kept as members, and the roll is given those members.
  Contents contents = read(fileName_);
  caption_ = std::move(contents.caption);
  entries_ = std::move(contents.entries);
  roll_ = new RunContainer(caption_);
  roll_->setEntries(entries_);
  // At z 1 the roll sits above the background and below the content layer at z 3, so the back
  // button stays on top.
  addChildZ(roll_, 1);
  return true;
}

void Credits::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  // The back key and the scrolling both begin only after the entering transition, not in init.
  setKeypadEnabled(true);
  roll_->startScrolling();
}

void Credits::onBackButton(CCObject*) {
  // The roll is stopped before the scene is replaced, so it does not keep scrolling during the
  // fade.
  roll_->stopScrolling();
  playClick();
  CCScene* next = result_.isCompleted() ? EndGameScene::createScene(result_) : OptionDialog::createScene();
  replaceWithFade(kScreenFade, next);
}

// The hardware back key takes the same path as the button.
void Credits::keyBackClicked() { onBackButton(nullptr); }
