// The symbols the sample art's buttons and icons carry, each drawn in one
// ink inside a square, so that a player tells a button's role at a glance.
#pragma once

#include "tools/sampledata/canvas.h"

namespace sampledata {

enum class Glyph {
  kNone,
  kPlay,      // play or resume: a triangle pointing right
  kRestart,   // a circular arrow
  kBack,      // back, leave or menu: an arrow pointing left
  kPause,     // two bars
  kClose,     // a cross
  kSound,     // a speaker with its waves
  kSoundOff,  // the speaker struck through
  kMusic,     // two beamed notes
  kMusicOff,  // the notes struck through
  kCart,      // the shop
  kLock,      // a padlock
  kStar,
  kCoin,     // a disc with a rim
  kClock,    // the run's time
  kTrophy,   // points
  kGem,      // a bonus item
  kFlip,     // tricks: an arrow over the top
  kRoll,     // a circle arrow on the ground
  kSpin,     // two arrows round an axis
  kVault,    // an arrow over a box
  kBlaster,  // the force blaster: a lightning bolt
  kCap,
  kJacket,
  kPlus,   // add
  kTrash,  // remove
  kInfo,   // credits: an "i"
  kQuestion,
  kArrowUp,
  kArrowDown,
  kChevron,  // a scroller's arrow, pointing left
  kTick,
  kGlobe,    // language
  kScreen,   // resolution
  kPursuer,  // the pursuer's head with a warning light
};

// `ground` is the colour under the glyph: the gaps that part its strokes
// (a strike-through's edge, a keyhole) are drawn in it.
void drawGlyph(Canvas& canvas, const Box& box, Glyph glyph, Rgba ink, Rgba ground);

}  // namespace sampledata
