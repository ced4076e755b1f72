// Debug services (device DEBUG, id 7): the error display and its dialog,
// the debugger output, text drawn into the drawing surface with the
// built-in font, the font scale and the debug heap extension.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_properties.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/trace/debug_output.h"

enum qvoErrorShowResult : int32_t {
  QVO_ERROR_SHOW_CONTINUE = 0,
  QVO_ERROR_SHOW_BREAK = 1,
  QVO_ERROR_SHOW_IGNORE_ALL = 2,
};

enum qvoDebugErrorCode : int32_t {
  QVO_DEBUG_ERR_PARAM = 1,
};

// The error modes of the debug settings.
enum qvoDebugErrorMode : uint16_t {
  QVO_DEBUG_ERROR_MODE_DIALOG = 0,
  QVO_DEBUG_ERROR_MODE_CONTINUE = 1,
  QVO_DEBUG_ERROR_MODE_EXIT = 2,
};

// The built-in font: 128 glyphs of 7 rows, bit 0 of a row the leftmost of
// 8 columns (the last two always empty).
constexpr int QVO_DEBUG_GLYPH_ROWS = 7;
extern const uint8_t qvoDebugFont[128][QVO_DEBUG_GLYPH_ROWS];

// ---- API (errors on device DEBUG) ----------------------------------------------------------
// Shows an error of type 0 (Continue), 1 (Break, Continue) or 2 (all
// three buttons); returns a qvoErrorShowResult. Any thread.
int32_t qvoDebugErrorShow(int32_t type, const char* text);
// Nothing is shown; the caller continues (0).
int32_t qvoDebugAssertShow(int32_t level, const char* text);
// Draws a text into the drawing surface at (x, y) with the built-in font
// (the surface does it: host/core/surface/debug_print.cpp).
void qvoDebugPrint(int32_t x, int32_t y, const char* text, uint8_t wrap);
int32_t qvoDebugGetInt(int32_t property);
int32_t qvoDebugSetInt(int32_t property, int32_t value);
uint8_t qvoDebugTraceChannelSwitch(int32_t channel, uint8_t on);  // always false
void qvoDebugTraceClearFile();
void qvoDebugTraceFlush();

// ---- host-internal ------------------------------------------------------------------------

// The font scale (clamped to 1-40), as property 4 without an error.
void qvoDebugSetFontScale(int32_t scale);

// The error dialog: leaves fullscreen and shows the dialog; the button's
// result. With no display it writes the text to the debugger output and
// answers Continue.
int32_t qvoErrorDialogShow(int32_t type, const char* text);

// What the dialog shows: title, the message, its buttons in order and the
// index of the default one.
struct qvoErrorDialogButton {
  int32_t id;  // 1060 Break, 1061 Continue, 1062 Ignore All
  const char* label;
  int32_t result;
};
struct qvoErrorDialogContent {
  const char* title;
  const char* heading;  // "An Error Has Occurred"
  const char* subheading;
  const char* message;
  qvoErrorDialogButton buttons[3];
  int32_t buttonCount;
  int32_t defaultButton;
};
// Runs the dialog: the index of the pressed button, or -1 when no dialog
// can be shown. The one in use (qvoErrorDialogState) shows a message box on
// the OS thread unless a test put its own in.
using qvoErrorDialogRunner = int32_t (*)(const qvoErrorDialogContent& content);

// The text with every "Trevalon" (any case) replaced by the branded product
// name; bounded by `size`.
void qvoBrandingFilterText(const char* text, char* output, size_t size);
// Registers the debug heap extension (qvoDebugHeap and qvoExtDebugHeap).

// The Debug subsystem's start (0 or 1) and stop, and the boot's step that
// reads its settings.
int qvoDebugInit();
int qvoDebugTerminate();
int qvoDebugLoadSettings();

// The built-in extension qvoDebugHeap (under a second name too).
extern const qvoExtBuiltin qvoDebugHeapExtension;
