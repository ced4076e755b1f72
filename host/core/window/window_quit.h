// The quit request of the main window: closing it asks the game to quit.
// The device API's quit request takes this over when it is built; until
// then the flag is kept here.
#pragma once

void qvoWindowRequestQuit();
bool qvoWindowQuitRequested();
void qvoWindowClearQuitRequest();
