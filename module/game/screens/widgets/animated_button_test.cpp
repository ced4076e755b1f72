// The screens' three-image buttons: every image lives as long as its
// button, whether the sheet's batch node holds it or not (a missing frame,
// no batch node), so a button drawn and pressed frames after it was made
// touches no freed image.
#include "module/game/screens/widgets/animated_button.h"

#include <string>

#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

class Target : public CCLayer {
 public:
  void onPress(CCObject*) { ++presses; }
  int presses = 0;
};

class AnimatedButtonTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const screenkit::KitFile& file :
         screenkit::flatSheet("common_content2", {"okButton", "okButton_pressed", "okButton_activ"},
                              screenkit::kDialogColour))
      host().files[file.name].bytes = file.bytes;
    window(1024, 768);
  }
};

TEST_F(AnimatedButtonTest, EveryImageLivesAsLongAsTheButtonAndOnlyTheBatchDrawsOne) {
  struct Case {
    const char* base;
    bool withBatch;
    bool inBatch;  // else kept, hidden, by the button
  };
  const Case cases[] = {{"okButton", true, true}, {"noSuchButton", true, false}, {"okButton", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + (c.withBatch ? " with a batch" : " without a batch"));
    selectGraphicsSet();
    const std::string suffix = getGraphicsSuffix();
    CCSpriteFrameCache::shared()->addFramesWithFile(("common_content2" + suffix + ".plist").c_str());
    auto* target = new Target;
    target->init();
    target->autorelease();
    CCSpriteBatchNode* batch =
        c.withBatch ? CCSpriteBatchNode::create(("common_content2" + suffix + ".png").c_str(), 29) : nullptr;
    if (c.withBatch) {
      ASSERT_NE(batch, nullptr);
      target->addChild(batch);
    }
    MenuItemSpriteAnimated* button = makeAnimatedButton(batch, c.base, suffix, target, ccMenuSel(&Target::onPress));
    const CCNode* images[] = {button->getNormalImage(), button->getSelectedImage(), button->getDisabledImage()};
    for (const CCNode* image : images) {
      ASSERT_NE(image->getParent(), nullptr) << "an image nobody holds goes with the autorelease pool";
      EXPECT_EQ(image->getParent() == batch, c.inBatch);
      if (!c.inBatch) {
        EXPECT_FALSE(image->getParent()->isVisible()) << "a kept image is not drawn";
      }
    }
    target->addChild(CCMenu::create({button}));
    CCScene* scene = CCScene::create();
    scene->addChild(target);
    if (director->getRunningScene())
      director->replaceScene(scene);
    else
      run(scene);
    frames(3);
    // Every frame's draw and each press shows and hides the images.
    button->selected();
    button->unselected();
    button->activate();
    frames(2);
    EXPECT_EQ(target->presses, 1);
  }
}

}  // namespace
