/*
 * Builds the location selection screen and routes its buttons and keys. createScene wraps one
 * autoreleased layer in a scene. init loads the track and common sheets with the current graphics
 * suffix, scales a content layer to the window height, and builds the back and play menu, the info
 * plate and the location scroller. Play and the activate key go through chooseLocation: a locked
 * location opens a lock dialog, the pack location shows the download layer while its file is
 * missing, and otherwise the index is stored and the screen fades to track selection.
 * setControlsEnabled switches the scroller, buttons and keypad together.
 */
#include "module/game/screens/menus/track_scene.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/dialogs/download_layer.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/location_scroller.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_scene_layout.h"
#include "module/game/screens/menus/selection_screen.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"

using namespace scene2d;

namespace {

// The third location's graphics come in a separately downloaded pack.
constexpr int32_t kPackLocation = 2;

}  // namespace

// The layer is autoreleased before init and is kept by the scene's child list; init's result is
// not checked.
CCScene* TrackScene::createScene() {
  CCScene* scene = CCScene::create();
  auto* layer = new TrackScene;
  layer->autorelease();
  layer->init();
  scene->addChild(layer);
  return scene;
}

// init reads the current location again, so the value used is the one at init time.
TrackScene::TrackScene() : locationIndex_(SelectionMemory::instance()->currentLocation) {}

TrackScene::~TrackScene() = default;

bool TrackScene::init() {
  if (!CCLayer::init()) return false;
  // Keys start off while the screen builds.
  setKeypadEnabled(false);
  window_ = CCDirector::shared()->getWinSize();
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  addScreenSheets({"track_content", "common_content1", "common_content2"}, suffix_);
  // The window height over the 1536 design height, times the graphics scale: a 768-high window at
  // graphics scale 2 gives 1.0.
  contentScale_ = window_.height / 1536 * graphicsScale_;
  content_ = CCLayer::create();
  addChildZ(content_, 1);
  content_->setScale(contentScale_);
  locationIndex_ = SelectionMemory::instance()->currentLocation;
  buildLayout();
  return true;
}

void TrackScene::buildLayout() {
  const float w = window_.width, h = window_.height, g = graphicsScale_;

  // Sheet names are base + suffix + ".png". common1 is drawn below common2 (z −2 against −1), and
  // a batch that fails to load is not added.
  CCSpriteBatchNode* common1 = CCSpriteBatchNode::create(sheet("common_content1", ".png").c_str(), 29);
  if (common1) content_->addChildZ(common1, -2);
  CCSpriteBatchNode* common2 = CCSpriteBatchNode::create(sheet("common_content2", ".png").c_str(), 29);
  if (common2) content_->addChildZ(common2, -1);
  addSelectionLines(common1, w, h, g, suffix_);

  CCNode* const sheets[] = {content_};
  // Resolves the layout's named positions against the window, graphics scale and content scale.
  // The two buttons are then looked up by name with at().
  const PlacedSprites layout = place(locationSelectionLayout(), {.window = window_,
                                                                 .graphicsScale = g,
                                                                 .suffix = suffix_,
                                                                 .sheets = sheets,
                                                                 .layerScale = contentScale_});
  backItem_ = selectionButton(common2, content_, suffix_, "backButton", this, ccMenuSel(&TrackScene::onBackButton));
  backItem_->setPosition(layout.at("back button"));
  playItem_ = selectionButton(common2, content_, suffix_, "playButton", this, ccMenuSel(&TrackScene::onPlayButton));
  playItem_->setPosition(layout.at("play button"));
  CCMenu* menu = CCMenu::create({backItem_, playItem_});
  // At the origin, so the item positions stay in content coordinates.
  menu->setPosition(CCPoint(0, 0));
  content_->addChildZ(menu, 1);

  Localization* texts = Localization::instance();
  // The plate and the scroller are children of the screen, not of content_, so contentScale_ does
  // not apply to them; z 2 puts them above the content.
  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 2);
  infoPlate_->init();

  scroller_ = new LocationScroller(this, texts->getString("loclist_select_tit"), locationIndex_);
  scroller_->init();
  addChildZ(scroller_, 2);
}

void TrackScene::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  enterSelectionScreen(this);
}

void TrackScene::onBackButton(CCObject*) {
  // Over the pack's download the button leaves the download, not the screen.
  if (auto* download = dynamic_cast<DownloadLayer*>(getChildByTag(DownloadLayer::kTag))) {
    playClick();
    download->leave();
    return;
  }
  // Remembers the scroller's location so the screen reopens on it.
  SelectionMemory::instance()->currentLocation = scroller_->currentIndex();
  playClick();
  replaceWithFade(kScreenFade, MainScene::createScene(0, false));
}

void TrackScene::onPlayButton(CCObject*) {
  // Keys go off at once, so a second activate cannot start another choice while this one is
  // handled.
  setKeypadEnabled(false);
  playClick();
  chooseLocation(scroller_->currentIndex());
}

void TrackScene::chooseLocation(int32_t index) {
  const std::vector<LocationData*>& locations = GameCatalogue::instance()->getLocationList();
  // Out-of-range indexes, negative ones included, are ignored.
  if (index < 0 || size_t(index) >= locations.size()) return;
  LocationData* location = locations[size_t(index)];
  if (location->isLocked()) {
    std::vector<ModalDialog::Line> lines = lockLines(*location);
    // Controls go off while the lock dialog is open. The dialog gets this screen as its callback
    // and sits at z 50, above everything else here.
    setControlsEnabled(false);
    auto* dialog = new ModalDialog(this, lines, Localization::instance()->getItemName(location->getName()), location);
    addChildZ(dialog, 50);
    dialog->open();
    return;
  }
  if (index == kPackLocation) {
    // The pack location proceeds only once its pack file exists and has been attached.
    if (!qkapi::qvoFileCheckExists(contentPackFileName().c_str())) {
      DownloadLayer::show(this);
      setControlsEnabled(false);
      // The back button stays: with Esc, it is the way out of the spinner.
      backItem_->setEnabled(true);
      return;
    }
    attachContentPack();
  }
  // The index is stored only after every check has passed.
  SelectionMemory::instance()->currentLocation = index;
  replaceWithFade(kScreenFade, Select_trackScene::createScene(true));
}

void TrackScene::setControlsEnabled(bool enabled) {
  scroller_->setEnabled(enabled);
  // Every call, in either direction, also refreshes the scroller's locks and the plate's coins.
  scroller_->refreshLocks();
  infoPlate_->refreshCoins();
  backItem_->setEnabled(enabled);
  playItem_->setEnabled(enabled);
  setKeypadEnabled(enabled);
}

// Unlike the back button, the back key neither leaves a running download nor stores the scroller's
// location.
void TrackScene::keyBackClicked() {
  setKeypadEnabled(false);
  ccLog("BACK!");
  replaceWithFade(kScreenFade, MainScene::createScene(0, false));
}

void TrackScene::keyAction(int32_t code) {
  ccLog("----- >> %i", code);
  // Only kNavActivate acts: it presses play as a click would, sound included.
  if (code == kNavActivate) playItem_->activate();
}

void TrackScene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kMenu); }
