// The sample world's scenery: skies with a skyline, the roofs the runner
// runs on, walls, lamps, signs and the rest of a track's pictures, and the
// scenes on the location and track pictures. Each location has its colours.
#pragma once

#include <string>

#include "tools/sampledata/looks.h"

namespace sampledata {

struct Palette {
  Rgba skyTop, skyBottom;
  Rgba building, roof, window;
  Rgba accent;  // signs, cranes, trims
};

// The location's colours by its picture prefix ("dt", "cn", "tp").
const Palette& paletteOf(const std::string& code);

// A sky over two rows of buildings, each with a window grid and a darker
// roof edge; `seed` varies the skyline.
Drawing skyline(const Palette& colours, unsigned seed);
// The skyline at night at the graphics set's full size: stars over it and
// the fine grain of a long exposure over everything, `grain` levels either
// way at most.
Drawing nightSkyline(const Palette& colours, unsigned seed, int grain);
// The top of the building under the runner: the roof edge and the first
// floors' windows.
Drawing roofTop(const Palette& colours);
Drawing brickWall(const Palette& colours);
// The wall's end, a darker cap.
Drawing wallEnd(const Palette& colours);
// A pole with a chequered flag.
Drawing finishPole();
// A wedge rising to the right.
Drawing ramp(const Palette& colours);
// A platform with warning stripes.
Drawing lift();
Drawing streetLamp(const Palette& colours);
// A sign board on a post telling the runner to jump.
Drawing jumpSign(const Palette& colours);
// An animated neon sign, frame 0 to 2.
Drawing neonSign(const Palette& colours, int frame);
// A flag on a pole waving, frame 0 to 3.
Drawing wavingFlag(int frame);
// Sparks flying, frame 0 to 3.
Drawing sparks(int frame);
// A location's or track's picture: its skyline, a roof and the runner on it.
Drawing scene(const Palette& colours, unsigned seed);
// The runner mid-stride, filling the box's height.
Drawing runnerFigure(Rgba colour);
// The runner on a round badge: the loading screen's sign.
Drawing runnerBadge();

}  // namespace sampledata
