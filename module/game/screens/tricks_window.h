// Stand-in of the tricks window until the screens are built: what the
// pause layer that embeds it calls, recorded.
#pragma once

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/modal_dialog_callback.h"

namespace scene2d {
class CCScene;
}
class InfoPlate;
class Scene;

class TricksWindow : public scene2d::CCLayer, public ModalDialogCallback {
 public:
  // The text is ignored; the list (not owned) outlives the window; a
  // paused run makes the window embedded.
  TricksWindow(const std::string& text, const std::vector<std::string>* trickNames, bool fromSelection,
               Scene* pausedRun);
  ~TricksWindow() override;

  // A scene of a new window with these arguments, initialised.
  static scene2d::CCScene* createScene(const std::string& text, const std::vector<std::string>* trickNames,
                                       bool fromSelection, Scene* pausedRun);

  bool init() override;
  // The layer that embeds the window; it keeps the keys.
  void setHostLayer(ModalDialogCallback* host) { hostLayer_ = host; }
  ModalDialogCallback* hostLayer() const { return hostLayer_; }
  // Clears the gadget panel's selection and refills it from the profile.
  void refreshGadgetPanel() { ++gadgetPanelRefreshes; }
  InfoPlate* infoPlate() const { return infoPlate_; }
  void setControlsEnabled(bool enabled) override { controlStates.push_back(enabled); }

  // ---- stand-in only ----
  const std::vector<std::string>* trickNames;
  bool fromSelection;
  Scene* pausedRun;
  int gadgetPanelRefreshes = 0;
  std::vector<bool> controlStates;

 private:
  ModalDialogCallback* hostLayer_ = nullptr;
  InfoPlate* infoPlate_ = nullptr;
};
