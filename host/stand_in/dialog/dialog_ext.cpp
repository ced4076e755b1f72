/*
 * The dialog extension turns an alert request into a heap copy that the OS thread answers later,
 * and the answer reaches the dialog's registered callbacks as a queued event. The answer comes
 * from the first source that yields one: the QVO_DIALOG_ANSWER environment variable, standard
 * error when the platform rules out a dialog, or the SDL message box. Register and unregister pass
 * straight to the shared callbacks registry under the dialog extension's id. The function table
 * exposes these calls by position.
 */
#include "host/stand_in/dialog/dialog_ext.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/callbacks/callbacks.h"
#include "host/core/debug/debug_platform.h"
#include "host/core/thread/os_thread/os_thread.h"

namespace {

int32_t answersNothing() { return 0; }

void answer(int32_t button) {
  qvoDialogAnswer data{0, button};
  // The event carries {0, button}; it is queued rather than called here, so callbacks run on their
  // own threads later.
  qvoCallbacksQueue(QVO_DIALOG_EXT_ID, 0, &data, sizeof data, 0, 0, nullptr, nullptr);
}

// On the OS thread: shows the box (or tells standard error) and queues the
// answer for the registered callbacks' threads.
int32_t showAndAnswer(uintptr_t word, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                      uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  auto* box = reinterpret_cast<qvoDialogBox*>(word);
  int32_t pressed = qvoDialogAnswerWithoutBox(*box);
  if (pressed < 0) pressed = qvoDialogBoxShow_platform(*box);
  // The platform returns a negative value when it has no video, and that is treated like closing
  // the box: the last button answers.
  if (pressed < 0) pressed = int32_t(box->buttons.size()) - 1;  // no screen after all
  answer(pressed);
  // The box is owned from qvoDialogAlertBox until this point.
  delete box;
  return 0;
}

// Entries are matched by position, so their order is fixed; the first two only return 0.
const qvoExtFunction kDialogFunctions[QVO_DIALOG_FUNCTION_COUNT] = {
    qvoExtEntry(answersNothing),
    qvoExtEntry(answersNothing),
    qvoExtEntry(qvoDialogRegisterCallback),
    qvoExtEntry(qvoDialogUnregisterCallback),
    qvoExtEntry(qvoDialogAlertBox),
};
const uint32_t kDialogFlags[QVO_DIALOG_FUNCTION_COUNT] = {};

}  // namespace

const qvoExtBuiltin qvoDialogExtension = {QVO_DIALOG_EXT_NAME, nullptr, kDialogFunctions, sizeof kDialogFunctions,
                                          kDialogFlags,        nullptr, nullptr,          0};

int32_t qvoDialogRegisterCallback(int32_t id, qvoCallback function, void* userData) {
  return qvoCallbacksRegister(QVO_DIALOG_EXT_ID, QVO_DIALOG_CALLBACK_COUNT, id, function, userData, 0);
}

int32_t qvoDialogUnregisterCallback(int32_t id, qvoCallback function) {
  return qvoCallbacksUnRegister(QVO_DIALOG_EXT_ID, QVO_DIALOG_CALLBACK_COUNT, id, function, 0);
}

int32_t qvoDialogAnswerWithoutBox(const qvoDialogBox& box) {
  const int32_t last = int32_t(box.buttons.size()) - 1;
  if (const char* forced = std::getenv("QVO_DIALOG_ANSWER"); forced && *forced) {
    const int32_t button = std::atoi(forced);
    std::fprintf(stderr, "%s: %s [%d]\n", box.title.c_str(), box.message.c_str(), button);
    // An out-of-range number falls back to the last button, so "7" with two buttons answers 1;
    // text that atoi cannot read gives 0, the first button.
    return button >= 0 && button <= last ? button : last;
  }
  // A return of -1 tells the caller to show a real box.
  if (!qvoErrorDialogRuledOut_platform()) return -1;
  std::fprintf(stderr, "%s: %s [%s]\n", box.title.c_str(), box.message.c_str(), box.buttons[size_t(last)].c_str());
  return last;
}

int32_t qvoDialogAlertBox(const qvoDialogAlert* alert) {
  if (!alert || !alert->message) return 1;
  auto* box = new qvoDialogBox{alert->title ? alert->title : "", alert->message, {}};
  // Null and empty labels are skipped, so button indices count only the labels kept.
  for (const char* button : alert->buttons)
    if (button && *button) box->buttons.emplace_back(button);
  if (box->buttons.empty()) {
    delete box;
    return 1;
  }
  // Never answered inside this call: the answer comes at a later yield,
  // after the caller has finished asking.
  qvoOSThreadRunAsync(showAndAnswer, 1, reinterpret_cast<uintptr_t>(box));
  return 0;
}
