#include "module/game/screens/dialogs/download_layer.h"

#include <cstdio>

#include "abi/qvo_abi.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_rotate_by.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/services/download/content_downloader.h"

using namespace scene2d;

namespace {

constexpr int32_t kAnswered = 0;  // the dialog extension's callback id
constexpr int32_t kOk = 0;        // the first button
constexpr int32_t kUrlSize = 256;

void alert(const char* text, const char* second) {
  QkDialogAlert record{text, "Message", {"Ok", second, ""}, -1};
  qvoDialogAlertBox(&record);
}

}  // namespace

std::string DownloadLayer::packUrl() {
  char base[kUrlSize] = {};
  if (qkapi::qvoConfigGetString("MySettings", "ContentPackUrl", base) != 0 || !base[0]) return "";
  return std::string(base) + "/" + contentPackFileName();
}

DownloadLayer* DownloadLayer::show(CCNode* owner) {
  auto* layer = new DownloadLayer;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  owner->addChildZ(layer, kZOrder);
  layer->setTag(kTag);
  layer->owner_ = dynamic_cast<ModalDialogCallback*>(owner);
  layer->ask();
  return layer;
}

bool DownloadLayer::init() {
  if (!CCLayer::init()) return false;
  retries_ = 0;
  const CCSize& win = CCDirector::shared()->getWinSize();
  const float scale = getGraphicsScale();

  CCLayerColor* dim = CCLayerColor::create(palette::blackAt(90));
  dim->setScale(5.0f);
  addChildZ(dim, -1);

  spinner_ = screenSprite("load_rotate.png");
  if (spinner_) {
    spinner_->setPosition(CCPoint(win.width / 2, win.height / 2));
    addChildZ(spinner_, 100);
    spinner_->runAction(CCRepeatForever::create(
        CCSequence::create(CCRotateBy::create(0, 30), CCDelayTime::create(0.1f), nullptr)));
  }

  percentage_ = screenLabel("0 %", 50 * scale);
  if (percentage_) {
    percentage_->setPosition(CCPoint(win.width / 2, win.height / 2 - 100 * scale));
    addChildZ(percentage_, 100);
  }
  setVisible(false);
  return true;
}

void DownloadLayer::onExitScene() {
  // Nobody is left to show the download to, and it must not outlive the game.
  ContentDownloader::cancel(this);
  CCLayer::onExitScene();
}

void DownloadLayer::ask() {
  if (qvoDialogAddCallback(kAnswered, onAskAnswered, this) != 0) {
    // Nobody can answer: give the owner its controls back once it has
    // switched them off.
    ccLog("no dialog extension: the graphics pack is not offered");
    scheduleInterval(&DownloadLayer::giveUp, 0);
    return;
  }
  retain();  // until the answer
  alert("Please download the technopark graphics pack (3 mb)", "Cancel");
}

int32_t DownloadLayer::onAskAnswered(void* event, void* userData) {
  auto* self = static_cast<DownloadLayer*>(userData);
  qvoDialogRemoveCallback(kAnswered, onAskAnswered);
  const int32_t button = event ? static_cast<const qvoDialogAnswer*>(event)->button : -1;
  // A layer whose screen has gone meanwhile only lets go.
  if (self->getParent()) {
    if (button == kOk) {
      self->startDownload();
    } else {
      self->releaseOwner();
      self->removeFromParentCleanup(true);
    }
  }
  self->release();
  return 0;
}

void DownloadLayer::giveUp(float) {
  unschedule(&DownloadLayer::giveUp);
  releaseOwner();
  removeFromParentCleanup(true);
}

void DownloadLayer::releaseOwner() {
  if (owner_ && getParent()) owner_->setControlsEnabled(true);
}

void DownloadLayer::startDownload() {
  ContentDownloader::start(packUrl(), contentPackFileName(), this);
  // Shown, and listening for the keys that leave it, only while the layer
  // still waits: a failure reported at once may have finished every
  // attempt already.
  if (getParent()) {
    setVisible(true);
    setKeypadEnabled(true);
  }
}

void DownloadLayer::onContentReady() {
  if (!getParent()) return;
  setKeypadEnabled(false);
  releaseOwner();
  removeFromParentCleanup(true);
}

void DownloadLayer::onContentFailed() {
  if (!getParent()) return;
  if (retries_ < kRetries) {
    ++retries_;
    startDownload();
    return;
  }
  setKeypadEnabled(false);
  releaseOwner();
  removeFromParentCleanup(true);
  alert("Please connect to internet to download technopark graphics pack", "");
}

void DownloadLayer::keyBackClicked() { leave(); }

void DownloadLayer::keyDown(int32_t code) {
  if (code == qvoKeyBackspace || code == qvoKeyBack) leave();
}

void DownloadLayer::leave() {
  if (!getParent() || !isVisible()) return;
  ccLog("the player left the graphics pack's download");
  ContentDownloader::cancel(this);
  setKeypadEnabled(false);
  releaseOwner();
  removeFromParentCleanup(true);
}

void DownloadLayer::onContentProgress(int32_t done, int32_t total) {
  if (!percentage_) return;
  char text[32];
  // A body whose length comes only at its end (chunked) has no per cent
  // to show: the kilobytes so far show that it moves.
  if (total > 0)
    std::snprintf(text, sizeof text, "%.0f %%", double(done) / double(total) * 100.0);
  else
    std::snprintf(text, sizeof text, "%d KB", done / 1024);
  percentage_->setString(text);
}
