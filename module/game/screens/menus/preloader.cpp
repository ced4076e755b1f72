#include "module/game/screens/menus/preloader.h"

#include <algorithm>
#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/framework/textures/image_decode_ahead.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/preloader_layout.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/location_data.h"
#include "module/game/services/catalogue/shop_item.h"
#include "module/game/services/catalogue/track_data.h"

using namespace scene2d;

namespace {

bool g_focusHandling = false;

// Pictures of the list handed to the decoder ahead of the one a loading
// frame uploads: each gets that many frames of the decoding thread, and no
// more are held decoded.
constexpr size_t kDecodeAhead = 4;
constexpr uint8_t kOpaque = 250;
constexpr uint8_t kFadeStep = 10;

// The logo and the loading picture, decoded from the game's start.
std::unique_ptr<ImageDecodeAhead>& firstPicturesDecoder() {
  static std::unique_ptr<ImageDecodeAhead> decoder;
  return decoder;
}

}  // namespace

bool& focusHandlingEnabled() { return g_focusHandling; }

CCScene* Preloader::createScene() {
  CCScene* scene = CCScene::create();
  auto* layer = new Preloader;
  if (!layer->init()) {
    delete layer;
    return scene;
  }
  layer->autorelease();
  scene->addChildZTag(layer, 1, 101);
  return scene;
}

bool Preloader::smallWindow(CCSize window) { return window.width <= 1024 && window.height <= 768; }

void Preloader::decodeFirstPicturesAhead(CCSize view) {
  attachContentArchives();
  std::unique_ptr<ImageDecodeAhead>& decoder = firstPicturesDecoder();
  decoder = std::make_unique<ImageDecodeAhead>();
  decoder->hand(kPreloaderLogo);
  decoder->hand(smallWindow(view) ? kSmallLoadingPicture : kLoadingPicture);
}

void Preloader::dropFirstPicturesAhead() { firstPicturesDecoder().reset(); }

bool Preloader::init() {
  if (!CCLayer::init()) return false;
  attachContentArchives();
  window_ = CCDirector::shared()->getWinSize();
  const float w = window_.width, h = window_.height;
  setScaleX(w / 2048);
  setScaleY(isScreen1136x640() ? h / 1400 : h / 1536);

  // The layer's own units: the preloader comes before a graphics set.
  const bool small = smallWindow();
  CCNode* const sheets[] = {this, small ? nullptr : this, small ? this : nullptr};
  if (std::unique_ptr<ImageDecodeAhead>& ahead = firstPicturesDecoder()) {
    ahead->deliverAll();
    ahead.reset();
  }
  const PlacedSprites pictures = place(preloaderPictures(), {window_, 1, "", sheets});
  // A loading picture decoded ahead for a view of another size.
  CCTextureCache::shared()->dropDecodedImages();
  background_ = pictures[small ? "small picture" : "picture"];
  splash_ = pictures["splash"];
  logo_ = pictures["logo"];
  barLeft_ = pictures["bar left"];
  barMiddle_ = pictures["bar middle"];
  barRight_ = pictures["bar right"];
  // The loading picture and the bar wait behind the splash.
  for (CCSprite* later : {background_, barLeft_, barMiddle_, barRight_}) hide(later);

  if (background_) background_->setScale(small ? 2.0f : 1.0f);
  if (splash_) {
    splash_->setScaleX(2048);
    splash_->setScaleY(1536);
    splash_->setColor(palette::kAmber);
    // It fills the view: the frames need no colour clear under it.
    CCDirector::shared()->setViewCover(splash_);
  }
  if (logo_) {
    // Uniformly 0.33 x height / 365 on screen, whatever the layer's scale.
    logo_->setScaleX(h / 365 * 0.33f * 2048 / w);
    logo_->setScaleY(h / 365 * 0.33f * 1536 / h);
  }
  if (barMiddle_) barMiddle_->setScaleX(0);
  barWidth_ = 864.0f;
  done_ = total_ = 0;

  fade_ = CCLayerColor::create(palette::blackAt(0));
  fade_->setScale(5.0f);
  addChildZ(fade_, 10);

  scheduleInterval(&Preloader::collectTextures, 0.01f);
  scheduleInterval(&Preloader::beginLoading, 2.0f);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  return true;
}

Preloader::~Preloader() {
  decoder_.reset();
  CCTextureCache::shared()->dropDecodedImages();
  CCTextureCache::shared()->removeTextureForKey(smallWindow() ? kSmallLoadingPicture : kLoadingPicture);
}

void Preloader::collectTextures(float) {
  unschedule(&Preloader::collectTextures);
  MovesLibrary::setShared(MovesLibrary::load());
  textures_.clear();
  count_ = next_ = 0;
  GameCatalogue* catalogue = GameCatalogue::instance();
  for (const ShopItem* trick : catalogue->getCategoryItems("TRICK")) textures_.push_back(trick->getShopImage() + ".png");
  for (const LocationData* location : catalogue->getLocationList()) {
    textures_.push_back(location->getShopImage() + ".png");
    for (const TrackData* track : location->getTracks()) textures_.push_back(track->getShopImage() + ".png");
  }
  textures_.push_back(smallWindow() ? "track_preloader_bg_1024.png" : "track_preloader_bg.png");
  count_ = int32_t(textures_.size());
  decodedAhead_ = 0;
  decoder_ = std::make_unique<ImageDecodeAhead>();
  decodeAheadUpTo(kDecodeAhead);
  // The menu's pictures are large: uploaded in the frame that builds the
  // menu, they would hold that frame for all of them. The splash's frames
  // show nothing that moves, and wait for the loading anyway.
  menuPictures_ = MainScene::pictures();
  menuUploaded_ = 0;
  for (const std::string& picture : menuPictures_) decoder_->hand(picture.c_str());
  schedule(&Preloader::uploadMenuPicture);
}

void Preloader::decodeAheadUpTo(size_t end) {
  if (!decoder_) return;
  for (end = std::min(end, textures_.size()); decodedAhead_ < end; ++decodedAhead_)
    decoder_->hand(textures_[decodedAhead_].c_str());
}

void Preloader::uploadMenuPicture(float) {
  if (menuUploaded_ >= menuPictures_.size()) {
    unschedule(&Preloader::uploadMenuPicture);
    return;
  }
  const std::string& path = menuPictures_[menuUploaded_];
  // A picture still decoding is not waited for: it gets a later frame.
  if (decoder_ && !decoder_->ready(path.c_str())) return;
  upload(path);
  ++menuUploaded_;
}

void Preloader::beginLoading(float) {
  unschedule(&Preloader::beginLoading);
  unschedule(&Preloader::uploadMenuPicture);
  unschedule(&Preloader::loadNextTexture);
  loaded_ = false;
  schedule(&Preloader::fadeIn);
}

void Preloader::show(CCNode* node) const {
  if (node) node->setVisible(true);
}

void Preloader::fadeIn(float) {
  if (fade_->getOpacity() != kOpaque) {
    fade_->setOpacity(uint8_t(fade_->getOpacity() + kFadeStep));
    return;
  }
  unschedule(&Preloader::fadeIn);
  if (loaded_) {
    schedule(&Preloader::fadeOutDone);
    return;
  }
  if (splash_) splash_->removeFromParentCleanup(true);
  if (logo_) logo_->removeFromParentCleanup(true);
  splash_ = logo_ = nullptr;
  CCTextureCache::shared()->removeTextureForKey(kPreloaderLogo);
  CCTextureCache::shared()->reportCachedTextures();
  show(background_);
  CCDirector::shared()->setViewCover(background_);
  show(barLeft_);
  show(barMiddle_);
  done_ = 0;
  total_ = count_ - next_;
  schedule(&Preloader::fadeOut);
}

void Preloader::fadeOut(float) {
  if (fade_->getOpacity() != 0) {
    fade_->setOpacity(uint8_t(fade_->getOpacity() - kFadeStep));
    return;
  }
  unschedule(&Preloader::fadeOut);
  schedule(&Preloader::loadNextTexture);
}

void Preloader::loadNextTexture(float) {
  if (next_ >= count_) {
    unschedule(&Preloader::loadNextTexture);
    schedule(&Preloader::fadeIn);
    loaded_ = true;
    show(barRight_);
    return;
  }
  decodeAheadUpTo(size_t(next_) + 1 + kDecodeAhead);
  upload(textures_[size_t(next_)]);
  ++done_;
  ++next_;
  if (barMiddle_) barMiddle_->setScaleX(float(done_) / float(total_) * barWidth_);
}

void Preloader::upload(const std::string& path) {
  // A missing file is skipped without a message.
  if (qkapi::qvoFileCheckExists(path.c_str()) != 1) return;
  if (decoder_) decoder_->deliver(path.c_str());
  CCTextureCache::shared()->addImage(path.c_str());
}

void Preloader::fadeOutDone(float) {
  unschedule(&Preloader::fadeOutDone);
  finish();
}

void Preloader::finish() {
  if (decoder_) decoder_->deliverAll();
  decoder_.reset();
  CCScene* menu = MainScene::createScene(1, false);
  // What the menu did not ask for is not going to be.
  CCTextureCache::shared()->dropDecodedImages();
  HalvikSteamRunCallbacks();
  focusHandlingEnabled() = true;
  replaceWithFade(0.5f, menu);
}

void Preloader::touchesBegan(CCSet*, CCEvent*) {}

void Preloader::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kPreloader); }

void Preloader::keyAction(int32_t code) { traceDialogKey(code); }
