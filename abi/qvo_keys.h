/*
 * The keyboard's key codes, as the host's key events and key state carry
 * them to the game. Codes 200-210 are abstract keys: the settings map them
 * onto real ones. Names follow the key's configuration name; the keys the
 * settings cannot name get names of their own (qvoKeyRCtrl and below).
 */
#ifndef QVO_KEYS_H
#define QVO_KEYS_H

enum qvoKeyCode {
  qvoKeyNone = 0,
  qvoKeyEsc = 1, qvoKeyTab, qvoKeyBackspace, qvoKeyEnter, qvoKeyShift, qvoKeyControl,
  qvoKeySpace = 8, qvoKeyLeft, qvoKeyUp, qvoKeyRight, qvoKeyDown,
  qvoKey0 = 13, qvoKey1, qvoKey2, qvoKey3, qvoKey4, qvoKey5, qvoKey6, qvoKey7, qvoKey8, qvoKey9,
  qvoKeyA = 23, qvoKeyB, qvoKeyC, qvoKeyD, qvoKeyE, qvoKeyF, qvoKeyG, qvoKeyH, qvoKeyI, qvoKeyJ, qvoKeyK,
  qvoKeyL, qvoKeyM, qvoKeyN, qvoKeyO, qvoKeyP, qvoKeyQ, qvoKeyR, qvoKeyS, qvoKeyT, qvoKeyU, qvoKeyV,
  qvoKeyW, qvoKeyX, qvoKeyY, qvoKeyZ,
  qvoKeyF1 = 49, qvoKeyF2, qvoKeyF3, qvoKeyF4, qvoKeyF5, qvoKeyF6, qvoKeyF7, qvoKeyF8, qvoKeyF9, qvoKeyF10,
  qvoKeyNumPad0 = 59, qvoKeyNumPad1, qvoKeyNumPad2, qvoKeyNumPad3, qvoKeyNumPad4, qvoKeyNumPad5,
  qvoKeyNumPad6, qvoKeyNumPad7, qvoKeyNumPad8, qvoKeyNumPad9,
  qvoKeyNumPadPlus = 69, qvoKeyNumPadMinus, qvoKeyNumPadEnter,
  qvoKeyRSK = 72, qvoKeyLSK, qvoKeyLS, qvoKeyRS, qvoKeyHash, qvoKeyStar, qvoKeyOk, qvoKeyCLR,
  qvoKeyVolUp = 80, qvoKeyVolDown, qvoKeyCamera, qvoKeyMic, qvoKeyFn, qvoKeySym, qvoKeyAccept, qvoKeyEnd,
  qvoKeyHomePage = 88,
  qvoKeyButton1 = 89, qvoKeyButton2, qvoKeyButton3, qvoKeyButton4, qvoKeyButton5, qvoKeyButton6,
  qvoKeyButton7, qvoKeyButton8,
  qvoKeyF11 = 97, qvoKeyF12, qvoKeyAlt,
  qvoKeyRCtrl = 100, qvoKeyRAlt, qvoKeyRShift, qvoKeyBackQuote, qvoKeyComma, qvoKeyPeriod, qvoKeySlash,
  qvoKeyBackslash, qvoKeySemicolon, qvoKeyApostrophe, qvoKeyLBracket, qvoKeyRBracket, qvoKeyEquals,
  qvoKeyMinus, qvoKeyCapsLock, qvoKeyNumPadDecimal, qvoKeyNumPadDivide, qvoKeyNumLock, qvoKeyInsert,
  qvoKeyHome, qvoKeyPageUp, qvoKeyPageDown, qvoKeyPcEnd, qvoKeyDelete, qvoKeyPause,
  qvoKeyAt = 125, qvoKeyBack, qvoKeyMenu, qvoKeySearch,
  qvoKeyPrintScreen = 131, qvoKeyScrollLock,
  qvoKeyAbsGameA = 200, qvoKeyAbsGameB, qvoKeyAbsGameC, qvoKeyAbsGameD, qvoKeyAbsUp, qvoKeyAbsDown,
  qvoKeyAbsLeft, qvoKeyAbsRight, qvoKeyAbsOk, qvoKeyAbsASK, qvoKeyAbsBSK,
};

#endif /* QVO_KEYS_H */
