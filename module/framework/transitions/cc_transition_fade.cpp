/*
 * Builds a fade transition that takes the colour up over the screen and back down again. create
 * and initWithDuration both go through initWithDurationColor with black, which keeps the colour at
 * zero alpha. Entering adds a colour layer over both scenes and hides the incoming one. A sequence
 * then fades the layer in over half the duration, swaps the scenes with hideOutShowIn, fades it
 * out over the other half and calls finish. Exiting takes the layer away again.
 */
#include "module/framework/transitions/cc_transition_fade.h"

#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_fade_in.h"
#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/nodes/cc_layer_color.h"

namespace scene2d {

CCTransitionFade* CCTransitionFade::create(float seconds, CCScene* scene) {
  auto* fade = new CCTransitionFade;
  // Init fails only when the base refuses, such as for a null scene; the new object is released so
  // nothing is left behind.
  if (!fade->initWithDurationColor(seconds, scene, ccBLACK)) {
    fade->release();
    return nullptr;
  }
  fade->autorelease();
  return fade;
}

bool CCTransitionFade::initWithDuration(float seconds, CCScene* scene) {
  return initWithDurationColor(seconds, scene, ccBLACK);
}

bool CCTransitionFade::initWithDurationColor(float seconds, CCScene* scene, const ccColor3B& color) {
  if (!CCTransitionScene::initWithDuration(seconds, scene)) return false;
  // Alpha 0 makes the layer start fully transparent: the test reads opacity 0 at the first frame
  // and 255 at half time.
  color_ = {color.r, color.g, color.b, 0};
  return true;
}

void CCTransitionFade::onEnterScene() {
  CCTransitionScene::onEnterScene();
  CCLayerColor* layer = CCLayerColor::create(color_);
  if (!layer) return;
  // Kept hidden until hideOutShowIn runs at half time, so until then only the outgoing scene is
  // drawn under the layer.
  getInScene()->setVisible(false);
  addChildZTag(layer, 2, kSceneFade);
  // For a 1-second fade, each of the fade-in and fade-out takes 0.5 s.
  const float half = getDuration() / 2.0f;
  getChildByTag(kSceneFade)
      ->runAction(CCSequence::create(CCFadeIn::create(half),
                                     CCCallFunc::create<CCTransitionScene>(this, &CCTransitionScene::hideOutShowIn),
                                     CCFadeOut::create(half),
                                     CCCallFunc::create<CCTransitionScene>(this, &CCTransitionScene::finish), nullptr),
                  true);
}

void CCTransitionFade::onExitScene() {
  CCTransitionScene::onExitScene();
  removeChildByTagCleanup(kSceneFade, false);
}

}  // namespace scene2d
