/*
 * Maps an event number to its log name through a table indexed by that number, giving "" for
 * unnamed slots and numbers out of range.
 */
#include "module/game/body/moves/move_event_kind.h"

namespace {

constexpr const char* kNames[] = {"", "CONTROLLER", "DETECTOR_ON", "DETECTOR_OFF", "ON_END", "", "ON_TRIGGER",
                                   "ON_FRAME"};

}  // namespace

const char* eventKindName(int32_t kind) {
  constexpr int32_t kCount = int32_t(sizeof kNames / sizeof kNames[0]);
  return kind >= 0 && kind < kCount ? kNames[kind] : "";
}
