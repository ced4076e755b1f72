/*
 * Owns a run's gadgets and drives them in the order they were added. Frames and bindings are
 * passed to every gadget. Activation by name is gated on the player body taking keys and holding
 * the camera focus.
 */
#include "module/game/world/gadgets/run_gadget_list.h"

#include "module/game/body/human/model_human.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/world/run/run_scene.h"

RunGadgetList::RunGadgetList() : scene_(RunScene::current) {}

// The unique_ptr takes ownership here.
void RunGadgetList::add(Gadjet* gadget) { gadgets_.emplace_back(gadget); }

void RunGadgetList::runGadgetsFrame() {
  for (const auto& gadget : gadgets_) gadget->update();
}

void RunGadgetList::bindAll() {
  for (const auto& gadget : gadgets_) gadget->bind();
}

std::vector<std::string> RunGadgetList::names() const {
  std::vector<std::string> list;
  // Names may repeat; the reaction and slow-mode gadgets are both built with "".
  for (const auto& gadget : gadgets_) list.push_back(gadget->name);
  return list;
}

bool RunGadgetList::activateGadgetByName(const std::string& name) {
  ModelHuman* human = RunScene::current ? RunScene::current->playerBody() : nullptr;
  if (!human || !human->keyInput().isEnabled() || !human->hasCameraFocus()) return false;
  for (const auto& gadget : gadgets_) {
    // Only gadgets with a matching name are asked; one that refuses lets a later namesake be
    // tried.
    if (gadget->name != name || !gadget->canUse()) continue;
    gadget->activate();
    // Noted only after a successful activate.
    human->noteGadget(gadget.get());
    return true;
  }
  return false;
}
