/*
 * Shows every stored profile as a plate in a vertical scroller and lets the player move the
 * selection, add and remove profiles through dialogs, and then apply or go back. Edits are not
 * made at once: selectPlate, addPlate and removeSelectedPlate append to commands_, and runCommand
 * replays that queue in order against ProfileIndex before it returns to the main scene. init
 * builds a container scaled by designFactor_, then the sheets, the placed layout, the coin plate,
 * the buttons and last the list, which needs the layout's "profiles" point. currentIndex_ is the
 * selected plate, and the selection, move and remove paths share it.
 */
#include "module/game/screens/menus/users_profile.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/dialog_add_user.h"
#include "module/game/screens/dialogs/dialog_remove_user.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/users_profile_layout.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/screens/widgets/users_profile_plate.h"
#include "module/game/screens/widgets/vertical_scroller_with_plates.h"
#include "module/game/services/player/profile_index.h"

using namespace scene2d;

namespace {

// The scroll indicators show only while the plates overfill the view.
constexpr int32_t kPlatesInView = 4;

}  // namespace

// sceneHolding wraps a new layer in a scene of its own.
CCScene* UsersProfile::createScene() { return sceneHolding(new UsersProfile); }

UsersProfile::~UsersProfile() = default;

// For a base of "slider" the result is "slider" + suffix_ + ".png".
std::string UsersProfile::frame(const char* base) const { return base + suffix_ + ".png"; }

// The caption goes on the button's disabled image, placed at a fraction of that image's size.
// Nothing is added when the button or its disabled image is missing.
void UsersProfile::addCaption(CCMenuItem* button, const char* key, CCPoint at, float rotation) {
  auto* item = static_cast<MenuItemSpriteAnimated*>(button);
  CCNode* hover = item ? item->getDisabledImage() : nullptr;
  if (!hover) return;
  if (CCLabelTTF* label = screenLabel(Localization::instance()->getString(key), 40)) {
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setRotation(rotation);
    const CCSize& size = hover->getContentSize();
    // An `at` of (0.5, 1.2) centres the label across the image and puts it 0.2 of the image's
    // height above its top.
    label->setPosition(CCPoint(size.width * at.x, size.height * at.y));
    hover->addChild(label);
  }
}

bool UsersProfile::init() {
  // 1.
  if (!CCLayer::init()) return false;
  // Keys stay off until onEnterSceneDone, so no key acts during the entry.
  setKeypadEnabled(false);
  setTouchEnabled(true);
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  const CCSize& win = CCDirector::shared()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  // The layout is drawn for a height of 1536 units, so with a scale of 1 and a height of 768 the
  // factor is 0.5.
  designFactor_ = graphicsScale_ * height_ / 1536;
  container_ = CCLayer::create();
  container_->setScale(designFactor_);
  addChildZ(container_, 1);

  // 2. Sheets and batches.
  addScreenSheets({"pause_content", "common_content1", "common_content2"}, suffix_);
  // If the first batch can't be made, an empty node stands in for it, so sheet 0 still has a node
  // to receive placed sprites.
  CCNode* batch1 = CCSpriteBatchNode::create(("common_content1" + suffix_ + ".png").c_str(), 29);
  if (!batch1) batch1 = CCNode::create();
  batch1->setPosition(CCPoint(0, 0));
  container_->addChildZ(batch1, 1);
  if (CCSpriteBatchNode* batch2 = CCSpriteBatchNode::create(("common_content2" + suffix_ + ".png").c_str(), 29)) {
    batch2->setPosition(CCPoint(0, 0));
    container_->addChildZ(batch2, 2);
  }

  // 3. The lines, the title and its underline; the lines span the window.
  CCNode* const sheets[] = {batch1, container_};
  PlacementTarget target{win, graphicsScale_, suffix_, sheets};
  target.layerScale = designFactor_;
  const PlacedSprites layout = place(profilesLayout(), target);
  // On a 1024 by 768 window the top line stretches by 1024 / 768, about 1.33, and the bottom line
  // by 0.75 of that, which is 1.0.
  if (CCSprite* up = layout["top line"]) up->setScaleX(width_ / height_);
  if (CCSprite* down = layout["bottom line"]) down->setScaleX(0.75f * width_ / height_);

  // 4. The coin plate.
  plate_ = new InfoPlate(this);
  addChildZ(plate_, 2);
  plate_->init();

  // The list is built after the buttons and needs the layout's "profiles" point.
  buildButtons(layout);
  buildList(layout.at("profiles"));
  return true;
}

// 5-9. Back, apply, add, remove.
void UsersProfile::buildButtons(const PlacedSprites& layout) {
  back_ = layout.button("back button", this, ccMenuSel(&UsersProfile::onBackButton));
  addCaption(back_, "ctrl_back", CCPoint(0.5f, 1.2f), 0);
  auto* apply = layout.button("apply button", this, ccMenuSel(&UsersProfile::runCommand));
  if (apply) {
    // All three images of apply are turned 180 degrees so that it mirrors back.
    for (CCNode* image : {apply->getNormalImage(), apply->getSelectedImage(), apply->getDisabledImage()})
      image->setRotation(180);
    // Mirrored from back's place rather than counted from the window's
    // right edge, so that the two stay symmetric to the last bit.
    const CCPoint backAt = layout.at("back button");
    // With back at x 100 on a window 1024 wide, apply lands at x 924 on the same row.
    apply->setPosition(CCPoint(width_ - backAt.x, backAt.y));
  }
  // The -180 turn undoes the image's turn so the caption reads upright, and in the turned frame
  // (1, -0.2) lands above the button.
  addCaption(apply, "ctrl_apply", CCPoint(1, -0.2f), -180);
  apply_ = apply;
  add_ = layout.button("add button", this, ccMenuSel(&UsersProfile::onAddButton));
  addCaption(add_, "ctrl_add", CCPoint(0.5f, 1.1f), 0);
  remove_ = layout.button("remove button", this, ccMenuSel(&UsersProfile::onRemoveButton));
  addCaption(remove_, "ctrl_remove", CCPoint(0.5f, 1.1f), 0);
  CCMenu* menu = CCMenu::create({back_, apply_, add_, remove_});
  menu->setPosition(CCPoint(0, 0));
  container_->addChildZ(menu, 1);
}

void UsersProfile::buildList(CCPoint at) {
  // 10. The scroller.
  scroller_ = VerticalScrollerWithPlates::createSingleLayer(0, 0);
  scroller_->setPosition(at);
  // The view is 2000 by 802.4 in the container's units.
  scroller_->setViewSize(2000, 802.4f);
  scroller_->setDelegate(this);
  scroller_->setupIndicators(frame("slider"), frame("slider_line"), 1880);
  scroller_->rotateIndicators();
  // The indicators start hidden and show only when the plates are counted below.
  scroller_->setIndicatorsVisible(false);
  container_->addChild(scroller_);
  scroller_->release();  // the container holds it

  // 11. One plate per profile.
  ProfileIndex* index = ProfileIndex::instance();
  for (size_t i = 0; i < index->entries.size(); ++i) {
    const std::string& name = index->entries[i].name;
    UserRecord* record = index->recordFor(name);
    // Plates alternate light and dark rows by index, and a profile without a record shows a rating
    // of 0.
    UsersProfilePlate* plate = UsersProfilePlate::create(i % 2 == 0, name, record ? record->getRating() : 0);
    scroller_->addPlate(plate);
    if (int32_t(i) == index->activeIndex) {
      currentIndex_ = int32_t(i);
      plate->setSelected(true);
      ccLog("Activ plate - %s", name.c_str());
    }
  }
  // 12.
  if (plateCount() > kPlatesInView) {
    scroller_->setIndicatorsVisible(true);
    // With more than four plates the list scrolls to the active plate: at index 5 with plates 200
    // high it moves by 1000.
    if (currentIndex_ > 0) scroller_->moveLayers(float(currentIndex_) * plateHeight(), true);
  }

  // 14. The shading at the list's two edges, in the list's own units.
  for (const auto& [y, rotation] : {std::pair<float, float>{765, -90}, {35, 90}}) {
    CCSprite* dark = screenFrameSprite(frame("dark"));
    if (!dark) continue;
    dark->setColor(palette::kBlack);
    dark->setScaleX(10);
    dark->setScaleY(800);
    dark->setPosition(CCPoint(0, y));
    dark->setRotation(rotation);
    scroller_->addChild(dark);
  }
}

int32_t UsersProfile::plateCount() const { return int32_t(scroller_->getPlates().size()); }

float UsersProfile::plateHeight() const {
  // The height of the first plate stands for all plates, and it is 0 when the list is empty.
  return scroller_->getPlates().empty() ? 0 : scroller_->getPlates().front()->getHeight();
}

UsersProfilePlate* UsersProfile::plateAt(int32_t index) const {
  // An index out of range gives null, which removeSelectedPlate relies on.
  if (index < 0 || index >= plateCount()) return nullptr;
  return static_cast<UsersProfilePlate*>(scroller_->getPlates()[size_t(index)]);
}

void UsersProfile::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  // Keys come on only once the entry is done, and the coin plate refreshes then.
  setKeypadEnabled(true);
  InfoPlate::refreshCurrent();
}

void UsersProfile::selectPlate(UsersProfilePlate* plate, bool queueSelect, bool scrollIntoView) {
  // 1. The part of the plates layer that shows.
  CCNode* layer = scroller_->getLayer(0);
  const float y = scroller_->getPositionY(), h = scroller_->getContentSize().height;
  // Both borders are taken in the plates layer's own space, so they can be compared with plate
  // positions. The band runs from the scroller's y to y + 1.13 times its height.
  const float borderMin = layer->convertToLocalSpace(scroller_->convertToWorldSpace(CCPoint(200, y))).y;
  const float borderMax = layer->convertToLocalSpace(scroller_->convertToWorldSpace(CCPoint(200, y + 1.13f * h))).y;
  // 2.
  float currentMin = 0, currentMax = 0;
  // Every plate is cleared and its alternating tint restored, since a removal shifts the indices.
  // The chosen plate's index and vertical extent are recorded.
  for (int32_t i = 0; i < plateCount(); ++i) {
    UsersProfilePlate* each = plateAt(i);
    each->setSelected(false);
    each->setLightRow(i % 2 == 0);
    if (each == plate) {
      currentIndex_ = i;
      currentMin = each->getPositionY();
      currentMax = currentMin + each->getHeight();
    }
  }
  // 3.
  plate->setSelected(true);
  ccLog("borderMin = %f, borderMax = %f, currentMin = %f, currentMax = %f", double(borderMin), double(borderMax),
        double(currentMin), double(currentMax));
  // 4.
  if (scrollIntoView) {
    // A plate that pokes out past either border scrolls a third of its height per call, so
    // bringing it fully into view can take several calls.
    if (borderMax < currentMax) scroller_->scrollBy(-plate->getHeight() / 3, false);
    if (borderMin > currentMin) scroller_->scrollBy(plate->getHeight() / 3, false);
  }
  // 5.
  if (queueSelect) commands_.push_back({plate->getName(), ProfileCommand::kSelect});
}

void UsersProfile::moveSelection(int32_t step) {
  const int32_t next = currentIndex_ + step;
  // Steps past either end are ignored, and the selection stays where it is.
  if (next < 0 || next >= plateCount()) return;
  selectPlate(plateAt(next), true, false);
  // The list scrolls a third of a plate per step, in the step's direction.
  scroller_->scrollBy(plateHeight() / 3 * float(step), false);
}

bool UsersProfile::showsProfile(const std::string& name) const {
  for (int32_t i = 0; i < plateCount(); ++i)
    if (plateAt(i)->getName() == name) return true;
  return false;
}

void UsersProfile::addPlate(const std::string& name) {
  // A name that already has a plate is ignored and queues no command.
  if (showsProfile(name)) return;
  commands_.push_back({name, ProfileCommand::kCreate});
  // The tint comes from the count before adding, which keeps the light and dark rows alternating.
  UsersProfilePlate* plate = UsersProfilePlate::create(plateCount() % 2 == 0, name, 0);
  scroller_->addPlate(plate);
  selectPlate(plate, false, true);
  if (plateCount() > kPlatesInView) scroller_->setIndicatorsVisible(true);
  // Moving by count times height brings the new last plate into view.
  scroller_->moveLayers(float(plateCount()) * plateHeight(), true);
}

void UsersProfile::removeSelectedPlate() {
  UsersProfilePlate* selected = plateAt(currentIndex_);
  // The last remaining profile is never removed, and nothing happens when no plate is selected.
  if (plateCount() < 2 || !selected) return;
  commands_.push_back({selected->getName(), ProfileCommand::kRemove});
  const int32_t removed = currentIndex_;
  scroller_->removePlate(selected);
  // The selection moves to the plate before the removed one, and removing index 0 selects the new
  // first plate.
  selectPlate(plateAt(removed > 0 ? removed - 1 : 0), false, true);
  if (plateCount() <= kPlatesInView) scroller_->setIndicatorsVisible(false);
}

void UsersProfile::runCommand(CCObject*) {
  setKeypadEnabled(false);
  ProfileIndex* index = ProfileIndex::instance();
  // Commands replay in the order they were made, so a profile created and then tapped is added
  // before it is switched to.
  for (size_t i = 0; i < commands_.size(); ++i) {
    const ProfileCommand& command = commands_[i];
    switch (command.kind) {
      case ProfileCommand::kSelect:
        ccLog("Command Select - %d", int32_t(i));
        index->switchTo(command.name);
        break;
      case ProfileCommand::kCreate:
        ccLog("Command Create - %d", int32_t(i));
        index->addUser(command.name);
        break;
      case ProfileCommand::kRemove:
        ccLog("Command Remove - %d", int32_t(i));
        index->removeUser(command.name);
        break;
      default: break;
    }
  }
  // The sound settings of whichever record is current after the switch take effect.
  if (UserRecord* record = UserRecord::current()) record->applySoundSettings();
  keyBackClicked();
}

void UsersProfile::onBackButton(CCObject*) { keyBackClicked(); }

void UsersProfile::keyBackClicked() {
  // Keys go off before the fade, so no further key acts during it.
  setKeypadEnabled(false);
  playClick();
  replaceWithFade(0.5f, MainScene::createScene(1, false));
}

void UsersProfile::keyAction(int32_t code) {
  switch (code) {
    case kNavUp: moveSelection(-1); break;
    case kNavDown: moveSelection(1); break;
    // Activate applies the queued commands, the same as the apply button.
    case kNavActivate: runCommand(); break;
    default: break;
  }
}

void UsersProfile::keyDown(int32_t code) { keyDownToKeyAction(this, code); }

void UsersProfile::onAddButton(CCObject*) {
  auto* dialog = new DialogAddUser(this);
  // Dialogs sit at z 10, above the container.
  addChildZ(dialog, 10);
  dialog->open();
  setControlsEnabled(false);
}

void UsersProfile::onRemoveButton(CCObject*) {
  // The remove dialog is told whether only one profile is left.
  auto* dialog = new DialogRemoveUser(this, plateCount() < 2);
  addChildZ(dialog, 10);
  dialog->open();
  setControlsEnabled(false);
}

void UsersProfile::setControlsEnabled(bool enabled) {
  // Only the scroller and back are switched; apply, add and remove keep their state.
  scroller_->setInputEnabled(enabled);
  back_->setEnabled(enabled);
}

void UsersProfile::plateTapped(VerticalScrollerPlate* plate) {
  // Taps count only while the scroller accepts them, and an accepted tap queues a select and
  // scrolls the plate into view.
  if (scroller_->acceptsTaps()) selectPlate(static_cast<UsersProfilePlate*>(plate), true, true);
}
