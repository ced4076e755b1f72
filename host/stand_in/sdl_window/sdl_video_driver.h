// Which video driver the window system will start SDL on, for what must be
// ready before it starts.
#pragma once

// X11 is the first driver tried unless SDL_VIDEODRIVER names another (the
// dummy driver of tests): the windows will be X11 windows if its display
// can be reached. Any thread, at any time.
bool qvoSdlVideoTriesX11();
