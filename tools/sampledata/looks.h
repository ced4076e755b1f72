// What each kind of sample picture looks like: buttons in their three
// states with their symbol, icons, stars and coins, panels and bars, the
// logo and the backdrops. The art tables pair every picture with one of
// these drawings; each fills the box it is given.
#pragma once

#include <functional>

#include "tools/sampledata/canvas.h"
#include "tools/sampledata/glyphs.h"

namespace sampledata {

using Drawing = std::function<void(Canvas&, const Box&)>;

// A button's three pictures: the normal one, the one shown while it is
// pressed or highlighted by the keys, and the one under the pointer.
enum class State { kNormal, kPressed, kHover };

namespace palette {
inline constexpr Rgba kInk{255, 255, 255, 255};
inline constexpr Rgba kFace{36, 104, 168, 255};
inline constexpr Rgba kGold{250, 196, 54, 255};
inline constexpr Rgba kPanel{22, 36, 62, 235};
inline constexpr Rgba kNight{14, 22, 44, 255};
inline constexpr Rgba kDusk{232, 120, 72, 255};
inline constexpr Rgba kCyan{110, 214, 240, 255};
}  // namespace palette

// A round button with a symbol, filling the box.
Drawing roundButton(Glyph glyph, State state);
// A wide rounded button whose caption the game writes over it.
Drawing barButton(State state);
// A symbol alone on a clear ground.
Drawing icon(Glyph glyph, Rgba ink);
// A symbol on a round disc of `face`.
Drawing badge(Glyph glyph, Rgba face);
Drawing star(bool lit);
Drawing coin();
// A panel: rounded, bordered, a little lighter at the top.
Drawing panel(Rgba face);
// A piece of a list's column, opaque, bordered on its sides only, so that
// pieces stacked one under another make one panel; and the column's foot,
// its lower corners rounded.
Drawing listColumn(Rgba face);
Drawing listColumnFoot(Rgba face);
// Flat colour over the whole box.
Drawing solid(Rgba colour);
Drawing gradient(Rgba top, Rgba bottom);
// A bar whose ends are round: lines, slider tracks, progress pieces.
Drawing bar(Rgba colour);
// A soft round light fading outwards.
Drawing glow(Rgba colour);
// An empty gadget slot: a dark socket, ringed in gold when selected.
Drawing socket(bool selected);
// A slider's knob.
Drawing knob();
// The game's name in block letters on a banner.
Drawing logo();
// The corner ribbon of a shop plate.
Drawing cornerRibbon(Rgba colour);
// A plate with `glyph` large in its middle: catalogue pictures of shop items.
Drawing itemPicture(Glyph glyph, Rgba face);
// The spinning loader: a ring with a bright head.
Drawing spinner();
// One of the blaster's frames (0-9): a ring of force growing and fading.
Drawing blast(int frame);
// The run's bonus item turning: frame 0 to `frames` - 1; `off` dims it.
Drawing bonusItem(int frame, int frames, bool off);
// A coin turning.
Drawing spinningCoin(int frame, int frames, bool off);
// A digit or "+" of the run's bonus counter.
Drawing digit(char c);

}  // namespace sampledata
