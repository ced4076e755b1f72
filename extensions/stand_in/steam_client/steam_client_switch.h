// The trouble the Steam client stand-in plays, chosen by QVO_STEAM_CLIENT.
#pragma once

enum class SteamClientSwitch { Normal, Absent, LoggedOff, StatsFail, OtherGame, StoreFail };

// Reads QVO_STEAM_CLIENT; unset or empty is Normal, an unknown value is
// reported on standard error and plays Normal.
SteamClientSwitch steamClientSwitchFromEnvironment();
