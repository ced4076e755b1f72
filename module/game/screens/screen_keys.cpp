#include "module/game/screens/screen_keys.h"

#include <iterator>

#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/base/cc_log.h"

namespace {

constexpr int kFamilies = 8;

struct Row {
  int32_t host;
  int32_t code[kFamilies];  // by KeyConversion
};

// Columns: shared, menu, preloader, location scroller, end game, shop
// basket, shop dialog, run scene.
constexpr Row kTable[] = {
    {kKeyEnter, {96, 96, 0, 0, 96, 96, 96, 0}},
    {kKeySpace, {96, 96, 96, 96, 96, 96, 96, 96}},
    {kKeyPadEnter, {96, 96, 0, 96, 96, 96, 96, 0}},
    {kKeyLeft, {21, 21, 21, 21, 21, 21, 21, 21}},
    {kKeyUp, {19, 19, 19, 19, 19, 19, 19, 19}},
    {kKeyRight, {22, 22, 22, 22, 22, 22, 22, 22}},
    {kKeyDown, {20, 20, 20, 20, 20, 20, 20, 20}},
    {kKeyR, {0, 0, 0, 0, 99, 0, 0, 99}},
    {kKeyDigit1, {0, 0, 0, 0, 0, 97, 97, 0}},
    {kKeyZ, {0, 0, 0, 0, 0, 0, 0, 48}},
};

constexpr bool kLogs[kFamilies] = {true, false, true, false, true, true, true, false};

}  // namespace

int32_t convertKey(KeyConversion family, int32_t hostCode) {
  for (const Row& row : kTable)
    if (row.host == hostCode) return row.code[int(family)];
  return kNavNone;
}

bool conversionLogs(KeyConversion family) { return kLogs[int(family)]; }

void keyDownToKeyAction(scene2d::CCKeypadDelegate* screen, int32_t hostCode, KeyConversion family) {
  if (conversionLogs(family)) scene2d::ccLog("->>   >> >> >> >> >> %i", hostCode);
  int32_t code = convertKey(family, hostCode);
  if (code != kNavNone) screen->keyAction(code);
}

void traceDialogKey(int32_t code) { scene2d::ccLog("----- >> %i", code); }
