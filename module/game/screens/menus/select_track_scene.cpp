#include "module/game/screens/menus/select_track_scene.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/selection_screen.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/track_data.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

// The third location has no bonus tracks yet.
constexpr int32_t kLocationWithoutBonus = 2;
constexpr int32_t kStoryLabelTag = 0;
constexpr int32_t kBonusLabelTag = 1;

// The plate's location number of the i-th story track.
int32_t storyPlateLocation(size_t i) { return i < 3 ? 0 : i < 6 ? 1 : 2; }

void setTabImages(CCMenuItemSprite* tab, const std::string& frame) {
  if (!tab) return;
  CCSprite* normal = screenFrameSprite(frame);
  CCSprite* selected = screenFrameSprite(frame);
  if (normal) tab->setNormalImage(normal);
  if (selected) tab->setSelectedImage(selected);
}

}  // namespace

CCScene* Select_trackScene::createScene(bool storyFirst) {
  CCScene* scene = CCScene::create();
  auto* layer = new Select_trackScene(storyFirst);
  layer->init();
  layer->autorelease();
  scene->addChild(layer);
  return scene;
}

Select_trackScene::Select_trackScene(bool storyFirst)
    : locationIndex_(SelectionMemory::instance()->currentLocation), storyShown_(storyFirst) {
  const auto [story, bonus] = SelectionMemory::instance()->getTrackSelection(locationIndex_);
  rememberedStory_ = story;
  rememberedBonus_ = bonus;
}

Select_trackScene::~Select_trackScene() = default;

bool Select_trackScene::init() {
  if (!CCLayer::init()) return false;
  setKeypadEnabled(false);
  window_ = CCDirector::shared()->getWinSize();
  SoundManager::instance()->loadSound("ui_click.wav");
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  const float sx = graphicsScale_ * window_.width / 2048;
  contentScale_ = graphicsScale_ * window_.height / 1536;

  CCLayer* content = CCLayer::create();
  content->setScale(contentScale_);
  tabLayer_ = CCLayer::create();
  tabLayer_->setScaleX(0.83f * sx);
  tabLayer_->setScaleY(0.83f * contentScale_);
  addChildZ(tabLayer_, 1);
  addChildZ(content, 0);
  for (const char* name : {"track_content", "common_content1", "common_content2"})
    CCSpriteFrameCache::shared()->addFramesWithFile(sheet(name, ".plist").c_str());

  buildContent(content);
  buildTabs();
  fillScrollers();

  const bool bonusFirst = !storyShown_ && SelectionMemory::instance()->getModeFlag(locationIndex_);
  if (bonusFirst) {
    bonusShown_ = false;
    showBonusTracks(nullptr);
  } else {
    storyShown_ = false;
    showStoryTracks(nullptr);
  }
  if (!rememberedStory_.empty()) storyScroller_->scrollToPlateByName(rememberedStory_);
  if (!rememberedBonus_.empty()) bonusScroller_->scrollToPlateByName(rememberedBonus_);
  return true;
}

void Select_trackScene::buildContent(CCLayer* content) {
  const float w = window_.width, h = window_.height, g = graphicsScale_, s = contentScale_;
  const float left = (w - w / s) / 2, right = (w + w / s) / 2, bottom = h / 2 - 614 / g;

  CCSpriteBatchNode* common1 = CCSpriteBatchNode::create(sheet("common_content1", ".png").c_str(), 29);
  if (common1) content->addChildZ(common1, -1);
  CCSpriteBatchNode* common2 = CCSpriteBatchNode::create(sheet("common_content2", ".png").c_str(), 29);
  if (common2) content->addChildZ(common2, 0);
  addSelectionLines(common1, w, h, g, suffix_);

  const LocationData* location = GameCatalogue::instance()->getLocationList().at(size_t(locationIndex_));
  const std::string title = Localization::instance()->getItemName(location->getName());
  for (HorizontalScroller** scroller : {&storyScroller_, &bonusScroller_}) {
    *scroller = new HorizontalScroller;
    (*scroller)->create(HorizontalScroller::kTrackList, title, "");
    (*scroller)->autorelease();
    (*scroller)->setPosition(CCPoint(w / 2, h / 2 + 20 * 1.35f * h / w));
    content->addChildZ(*scroller, 3);
    (*scroller)->setTouchEnabled(true);
  }

  Localization* texts = Localization::instance();
  addSelectionLabel(content, texts->getString("ctrl_play"), 60, CCPoint(right - 350 / g, bottom), CCPoint(1, 0.5f), g,
                    1);
  addSelectionLabel(content, texts->getString("ctrl_back"), 60, CCPoint(left + 350 / g, bottom), CCPoint(0, 0.5f), g,
                    1);
  // The options title, as the screen has always shown.
  addSelectionLabel(content, texts->getString("options_tit"), 60, CCPoint(left + 350 / g, h / 2 + 614 / g),
                    CCPoint(0, 0.5f), g, 1);

  playItem_ =
      selectionButton(common2, content, suffix_, "playButton", this, ccMenuSel(&Select_trackScene::onPlayButton));
  playItem_->setPosition(CCPoint(right - 230 / g, bottom));
  backItem_ =
      selectionButton(common2, content, suffix_, "backButton", this, ccMenuSel(&Select_trackScene::onBackButton));
  backItem_->setPosition(CCPoint(left + 230 / g, bottom));
  CCMenu* menu = CCMenu::create({playItem_, backItem_});
  menu->setPosition(CCPoint(0, 0));
  content->addChildZ(menu, 1);

  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 2);
  infoPlate_->init();
}

void Select_trackScene::buildTabs() {
  const float w = window_.width, h = window_.height, g = graphicsScale_;
  const float x0 = w / 2 - 692 / g, y0 = h / 2 + 740 / g;
  const float r = (g * w / 2048) / contentScale_;
  auto tabScale = [&](CCNode* node) {
    node->setScaleX(1.2f);
    node->setScaleY(1.2f * r);
  };
  if (CCSprite* background = screenFrameSprite(sheet("modes_bg", ".png"))) {
    background->setPosition(CCPoint(x0, y0));
    tabScale(background);
    tabLayer_->addChildZ(background, 0);
  }
  auto tab = [&](const char* frame, ccMenuHandler handler, float x) {
    auto image = [&]() -> CCNode* {
      if (CCSprite* sprite = screenFrameSprite(sheet(frame, ".png"))) return sprite;
      return CCNode::create();
    };
    CCMenuItemSprite* item = CCMenuItemSprite::create(image(), image(), this, handler);
    item->setPosition(CCPoint(x, y0));
    tabScale(item);
    return item;
  };
  storyTab_ = tab("story_normal", ccMenuSel(&Select_trackScene::showStoryTracks), x0 - 220 / g);
  bonusTab_ = tab("bonus_normal", ccMenuSel(&Select_trackScene::showBonusTracks), x0 + 220 / g);

  Localization* texts = Localization::instance();
  const struct {
    const char* key;
    float x;
    int32_t tag;
  } labels[] = {{"tracks_story_but", x0 - 208 / g, kStoryLabelTag}, {"tracks_bonus_but", x0 + 226 / g, kBonusLabelTag}};
  for (const auto& l : labels) {
    CCLabelTTF* label = screenLabel(texts->getString(l.key), 72);
    if (!label) continue;
    label->setPosition(CCPoint(l.x, y0));
    label->setScaleX(1 / g);
    label->setScaleY(r / g);
    tabLayer_->addChildZTag(label, 2, l.tag);
  }
  CCMenu* menu = CCMenu::create({storyTab_, bonusTab_});
  menu->setPosition(CCPoint(0, 0));
  tabLayer_->addChildZ(menu, 0);
}

void Select_trackScene::fillScrollers() {
  const LocationData* location = GameCatalogue::instance()->getLocationList().at(size_t(locationIndex_));
  UserRecord* record = UserRecord::current();
  Localization* texts = Localization::instance();
  auto add = [&](HorizontalScroller* scroller, const TrackData* track, int32_t plateLocation) {
    const std::string& name = track->getName();
    scroller->addTrackPlate(0, name, plateLocation, record ? record->getStars(name) : 0,
                            record ? record->getPoints(name) : 0, track->isLocked(), texts->getItemName(name));
  };
  const std::vector<TrackData*>& story = location->getStoryTracks();
  for (size_t i = 0; i < story.size(); ++i) add(storyScroller_, story[i], storyPlateLocation(i));
  for (const TrackData* track : location->getBonusTracks()) add(bonusScroller_, track, 0);
}

// ---- tabs ----

void Select_trackScene::paintTabs(bool story) {
  setTabImages(storyTab_, sheet(story ? "story_pressed" : "story_normal", ".png"));
  setTabImages(bonusTab_, sheet(story ? "bonus_normal" : "bonus_pressed", ".png"));
  if (auto* label = dynamic_cast<CCLabelTTF*>(tabLayer_->getChildByTag(kStoryLabelTag)))
    label->setColor(story ? palette::kCream : palette::kWhite);
  if (auto* label = dynamic_cast<CCLabelTTF*>(tabLayer_->getChildByTag(kBonusLabelTag)))
    label->setColor(story ? palette::kWhite : palette::kCream);
}

void Select_trackScene::showScrollers(bool story) {
  storyShown_ = story;
  bonusShown_ = !story;
  storyScroller_->setVisible(story);
  storyScroller_->setTouchEnabled(story);
  bonusScroller_->setVisible(!story);
  bonusScroller_->setTouchEnabled(!story);
}

void Select_trackScene::showStoryTracks(CCObject*) {
  if (storyShown_) return;
  paintTabs(true);
  showScrollers(true);
}

void Select_trackScene::showBonusTracks(CCObject*) {
  if (locationIndex_ == kLocationWithoutBonus) {
    auto* dialog = new ModalDialog(this);
    addChildZ(dialog, 10);
    dialog->open();
    setControlsEnabled(false);
    return;
  }
  if (bonusShown_) return;
  paintTabs(false);
  showScrollers(false);
}

HorizontalScroller* Select_trackScene::activeScroller() const {
  if (storyShown_) return storyScroller_;
  return bonusShown_ ? bonusScroller_ : nullptr;
}

// ---- choosing ----

void Select_trackScene::onPlayButton(CCObject*) {
  playClick();
  HorizontalScroller* scroller = storyShown_ ? storyScroller_ : bonusScroller_;
  scroller->snapBackIfOutOfBounds();
  if (Scroller_plate* plate = scroller->currentPlate())
    chooseTrack(plate, Localization::instance()->getItemName(scroller->currentPlateName()));
}

void Select_trackScene::rememberTracks() {
  SelectionMemory::instance()->setTrackSelection(locationIndex_, storyScroller_->currentPlateName(),
                                                 bonusScroller_->currentPlateName(), bonusShown_);
}

void Select_trackScene::onBackButton(CCObject*) {
  setKeypadEnabled(false);
  rememberTracks();
  playClick();
  replaceWithFade(kScreenFade, TrackScene::createScene());
}

void Select_trackScene::chooseTrack(Scroller_plate* plate, const std::string& displayName) {
  setKeypadEnabled(false);
  const TrackData* track = GameCatalogue::instance()->findTrack(plate->getName());
  if (!track) return;
  if (track->isLocked()) {
    std::vector<ModalDialog::Line> lines = lockLines(*track);
    setControlsEnabled(false);
    auto* dialog = new ModalDialog(this, lines, displayName, track);
    addChildZ(dialog, 10);
    dialog->open();
    return;
  }
  rememberTracks();
  GameSettings::instance()->setTrackName(plate->getName());
  const std::vector<std::string>& tricks = track->getTricks();
  if (!tricks.empty())
    replaceWithFade(kScreenFade, TricksWindow::createScene("", &tricks, true, nullptr));
  else
    CCDirector::shared()->replaceScene(createTrackLoaderScene(1, 0));
}

void Select_trackScene::setControlsEnabled(bool enabled) {
  if (HorizontalScroller* scroller = activeScroller()) {
    scroller->setTouchEnabled(enabled);
    scroller->refreshTrackLocks();
  }
  infoPlate_->refreshCoins();
  for (CCMenuItem* item : {playItem_, backItem_, static_cast<CCMenuItem*>(storyTab_),
                           static_cast<CCMenuItem*>(bonusTab_)})
    item->setEnabled(enabled);
  setKeypadEnabled(enabled);
}

// ---- keys ----

void Select_trackScene::keyBackClicked() { onBackButton(nullptr); }

void Select_trackScene::keyAction(int32_t code) {
  ccLog("----- >> %i", code);
  HorizontalScroller* scroller = storyShown_ ? storyScroller_ : bonusScroller_;
  switch (code) {
    case kNavLeft: scroller->scrollToPreviousPage(); break;
    case kNavRight: scroller->scrollToNextPage(); break;
    case kNavActivate: onPlayButton(nullptr); break;
    default: break;
  }
}

void Select_trackScene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kMenu); }

void Select_trackScene::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  enterSelectionScreen(this);
}
