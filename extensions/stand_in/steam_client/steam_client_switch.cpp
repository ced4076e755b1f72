/*
 * Turns QVO_STEAM_CLIENT into a SteamClientSwitch by exact, case-sensitive comparison with the
 * names in kSwitches. Unset or empty gives Normal, and a value matching no name is reported and
 * also gives Normal.
 */
#include "extensions/stand_in/steam_client/steam_client_switch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct SwitchName {
  const char* name;
  SteamClientSwitch value;
};

// Normal has no name here, so the value "normal" counts as unknown.
constexpr SwitchName kSwitches[] = {
    {"absent", SteamClientSwitch::Absent},        {"logged-off", SteamClientSwitch::LoggedOff},
    {"stats-fail", SteamClientSwitch::StatsFail}, {"other-game", SteamClientSwitch::OtherGame},
    {"store-fail", SteamClientSwitch::StoreFail},
};

}  // namespace

SteamClientSwitch steamClientSwitchFromEnvironment() {
  const char* value = std::getenv("QVO_STEAM_CLIENT");
  if (!value || !*value) return SteamClientSwitch::Normal;
  for (const SwitchName& entry : kSwitches)
    if (std::strcmp(value, entry.name) == 0) return entry.value;
  std::fprintf(stderr, "steam_client: unknown QVO_STEAM_CLIENT value \"%s\", playing a normal client\n", value);
  return SteamClientSwitch::Normal;
}
