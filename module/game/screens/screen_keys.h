// The navigation codes every screen's key handling works with, and the
// conversion of the host's key codes (abi/qvo_keys.h) into them: one table
// with a column per screen family.
#pragma once

#include <cstdint>

#include "abi/qvo_keys.h"

namespace scene2d {
class CCKeypadDelegate;
}

enum NavigationCode : int32_t {
  kNavNone = 0,
  kNavUp = 19,
  kNavDown = 20,
  kNavLeft = 21,
  kNavRight = 22,
  kNavActivate = 96,
  kNavBack = 97,
  kNavExtra = 99,
  kNavZ = 48,  // the run's own use of Z, passed on unchanged
};

// The screen families whose conversions differ.
enum class KeyConversion : int32_t {
  kShared,            // dialogs, options, shop, tricks window, profiles (logged)
  kMenu,              // main menu, location and track selection
  kPreloader,         // only Space activates (logged)
  kLocationScroller,  // Space and numeric-pad Enter activate
  kEndGame,           // R is the extra action (logged)
  kShopBasket,        // digit 1 is back (logged)
  kShopDialog,        // the same as the basket
  kRunScene,          // Space activates, R the extra action, Z passed on
};

// The navigation code of a host key, kNavNone when the family ignores it.
int32_t convertKey(KeyConversion family, int32_t hostCode);
// Whether the family traces each key it receives.
bool conversionLogs(KeyConversion family);

// keyDown of every screen: traces the code where the family does,
// converts it, and hands a known code to the delegate's keyAction.
void keyDownToKeyAction(scene2d::CCKeypadDelegate* screen, int32_t hostCode,
                        KeyConversion family = KeyConversion::kShared);

// The trace line every dialog's keyAction starts with.
void traceDialogKey(int32_t code);
