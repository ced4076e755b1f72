#include "module/game/screens/gameplay/track_timer.h"

#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;

namespace {
constexpr int32_t kStartCount = 3;
constexpr float kTickSeconds = 0.5f;
}  // namespace

bool TrackTimer::init() {
  if (!CCLayer::init()) return false;
  windowSize_ = CCDirector::shared()->getWinSize();
  const float w = windowSize_.width, h = windowSize_.height;
  count_ = kStartCount;
  headline_ = screenLabel(Localization::instance()->getString("starting_in"), 160);
  if (headline_) {
    headline_->setPosition(CCPoint(w / 2, h / 2 + 400));
    headline_->setVisible(false);
    addChild(headline_);
  }
  countLabel_ = screenLabel("3 ", 600);
  if (countLabel_) {
    countLabel_->setPosition(CCPoint(w / 2, h / 2));
    countLabel_->setVisible(false);
    addChild(countLabel_);
  }
  return true;
}

void TrackTimer::showCount() {
  if (countLabel_) countLabel_->setString((std::to_string(count_) + " ").c_str());
}

void TrackTimer::start() {
  count_ = kStartCount;
  showCount();
  if (headline_) headline_->setVisible(true);
  if (countLabel_) countLabel_->setVisible(true);
}

void TrackTimer::scheduleTick() { scheduleInterval(&TrackTimer::tick, kTickSeconds); }

void TrackTimer::tick(float) {
  if (count_ != 1) {
    --count_;
    showCount();
    return;
  }
  unschedule(&TrackTimer::tick);
  if (headline_) headline_->setVisible(false);
  if (countLabel_) countLabel_->setVisible(false);
  if (!scene_) return;
  // Back from the background during the count: the run waits paused.
  if (MainGame::instance()->isApplicationPaused()) {
    if (PauseLayer* pause = scene_->pauseLayer()) pause->setVisible(true);
    return;
  }
  scene_->pauseButton(nullptr);
  SoundManager::instance()->resumeEffects();
}
