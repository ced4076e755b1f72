// The desktop's session bus, as SDL's D-Bus use will find it.
#pragma once

// With no session bus to be found (no DBUS_SESSION_BUS_ADDRESS, no user
// bus socket in XDG_RUNTIME_DIR), libdbus would "autolaunch" one: it forks
// the process to run dbus-launch and reads the child's pipe to its end, on
// the OS thread, inside SDL's start. That fork of a large process costs
// the start time, and a child that never ends leaves the window system's
// start waiting for ever. A bus launched for the game alone offers nothing
// it uses (the screensaver, the input methods and the desktop's portals
// live on the desktop's bus), so the address is set to one that fails at
// once. Call before any thread starts: it changes the environment.
void qvoSessionBusAutolaunchOff();

// The rule on its own, for the tests: the address to set, or null to leave
// the environment as it is.
const char* qvoSessionBusAddressToSet(const char* busAddress, const char* runtimeFolder);
