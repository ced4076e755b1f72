// The results of a finished run: the track's name, the run's time,
// bonuses, points and tricks beside the profile's best time and points,
// then the stars the run earned lighting up one after another, with the
// coins of each newly earned star; restart, back to the track selection
// and continue with the next track. Everything the run earns (stars,
// rating, records, reward coins) is saved in one go while the screen is
// built, and the achievements hear of the run then too, so leaving during
// the animation loses nothing; the animation only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/services/conditions/run_result.h"

namespace scene2d {
class CCLabelTTF;
class CCMenuItem;
class CCScene;
class CCSprite;
class CCSpriteBatchNode;
class MenuItemSpriteAnimated;
}  // namespace scene2d
class InfoPlate;
class PlacedSprites;
struct GivenText;
struct RecordTime;
class UserRecord;
class TrackData;

class EndGameScene : public scene2d::CCLayer, public ModalDialogCallback {
 public:
  // The screen of the run in a scene of its own; the caller shows it.
  static scene2d::CCScene* createScene(RunResult result);

  explicit EndGameScene(RunResult result);
  ~EndGameScene() override;

  // ---- node part ----
  void onEnterSceneDone() override;
  bool init() override;

  // ---- keypad part ----
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  // Enter, Space and numeric-pad Enter continue; R restarts.
  void keyDown(int32_t code) override;

  // ---- dialog-callback part ----
  // Keys, restart and back; continue only after a completed run.
  void setControlsEnabled(bool enabled) override;

  void onRestartButton(scene2d::CCObject* sender);
  // `sender` null: no click (the back key passes the back item).
  void onBackButton(scene2d::CCObject* sender);
  void onContinueButton(scene2d::CCObject* sender);

  // ---- the result animation ----
  void startResultAnimation();
  void blinkValues();
  void resumeStars();
  void animateStars(int32_t index);
  void showStarLight();
  void growStarLight();
  void fadeStarLight();
  void nextStar();

 private:
  friend struct EndGameSceneTestAccess;

  // The window centre moved by the star's offset.
  scene2d::CCPoint starPlace(int32_t index) const;
  std::string frameName(const char* base) const;
  // A label of the screens' font at scale 1/s with its text and a space.
  scene2d::CCLabelTTF* addLabel(scene2d::CCLayer* layer, const std::string& text, float size,
                                scene2d::CCPoint anchor, scene2d::CCPoint position, int z);
  std::array<scene2d::CCNode*, 4> buildLayers();
  void buildStars();
  // The texts of the title and the values, from the run and the records
  // as they were before it.
  std::vector<GivenText> valueTexts(const std::string& trackName, const RecordTime& best, int32_t bestPoints) const;
  // Takes the values' labels from the layout and colours them by the
  // records they beat; the icons, captions and values are narrowed.
  void showValues(const PlacedSprites& layout, bool noTimeRecord, bool newTime, bool newPoints);
  // The stars and reward coins of this run beyond the record's; gives the
  // record's stars.
  int32_t countNewStars(UserRecord* record, const std::string& trackName);
  // The buttons of the layout and their captions, narrowed, in one menu.
  void buildButtons(const PlacedSprites& layout, const PlacedSprites& restart);
  // Stars, rating, records and reward coins in one save; then the
  // achievements' run hooks, once.
  void recordRun(int32_t previousStars, bool newPoints, bool newTime);
  // Undoes the back layer's horizontal stretch on a node that should not
  // widen with it.
  void narrow(scene2d::CCNode* node);
  // The back button's way, for a run with nowhere to continue to.
  void leaveToTrackSelection();
  void showRewardLabel(int32_t index);

  int32_t starRewards_[3] = {};
  int32_t firstNewStar_ = 0;
  int32_t newStars_ = 0;
  int32_t rewardCoins_ = 0;
  bool rewardPaid_ = false;
  RunResult result_;
  scene2d::CCSize windowSize_;
  scene2d::CCLayer* frontLayer_ = nullptr;
  scene2d::CCLayer* backLayer_ = nullptr;
  scene2d::CCSprite* starLight_ = nullptr;
  int32_t starIndex_ = 0;
  bool blinkState_ = true;
  scene2d::CCLabelTTF* titleLabel_ = nullptr;
  scene2d::CCLabelTTF* timeValue_ = nullptr;
  scene2d::CCLabelTTF* scoreValue_ = nullptr;
  scene2d::CCLabelTTF* bonusesValue_ = nullptr;
  scene2d::CCLabelTTF* tricksValue_ = nullptr;
  scene2d::CCLabelTTF* bestTime_ = nullptr;
  scene2d::CCLabelTTF* bestScore_ = nullptr;
  scene2d::CCSprite* stars_[3] = {};
  scene2d::CCMenuItem* restartItem_ = nullptr;
  scene2d::CCMenuItem* backItem_ = nullptr;
  scene2d::CCMenuItem* continueItem_ = nullptr;
  InfoPlate* infoPlate_ = nullptr;
  scene2d::CCPoint starOffsets_[3];
  float graphicsScale_ = 1.0f;
  std::string suffix_;
  TrackData* track_ = nullptr;
  // The horizontal correction of the stretched back layer, k/sx, or 1.
  float narrowing_ = 1.0f;
};
