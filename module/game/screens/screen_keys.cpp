/*
 * Converts host key codes to navigation codes through one table: each row holds a host code and
 * its navigation code per KeyConversion family, and a host code absent from the table gives
 * kNavNone. keyDownToKeyAction traces the raw host code for families flagged in kLogs, converts
 * it, and calls keyAction only for a known code.
 */
#include "module/game/screens/screen_keys.h"

#include <iterator>

#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/base/cc_log.h"

namespace {

constexpr int kFamilies = 8;

struct Row {
  int32_t host;
  // Columns follow KeyConversion's enumerator order, since convertKey indexes by int(family).
  int32_t code[kFamilies];  // by KeyConversion
};

// The table's short names of the navigation codes.
constexpr int32_t kNo = kNavNone, kAct = kNavActivate, kUp = kNavUp, kDown = kNavDown, kLeft = kNavLeft,
                  kRight = kNavRight, kBack = kNavBack, kExtra = kNavExtra, kZ = kNavZ;
// Columns: shared, menu, preloader, location scroller, end game, shop
// basket, shop dialog, run scene.
constexpr Row kTable[] = {
    {qvoKeyEnter, {kAct, kAct, kNo, kNo, kAct, kAct, kAct, kNo}},
    {qvoKeySpace, {kAct, kAct, kAct, kAct, kAct, kAct, kAct, kAct}},
    {qvoKeyNumPadEnter, {kAct, kAct, kNo, kAct, kAct, kAct, kAct, kNo}},
    {qvoKeyLeft, {kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft}},
    {qvoKeyUp, {kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp}},
    {qvoKeyRight, {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight}},
    {qvoKeyDown, {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown}},
    {qvoKeyR, {kNo, kNo, kNo, kNo, kExtra, kNo, kNo, kExtra}},
    {qvoKey1, {kNo, kNo, kNo, kNo, kNo, kBack, kBack, kNo}},
    {qvoKeyZ, {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kZ}},
};

// In KeyConversion order: shared, preloader, end game, shop basket and shop dialog log.
constexpr bool kLogs[kFamilies] = {true, false, true, false, true, true, true, false};

}  // namespace

int32_t convertKey(KeyConversion family, int32_t hostCode) {
  for (const Row& row : kTable)
    if (row.host == hostCode) return row.code[int(family)];
  return kNavNone;
}

bool conversionLogs(KeyConversion family) { return kLogs[int(family)]; }

void keyDownToKeyAction(scene2d::CCKeypadDelegate* screen, int32_t hostCode, KeyConversion family) {
  // The trace comes before conversion, so keys the family ignores are traced too.
  if (conversionLogs(family)) scene2d::ccLog("->>   >> >> >> >> >> %i", hostCode);
  int32_t code = convertKey(family, hostCode);
  if (code != kNavNone) screen->keyAction(code);
}

void traceDialogKey(int32_t code) { scene2d::ccLog("----- >> %i", code); }
