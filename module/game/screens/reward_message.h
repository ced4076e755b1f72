// The reward alert of the offer wall, shown when currency is earned.
#pragma once

#include <cstddef>
#include <cstdint>

// Shows the alert through the dialog extension: the localised "tapjoy_msg"
// with the amount in place of its first "%d", titled "tapjoy_congrats",
// with one button "Ok". Nothing is shown without the extension.
void showRewardMessage(int32_t amount);

// The message text: `text` with its first "%d" replaced by the amount and
// every "%%" by "%", any other '%' kept as written (localised texts are
// never used as a format), cut to size - 1 characters.
void formatRewardText(char* out, size_t size, const char* text, int32_t amount);
