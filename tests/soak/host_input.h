// The player's events handed to the host's main window procedure (the
// "Win32UIProcessMessage" extension), as the window system's messages
// would reach it: key down and up with their virtual keys, the character
// of a typed key, and the left button and the pointer's moves. The host's
// keyboard and pointer devices then raise their events, which reach the
// game in its next yield through the host's callbacks, as in play.
#pragma once

#include "tests/soak/soak_input.h"

namespace soak {

// False when the host offers no window procedure.
bool bindHostInput();
// An event with no key of the PC keyboard behind it (the menu key) is
// dropped.
void handToHost(const InputEvent& event);

}  // namespace soak
