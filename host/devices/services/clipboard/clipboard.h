// The clipboard extension: text on the desktop's clipboard, read and
// written on the OS thread, which owns the window system.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

#define QVO_CLIPBOARD_EXT_NAME "qvoClipboard"
constexpr int QVO_CLIPBOARD_FUNCTION_COUNT = 4;

// ---- the extension's table, in slot order ------------------------------------------------------
// 0, or 1 for a null text or a clipboard that could not be written. The
// empty text empties the clipboard.
int32_t qvoClipboardSetText(const char* text);
// The length copied plus one (the text cut to the buffer), 0 when the
// clipboard holds no text, -1 on failure (also for no buffer).
int32_t qvoClipboardGetText(char* buffer, int32_t bufferLength);

// ---- the host's side ------------------------------------------------------------------------------
constexpr int32_t QVO_CLIPBOARD_EXT_ID = qvoExtIdOf(QVO_CLIPBOARD_EXT_NAME);

// ---- the platform part (on the OS thread) ----------------------------------------------------------
bool qvoClipboardSetText_platform(const char* text);  // "" empties it
// Whether the clipboard holds text; when it does, a copy of it in `out`
// (freed with qvoClipboardFreeText_platform). False on failure too.
enum class qvoClipboardRead { kText, kEmpty, kFailed };
qvoClipboardRead qvoClipboardGetText_platform(char** out);
void qvoClipboardFreeText_platform(char* text);

// The built-in extension qvoClipboard.
extern const qvoExtBuiltin qvoClipboardExtension;
