/*
 * Builds and shows the reward alert. formatRewardText copies a localised text into a bounded
 * buffer, puts the amount in place of the first "%d" and turns "%%" into "%", and
 * showRewardMessage fills the message and title buffers from Localization and passes them to
 * qvoDialogAlertBox.
 */
#include "module/game/screens/reward_message.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/screens/localization.h"

namespace {

// Both texts are built in buffers of this size.
constexpr size_t kTextSize = 100;

}  // namespace

void formatRewardText(char* out, size_t size, const char* text, int32_t amount) {
  // With no room for even a terminator, nothing is written.
  if (size == 0) return;
  char number[16];
  // INT_MIN takes 11 characters, well within the 16.
  const char* numberEnd = std::to_chars(number, number + sizeof number, amount).ptr;
  bool amountPlaced = false;
  size_t length = 0;
  auto put = [&](const char* from, size_t count) {
    // Each copy is clipped to the room left before the terminator: size 5 with "ab" placed leaves
    // 2, so "12345" gives "ab12".
    count = std::min(count, size - 1 - length);
    std::memcpy(out + length, from, count);
    length += count;
  };
  for (const char* c = text; *c && length < size - 1; ++c) {
    // A '%' that is not the last character has at least the terminator after it, so reading c[1]
    // stays in the string.
    if (c[0] == '%' && c[1] == '%') {
      put(c, 1);
      ++c;
    } else if (c[0] == '%' && c[1] == 'd' && !amountPlaced) {
      put(number, size_t(numberEnd - number));
      amountPlaced = true;
      ++c;
    } else {
      put(c, 1);
    }
  }
  out[length] = '\0';
}

void showRewardMessage(int32_t amount) {
  Localization* texts = Localization::instance();
  char message[kTextSize];
  char title[kTextSize];
  formatRewardText(message, sizeof message, texts->getString("tapjoy_msg").c_str(), amount);
  QkStrLCopy(title, texts->getString("tapjoy_congrats").c_str(), sizeof title);
  QkDialogAlert alert = {message, title, {"Ok", "", ""}, -1};
  qvoDialogAlertBox(&alert);
}
