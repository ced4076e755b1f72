/*
 * Matches a key event against a pressed combination. keyCodes turns a key pair into codes mirrored
 * for the facing, and matches compares both code lists as sorted multisets and then checks the
 * press type.
 */
#include "module/game/body/moves/interval_event.h"

#include <algorithm>

#include "module/game/base/rounding.h"
#include "module/game/body/key_combination.h"

namespace {

// The vectors are taken by value, so sorting leaves the callers' vectors unchanged.
bool sameKeyCodes(std::vector<int32_t> a, std::vector<int32_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace

std::vector<int32_t> KeysEvent::keyCodes(const Point3D& pair, int32_t direction) {
  std::vector<int32_t> codes;
  for (const double value : {pair.x, pair.y}) {
    if (!(value > 0.0)) continue;
    int32_t code = truncateToInt32(value);
    // For example, pair (2, 3) facing -1 gives the codes {4, 3}.
    if (direction == -1 && code == kDirectionForward)
      code = kDirectionBack;
    else if (direction == -1 && code == kDirectionBack)
      code = kDirectionForward;
    codes.push_back(code);
  }
  return codes;
}

bool KeysEvent::matches(const KeyCombination& combination, int32_t direction) const {
  return sameKeyCodes(combination.keyCodes(), keyCodes(keys_, direction)) &&
         sameKeyCodes(combination.addKeyCodes(), keyCodes(addKeys_, direction)) &&
         combination.pressType() == pressType_;
}
