// What the profile questions (a new profile, removing one) ask of the
// profiles screen that opens them: its layer, whose keys and animated
// buttons go off while a question is up, and its list of profiles.
#pragma once

#include <string>

#include "module/game/screens/dialogs/modal_dialog_callback.h"

namespace scene2d {
class CCLayer;
}

class ProfileDialogOwner : public ModalDialogCallback {
 public:
  virtual scene2d::CCLayer* ownerLayer() = 0;
  // Whether a profile of exactly that name (same bytes) is shown.
  virtual bool showsProfile(const std::string& name) const = 0;
  // A pending profile; nothing when a plate of that exact name is shown.
  virtual void addPlate(const std::string& name) = 0;
  virtual void removeSelectedPlate() = 0;
};
