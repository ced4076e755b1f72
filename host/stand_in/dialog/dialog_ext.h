// The dialog extension `qvoDialog`, which no deliverable provides: the
// game's alert boxes. An alert returns at once; the box is shown by the OS
// thread (whose other calls wait while it is open) and the pressed button
// reaches the id-0 callbacks of the thread that registered them at its
// next yield. Without a screen (no display, QVO_NO_DIALOGS=1) the text goes
// to standard error and the last button answers, so a question never starts
// anything unasked; QVO_DIALOG_ANSWER=n (tests) answers button n the same
// way, display or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

#define QVO_DIALOG_EXT_NAME "qvoDialog"

constexpr int QVO_DIALOG_FUNCTION_COUNT = 5;
constexpr int32_t QVO_DIALOG_CALLBACK_COUNT = 1;  // id 0: an alert was answered
constexpr int32_t QVO_DIALOG_EXT_ID = qvoExtIdOf(QVO_DIALOG_EXT_NAME);

// ---- the extension's table, in slot order: two that answer 0, then these ----
int32_t qvoDialogRegisterCallback(int32_t id, qvoCallback function, void* userData);
int32_t qvoDialogUnregisterCallback(int32_t id, qvoCallback function);
// 0 once the alert is on its way; 1 for a record without a message or a button.
int32_t qvoDialogAlertBox(const qvoDialogAlert* alert);

// ---- the host's side -------------------------------------------------------------------------
// One alert as the OS thread shows it.
struct qvoDialogBox {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // the non-empty captions, in order
};
// Which button answers without showing the box: QVO_DIALOG_ANSWER's, or the
// last one when the environment rules a box out; -1 when the box is shown.
int32_t qvoDialogAnswerWithoutBox(const qvoDialogBox& box);

// ---- the platform part ---------------------------------------------------------------------------
// Shows the box modally on the OS thread: the pressed button, or -1 when
// there is no screen to show it on.
int32_t qvoDialogBoxShow_platform(const qvoDialogBox& box);

extern const qvoExtBuiltin qvoDialogExtension;
