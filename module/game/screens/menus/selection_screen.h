// What the location selection and the track selection share: the entry
// when their transition ends, the frame of lines and buttons along the
// top and bottom, and the lock message of a locked location or track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/game/screens/dialogs/modal_dialog.h"

namespace scene2d {
class CCLayer;
class CCSpriteBatchNode;
}  // namespace scene2d
class GameObject;

// Keys on, the current info plate refreshed, "menu.mp3" looped unless
// music plays (after the layer's own onEnterSceneDone).
void enterSelectionScreen(scene2d::CCLayer* screen);

// The top and bottom lines in the batch, laid out for a W x H window.
void addSelectionLines(scene2d::CCSpriteBatchNode* batch, float width, float height, float graphicsScale,
                       const std::string& suffix);

// A back or play button: the animated item of the frames base, base +
// "_pressed" and base + "_activ", whose images go into the batch (the item
// does not hold them); a missing frame becomes a bare node in `holder`.
scene2d::CCMenuItem* selectionButton(scene2d::CCSpriteBatchNode* batch, scene2d::CCNode* holder,
                                     const std::string& suffix, const char* base, scene2d::CCObject* target,
                                     scene2d::ccMenuHandler handler);

// The lock message's one line for a locked entry: its first star
// condition's count, "pre_in" and the subject's display name, each
// followed by a space.
std::vector<ModalDialog::Line> lockLines(const GameObject& item);
