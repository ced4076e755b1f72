/*
 * Runs the track selection of the location held in SelectionMemory. init loads the sheets, builds
 * a scaled content layer and a separately scaled tab layer, fills a story and a bonus
 * HorizontalScroller from the catalogue, and shows one of them. The tabs swap which scroller is
 * visible and touchable, and storyShown_ and bonusShown_ record the active one for play, keys and
 * memory. Play hands the current plate to chooseTrack, which either opens a ModalDialog for a
 * locked track, with controls off until setControlsEnabled(true), or stores the choice and leaves.
 * rememberTracks writes both plates and the active tab back for the constructor's next read.
 */
#include "module/game/screens/menus/select_track_scene.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/select_track_scene_layout.h"
#include "module/game/screens/menus/selection_screen.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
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
// Tags that let paintTabs find the two tab labels among tabLayer_'s children; buildTabs assigns
// them.
constexpr int32_t kStoryLabelTag = 0;
constexpr int32_t kBonusLabelTag = 1;

// The plate's location number of the i-th story track.
int32_t storyPlateLocation(size_t i) { return i < 3 ? 0 : i < 6 ? 1 : 2; }

// Gives a tab fresh normal and selected sprites of one frame, built as two separate nodes so each
// image has its own. A frame that yields no sprite leaves that image as it was.
void setTabImages(CCMenuItemSprite* tab, const std::string& frame) {
  if (!tab) return;
  CCSprite* normal = screenFrameSprite(frame);
  CCSprite* selected = screenFrameSprite(frame);
  if (normal) tab->setNormalImage(normal);
  if (selected) tab->setSelectedImage(selected);
}

}  // namespace

// The layer is initialised before autorelease, so the scene's addChild holds the reference that
// keeps it alive.
CCScene* Select_trackScene::createScene(bool storyFirst) {
  CCScene* scene = CCScene::create();
  auto* layer = new Select_trackScene(storyFirst);
  layer->init();
  layer->autorelease();
  scene->addChild(layer);
  return scene;
}

// Reads the current location and its remembered plate names before init, so init can scroll to
// them once the plates exist.
Select_trackScene::Select_trackScene(bool storyFirst)
    : locationIndex_(SelectionMemory::instance()->currentLocation), storyShown_(storyFirst) {
  const auto [story, bonus] = SelectionMemory::instance()->getTrackSelection(locationIndex_);
  rememberedStory_ = story;
  rememberedBonus_ = bonus;
}

Select_trackScene::~Select_trackScene() = default;

bool Select_trackScene::init() {
  if (!CCLayer::init()) return false;
  // The keypad stays off while the screen is built; setControlsEnabled(true) is what turns it back
  // on.
  setKeypadEnabled(false);
  window_ = CCDirector::shared()->getWinSize();
  SoundManager::instance()->loadSound("ui_click.wav");
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  // sx and contentScale_ scale the window against 2048 and 1536. At 1024 x 768 with graphicsScale_
  // 1 both are 0.5. At 1280 x 720 sx is 0.625 and contentScale_ is 0.46875, so the tab layer is
  // stretched differently in x and y.
  const float sx = graphicsScale_ * window_.width / 2048;
  contentScale_ = graphicsScale_ * window_.height / 1536;

  CCLayer* content = CCLayer::create();
  content->setScale(contentScale_);
  tabLayer_ = CCLayer::create();
  tabLayer_->setScaleX(0.83f * sx);
  tabLayer_->setScaleY(0.83f * contentScale_);
  // The tab layer sits above the content (z 1 against 0) and is scaled on its own, not through
  // content.
  addChildZ(tabLayer_, 1);
  addChildZ(content, 0);
  // Added before buildContent, whose batches and frame sprites are made from these sheets.
  addScreenSheets({"track_content", "common_content1", "common_content2"}, suffix_);

  // buildTabs needs the layout that buildContent returns, and fillScrollers needs the scrollers it
  // creates.
  buildTabs(buildContent(content));
  fillScrollers();

  // A caller's storyFirst overrides the remembered bonus flag. The flag only picks the bonus tab
  // when storyFirst is false.
  const bool bonusFirst = !storyShown_ && SelectionMemory::instance()->getModeFlag(locationIndex_);
  if (bonusFirst) {
    // The flag of the tab about to be shown is cleared so the show call's early return cannot skip
    // it; storyShown_ still holds storyFirst from the constructor.
    bonusShown_ = false;
    showBonusTracks(nullptr);
  } else {
    storyShown_ = false;
    showStoryTracks(nullptr);
  }
  // Empty names, from a location never browsed, leave each scroller on its first plate.
  if (!rememberedStory_.empty()) storyScroller_->scrollToPlateByName(rememberedStory_);
  if (!rememberedBonus_.empty()) bonusScroller_->scrollToPlateByName(rememberedBonus_);
  return true;
}

PlacedSprites Select_trackScene::buildContent(CCLayer* content) {
  const float w = window_.width, h = window_.height;
  // Each batch has a capacity of 29. common1 lies under the rest at z -1 and carries the selection
  // lines.
  CCSpriteBatchNode* common1 = CCSpriteBatchNode::create(sheet("common_content1", ".png").c_str(), 29);
  if (common1) content->addChildZ(common1, -1);
  CCSpriteBatchNode* common2 = CCSpriteBatchNode::create(sheet("common_content2", ".png").c_str(), 29);
  if (common2) content->addChildZ(common2, 0);
  addSelectionLines(common1, w, h, graphicsScale_, suffix_);

  const LocationData* location = GameCatalogue::instance()->getLocationList().at(size_t(locationIndex_));
  const std::string title = Localization::instance()->getItemName(location->getName());
  // Both scrollers are built alike, with the location's localised name as title. Each is centred
  // and raised by 20 * 1.35 * h / w, which is 20.25 at 1024 x 768. Both start touch-enabled;
  // showScrollers later leaves only one visible and touchable.
  for (HorizontalScroller** scroller : {&storyScroller_, &bonusScroller_}) {
    *scroller = new HorizontalScroller;
    (*scroller)->create(HorizontalScroller::kTrackList, title, "");
    (*scroller)->autorelease();
    (*scroller)->setPosition(CCPoint(w / 2, h / 2 + 20 * 1.35f * h / w));
    content->addChildZ(*scroller, 3);
    (*scroller)->setTouchEnabled(true);
  }

  // The order matches TrackSelectionSheet: index 0 is the content layer, index 1 the tab layer.
  CCNode* const sheets[] = {content, tabLayer_};
  const PlacedSprites layout = place(trackSelectionLayout(), {.window = window_,
                                                              .graphicsScale = graphicsScale_,
                                                              .suffix = suffix_,
                                                              .sheets = sheets,
                                                              .layerScale = contentScale_});
  // The buttons take the spots placed by the layout. The menu sits at the origin so those
  // positions stay in content coordinates.
  playItem_ =
      selectionButton(common2, content, suffix_, "playButton", this, ccMenuSel(&Select_trackScene::onPlayButton));
  playItem_->setPosition(layout.at("play button"));
  backItem_ =
      selectionButton(common2, content, suffix_, "backButton", this, ccMenuSel(&Select_trackScene::onBackButton));
  backItem_->setPosition(layout.at("back button"));
  CCMenu* menu = CCMenu::create({playItem_, backItem_});
  menu->setPosition(CCPoint(0, 0));
  content->addChildZ(menu, 1);

  // The info plate goes on this layer at z 2, outside the scaled content; setControlsEnabled later
  // refreshes its coins.
  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 2);
  infoPlate_->init();
  return layout;
}

void Select_trackScene::buildTabs(const PlacedSprites& layout) {
  // r is sx / contentScale_, that is width / 2048 over height / 1536 for any graphicsScale_: 1 at
  // 1024 x 768 and 1.333 at 1280 x 720. Scaling by 1.2 in x and by 1.2 * r in y undoes the tab
  // layer's uneven scale, so the strip and tabs end up scaled by about 0.996 * sx both ways.
  const float r = (graphicsScale_ * window_.width / 2048) / contentScale_;
  auto tabScale = [&](CCNode* node) {
    node->setScaleX(1.2f);
    node->setScaleY(1.2f * r);
  };
  if (CCSprite* background = layout["tab strip"]) tabScale(background);
  auto tab = [&](const char* frame, ccMenuHandler handler, const char* element) {
    // A frame that yields no sprite falls back to an empty node, so the item always gets two
    // images.
    auto image = [&]() -> CCNode* {
      if (CCSprite* sprite = screenFrameSprite(sheet(frame, ".png"))) return sprite;
      return CCNode::create();
    };
    CCMenuItemSprite* item = CCMenuItemSprite::create(image(), image(), this, handler);
    item->setPosition(layout.at(element));
    tabScale(item);
    return item;
  };
  storyTab_ = tab("story_normal", ccMenuSel(&Select_trackScene::showStoryTracks), "story tab");
  bonusTab_ = tab("bonus_normal", ccMenuSel(&Select_trackScene::showBonusTracks), "bonus tab");

  const struct {
    const char* element;
    int32_t tag;
  } labels[] = {{"story label", kStoryLabelTag}, {"bonus label", kBonusLabelTag}};
  // Labels are tagged for paintTabs. Their y scale of r / graphicsScale_ corrects for the tab
  // layer's different x and y scales.
  for (const auto& l : labels)
    if (CCLabelTTF* label = layout.label(l.element)) {
      label->setScaleY(r / graphicsScale_);
      label->setTag(l.tag);
    }
  CCMenu* menu = CCMenu::create({storyTab_, bonusTab_});
  menu->setPosition(CCPoint(0, 0));
  tabLayer_->addChildZ(menu, 0);
}

void Select_trackScene::fillScrollers() {
  const LocationData* location = GameCatalogue::instance()->getLocationList().at(size_t(locationIndex_));
  UserRecord* record = UserRecord::current();
  Localization* texts = Localization::instance();
  // Each plate shows the profile's stars and points, or 0 for both when there is no current
  // record, plus the track's lock state and localised name.
  auto add = [&](HorizontalScroller* scroller, const TrackData* track, int32_t plateLocation) {
    const std::string& name = track->getName();
    scroller->addTrackPlate(0, name, plateLocation, record ? record->getStars(name) : 0,
                            record ? record->getPoints(name) : 0, track->isLocked(), texts->getItemName(name));
  };
  const std::vector<TrackData*>& story = location->getStoryTracks();
  // Story plates take a location number from their index: 0 for the first three, 1 for the next
  // three, 2 after that. Bonus plates always get 0.
  for (size_t i = 0; i < story.size(); ++i) add(storyScroller_, story[i], storyPlateLocation(i));
  for (const TrackData* track : location->getBonusTracks()) add(bonusScroller_, track, 0);
}

// ---- tabs ----

void Select_trackScene::paintTabs(bool story) {
  // The active tab shows its pressed frame and a cream label; the other shows its normal frame and
  // a white label.
  setTabImages(storyTab_, sheet(story ? "story_pressed" : "story_normal", ".png"));
  setTabImages(bonusTab_, sheet(story ? "bonus_normal" : "bonus_pressed", ".png"));
  if (auto* label = dynamic_cast<CCLabelTTF*>(tabLayer_->getChildByTag(kStoryLabelTag)))
    label->setColor(story ? palette::kCream : palette::kWhite);
  if (auto* label = dynamic_cast<CCLabelTTF*>(tabLayer_->getChildByTag(kBonusLabelTag)))
    label->setColor(story ? palette::kWhite : palette::kCream);
}

// Keeps exactly one scroller visible and touchable and keeps the two flags opposite.
void Select_trackScene::showScrollers(bool story) {
  storyShown_ = story;
  bonusShown_ = !story;
  storyScroller_->setVisible(story);
  storyScroller_->setTouchEnabled(story);
  bonusScroller_->setVisible(!story);
  bonusScroller_->setTouchEnabled(!story);
}

void Select_trackScene::showStoryTracks(CCObject*) {
  // A second tap on the active tab does nothing.
  if (storyShown_) return;
  paintTabs(true);
  showScrollers(true);
}

void Select_trackScene::showBonusTracks(CCObject*) {
  // This location always answers the bonus tab with a dialog and disabled controls, leaving the
  // story tab active. The check comes before the early return, so every tap opens the dialog.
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

// Returns null while neither flag is set, as in init before the first show call.
HorizontalScroller* Select_trackScene::activeScroller() const {
  if (storyShown_) return storyScroller_;
  return bonusShown_ ? bonusScroller_ : nullptr;
}

// ---- choosing ----

void Select_trackScene::onPlayButton(CCObject*) {
  playClick();
  HorizontalScroller* scroller = storyShown_ ? storyScroller_ : bonusScroller_;
  // The scroller is snapped back before its current plate is read. An empty scroller returns no
  // plate, and play then does nothing.
  scroller->snapBackIfOutOfBounds();
  if (Scroller_plate* plate = scroller->currentPlate())
    chooseTrack(plate, Localization::instance()->getItemName(scroller->currentPlateName()));
}

void Select_trackScene::rememberTracks() {
  // Stores both scrollers' plates and bonusShown_ as the mode flag that init reads to reopen the
  // bonus tab.
  SelectionMemory::instance()->setTrackSelection(locationIndex_, storyScroller_->currentPlateName(),
                                                 bonusScroller_->currentPlateName(), bonusShown_);
}

void Select_trackScene::onBackButton(CCObject*) {
  // The keypad goes off before the fade starts, so no further keys act here while it runs.
  setKeypadEnabled(false);
  rememberTracks();
  playClick();
  replaceWithFade(kScreenFade, TrackScene::createScene());
}

void Select_trackScene::chooseTrack(Scroller_plate* plate, const std::string& displayName) {
  // The keypad goes off first. On a locked track, the dialog's later call to setControlsEnabled
  // turns it back on.
  setKeypadEnabled(false);
  const TrackData* track = GameCatalogue::instance()->findTrack(plate->getName());
  if (!track) return;
  if (track->isLocked()) {
    // For a locked track, the controls go off and a dialog opens at z 10 with the lock lines and
    // the name. Paying or closing brings the controls back through setControlsEnabled without
    // leaving the screen.
    std::vector<ModalDialog::Line> lines = lockLines(*track);
    setControlsEnabled(false);
    auto* dialog = new ModalDialog(this, lines, displayName, track);
    addChildZ(dialog, 10);
    dialog->open();
    return;
  }
  // For an open track, memory and the game's track name are set before leaving. Tricks lead to the
  // tricks window with a fade; otherwise the loader replaces this scene at once, without a fade.
  rememberTracks();
  GameSettings::instance()->setTrackName(plate->getName());
  const std::vector<std::string>& tricks = track->getTricks();
  if (!tricks.empty())
    replaceWithFade(kScreenFade, TricksWindow::createScene("", &tricks, true, nullptr));
  else
    CCDirector::shared()->replaceScene(createTrackLoaderScene(1, 0));
}

void Select_trackScene::setControlsEnabled(bool enabled) {
  // Refreshing the locks lets a plate just paid for drop its lock, and refreshing the coins shows
  // the ones spent.
  if (HorizontalScroller* scroller = activeScroller()) {
    scroller->setTouchEnabled(enabled);
    scroller->refreshTrackLocks();
  }
  infoPlate_->refreshCoins();
  // The tabs are disabled too, so the active tab cannot change while a dialog is open.
  for (CCMenuItem* item : {playItem_, backItem_, static_cast<CCMenuItem*>(storyTab_),
                           static_cast<CCMenuItem*>(bonusTab_)})
    item->setEnabled(enabled);
  setKeypadEnabled(enabled);
}

// ---- keys ----

void Select_trackScene::keyBackClicked() { onBackButton(nullptr); }

void Select_trackScene::keyAction(int32_t code) {
  ccLog("----- >> %i", code);
  // Keys act on the visible scroller: left and right page it, activate plays, and other codes are
  // ignored.
  HorizontalScroller* scroller = storyShown_ ? storyScroller_ : bonusScroller_;
  switch (code) {
    case kNavLeft: scroller->scrollToPreviousPage(); break;
    case kNavRight: scroller->scrollToNextPage(); break;
    case kNavActivate: onPlayButton(nullptr); break;
    default: break;
  }
}

// Raw codes go through the menu key conversion and arrive in keyAction.
void Select_trackScene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kMenu); }

void Select_trackScene::onEnterSceneDone() {
  // The base handler runs before the selection screen's own entry.
  CCLayer::onEnterSceneDone();
  enterSelectionScreen(this);
}
