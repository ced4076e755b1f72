/*
 * Runs the countdown shown before a paused run resumes: init builds the headline and count labels
 * from the placement table and hides them, start resets the count to 3 and shows them, and
 * scheduleTick then calls tick every half second. When the count finishes, the timer stops itself
 * and either shows the scene's pause layer or resumes the run and its sound effects.
 */
#include "module/game/screens/gameplay/track_timer.h"

#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;

namespace {

// Count 3 shows on start, ticks then show 2 and 1, and the third tick ends the count, taking about
// 1.5 s at kTickSeconds.
constexpr int32_t kStartCount = 3;
constexpr float kTickSeconds = 0.5f;

// The headline above the count, both in the window's middle.
constexpr Placement kTimerLayout[] = {
    // element   sheet  shows                             x  y    z
    {"headline", 0,     shows::label("starting_in", 160), 0, 400, 0},
    {"count",    0,     shows::text("3 ", 600),           0, 0,   0},
};

}  // namespace

bool TrackTimer::init() {
  if (!CCLayer::init()) return false;
  count_ = kStartCount;
  CCNode* const sheets[] = {this};
  const PlacedSprites layout =
      place(kTimerLayout, {.window = CCDirector::shared()->getWinSize(), .sheets = sheets});
  headline_ = layout.label("headline");
  countLabel_ = layout.label("count");
  hide(headline_);
  hide(countLabel_);
  return true;
}

void TrackTimer::showCount() {
  // The trailing space keeps the text in the same form as the layout's initial "3 ".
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
  // Unscheduled first, so no further tick runs whichever branch follows.
  unschedule(&TrackTimer::tick);
  if (headline_) headline_->setVisible(false);
  if (countLabel_) countLabel_->setVisible(false);
  // Without a scene the labels are hidden but nothing resumes.
  if (!scene_) return;
  // Back from the background during the count: the run waits paused.
  if (MainGame::instance()->isApplicationPaused()) {
    if (PauseLayer* pause = scene_->pauseLayer()) pause->setVisible(true);
    return;
  }
  scene_->pauseButton(nullptr);
  SoundManager::instance()->resumeEffects();
}
