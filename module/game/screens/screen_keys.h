// The navigation codes every screen's key handling works with, and the
// conversion of the host's key codes into them: one table with a column
// per screen family.
#pragma once

#include <cstdint>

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

// Host keyboard codes the conversions read.
enum HostKey : int32_t {
  kKeyEsc = 1,
  kKeyTab = 2,
  kKeyBackspace = 3,
  kKeyEnter = 4,
  kKeySpace = 8,
  kKeyLeft = 9,
  kKeyUp = 10,
  kKeyRight = 11,
  kKeyDown = 12,
  kKeyDigit1 = 14,
  kKeyR = 40,
  kKeyZ = 48,
  kKeyPadEnter = 71,
  kKeyBack = 126,  // a device's back button
  kKeyMenu = 127,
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
