/*
 * Turns the soak's input events into the window messages the host's main window procedure expects,
 * and calls that procedure directly. bindHostInput must succeed first, because handToHost does
 * nothing until it does. Keys are mapped to a virtual key, a scan code and flags, characters to
 * UTF-16 units, and pointer events to packed coordinates.
 */
#include "tests/soak/host_input.h"

#include "abi/qvo_abi.h"
#include "module/engine/api/api_stubs.h"

namespace soak {
namespace {

using WindowProcedure = intptr_t (*)(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Stays null until bindHostInput succeeds, and a failed lookup leaves it as it was.
WindowProcedure g_procedure = nullptr;

// The window system's message numbers and key flags.
constexpr uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kCharacter = 0x102, kSystemKeyDown = 0x104,
                   kSystemKeyUp = 0x105, kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202;
constexpr intptr_t kExtended = intptr_t(1) << 24, kWasDown = intptr_t(1) << 30, kReleased = intptr_t(1) << 31;
constexpr uintptr_t kLeftButtonHeld = 1;

struct PcKey {
  int32_t code;         // the host's key code
  uint32_t virtualKey;  // 0: none
  uint32_t scanCode;
  bool extended, system;
};

// The soak's keys on a PC keyboard; letters and digits are their own
// virtual keys.
constexpr PcKey kKeys[] = {
    {1, 0x1B, 0x01, false, false},  {2, 0x09, 0x0F, false, false},  {3, 0x08, 0x0E, false, false},
    {4, 0x0D, 0x1C, false, false},  {5, 0x10, 0x2A, false, false},  {6, 0x11, 0x1D, false, false},
    {8, 0x20, 0x39, false, false},  {9, 0x25, 0x4B, true, false},   {10, 0x26, 0x48, true, false},
    {11, 0x27, 0x4D, true, false},  {12, 0x28, 0x50, true, false},  {49, 0x70, 0x3B, false, false},
    {58, 0x79, 0x44, false, true},  {71, 0x0D, 0x1C, true, false},
};
constexpr int32_t kFirstDigit = 13, kFirstLetter = 23;

// Table entries come first; code 71 shares code 4's virtual key and scan code and differs only by
// the extended flag. For example, code 15 gives '2' and code 25 gives 'C', both with scan code 0.
// Any other code gets virtual key 0, so handToHost drops it.
PcKey pcKeyOf(int32_t code) {
  for (const PcKey& key : kKeys)
    if (key.code == code) return key;
  if (code >= kFirstDigit && code < kFirstDigit + 10) return {code, uint32_t('0' + code - kFirstDigit), 0, false, false};
  if (code >= kFirstLetter && code < kFirstLetter + 26)
    return {code, uint32_t('A' + code - kFirstLetter), 0, false, false};
  return {code, 0, 0, false, false};
}

// A Windows-1251 byte as the window system's UTF-16 unit: the soak types
// ASCII and the Russian lower-case letters (0xE0-0xFF, U+0430-U+044F).
uintptr_t unicodeOf(int32_t character) {
  // For example, 0xE5 gives 0x0430 + 5 = 0x0435, while 0x41 stays 0x41.
  return uintptr_t(character >= 0xE0 && character <= 0xFF ? 0x0430 + (character - 0xE0) : character);
}

// The low word holds x and the high word holds y, each cut to 16 bits. For example, (-1, 3) gives
// 0x0003FFFF.
intptr_t point(int32_t x, int32_t y) { return intptr_t((uint32_t(y) & 0xFFFF) << 16 | (uint32_t(x) & 0xFFFF)); }

}  // namespace

bool bindHostInput() {
  void* table[1] = {};
  // A nonzero return means the lookup failed and the table is not read.
  if (qkapi::qvoExtGetHash(qvoHashNameFolded("Win32UIProcessMessage"), table, sizeof table) != 0) return false;
  g_procedure = reinterpret_cast<WindowProcedure>(table[0]);
  return g_procedure != nullptr;
}

void handToHost(const InputEvent& event) {
  if (!g_procedure) return;
  switch (event.kind) {
    case InputEvent::kKey: {
      const PcKey key = pcKeyOf(event.a);
      if (!key.virtualKey) return;
      const uint32_t message = event.pressed ? (key.system ? kSystemKeyDown : kKeyDown) : (key.system ? kSystemKeyUp : kKeyUp);
      // The low word, 1, is the repeat count. The scan code sits in bits 16 and up, and a release
      // also sets the was-down and released bits.
      intptr_t flags = 1 | intptr_t(key.scanCode) << 16 | (key.extended ? kExtended : 0);
      if (!event.pressed) flags |= kWasDown | kReleased;
      g_procedure(nullptr, message, key.virtualKey, flags);
      break;
    }
    case InputEvent::kCharacter: g_procedure(nullptr, kCharacter, unicodeOf(event.a), 1); break;
    case InputEvent::kButton:
      g_procedure(nullptr, event.pressed ? kLeftDown : kLeftUp, event.pressed ? kLeftButtonHeld : 0,
                  point(event.a, event.b));
      break;
    case InputEvent::kMotion: g_procedure(nullptr, kMouseMove, 0, point(event.a, event.b)); break;
  }
}

}  // namespace soak
