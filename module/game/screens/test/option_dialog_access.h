// What tests read of OptionDialog beyond its public face.
#pragma once

#include "module/game/screens/menus/option_dialog.h"

// Static readers that take a const dialog and hand back its members as they stand, so a test can
// check knobs, captions, container and volume state without calling anything that changes the
// dialog.
struct OptionDialogTestAccess {
  static scene2d::CCSprite* musicKnob(const OptionDialog& self) { return self.musicKnob_; }
  static scene2d::CCSprite* soundKnob(const OptionDialog& self) { return self.soundKnob_; }
  // The captions are the label members: musicCaption reads musicLabel_, soundCaption reads
  // soundLabel_.
  static scene2d::CCLabelTTF* musicCaption(const OptionDialog& self) { return self.musicLabel_; }
  static scene2d::CCLabelTTF* soundCaption(const OptionDialog& self) { return self.soundLabel_; }
  static scene2d::CCLayer* container(const OptionDialog& self) { return self.container_; }
  // Percent and muted are separate fields, so a test checks each on its own.
  static float musicPercent(const OptionDialog& self) { return self.musicPercent_; }
  static float soundPercent(const OptionDialog& self) { return self.soundPercent_; }
  static bool musicMuted(const OptionDialog& self) { return self.musicMuted_; }
  static bool soundMuted(const OptionDialog& self) { return self.soundMuted_; }
  // The left end of both tracks.
  static float trackLeft(const OptionDialog& self) { return self.trackLeft_; }
};
