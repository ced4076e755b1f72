/*
 * Runs the read-string extension's modal text dialog. A waiting caller sets up a
 * qvoReadStringDialog, and the OS thread creates the window and routes its messages through
 * dialogProc into qvoReadStringDialogHandle. The caller then waits on the dialog's semaphore with
 * the API lock released. Typing edits whichever buffer is visible, and the first OK or cancel
 * fixes the end state, copies the text out as UTF-8 and posts the semaphore. The shared g_active
 * and qvoReadStringActiveWindow pointers are only set and cleared inside OS-thread invocations,
 * except when the OS thread is already gone.
 */
#include "host/core/window/read_string_dialog.h"

#include <mutex>

#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/core/window/read_string_dialog_internal.h"
#include "host/core/window/window_platform.h"

qvoWindow qvoReadStringActiveWindow = nullptr;

namespace {

constexpr const char* kDialogClass = "qvoReadStringDialog";
constexpr const char* kUrlMessage = "Please enter a valid URL.";
constexpr const char* kEmailMessage = "Please enter a valid Email address.";

// The dialog's layout in dialog units (a 222 x 66 dialog), turned into
// pixels with the base units of its 8-point font: 6 x 13 pixels per 4 x 8
// units.
constexpr qvoDialogRect pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Integer division rounds down: kOk becomes x 82, y 73, 75 wide, 22 high; kCancel starts at x
  // 181; the client area is 333 x 107.
  return {x * 6 / 4, y * 13 / 8, width * 6 / 4, height * 13 / 8};
}
constexpr qvoDialogRect kClient = pixels(0, 0, 222, 66);
constexpr qvoDialogRect kOk = pixels(55, 45, 50, 14);
constexpr qvoDialogRect kCancel = pixels(121, 45, 50, 14);
constexpr qvoDialogRect kEdit = pixels(5, 10, 210, 15);
constexpr qvoDialogRect kMessage = pixels(5, 30, 210, 10);
// A popup with a caption, system menu and modal frame.
constexpr uint32_t kDialogStyle = QVO_WS_POPUP | QVO_WS_CAPTION | QVO_WS_VISIBLE;

// How long a waiting caller looks again whether the OS thread still runs.
constexpr int32_t kWaitCheckMs = 100;

// The right and bottom edges are exclusive, so a click at x 157 is outside OK.
bool contains(const qvoDialogRect& rect, int32_t x, int32_t y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// UTF-8 of one code point; its byte count.
int encode(uint32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    out[0] = char(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = char(0xC0 | (codePoint >> 6));
    out[1] = char(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = char(0xE0 | (codePoint >> 12));
    out[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = char(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (codePoint >> 18));
  out[1] = char(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = char(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = char(0x80 | (codePoint & 0x3F));
  return 4;
}

// At most `units` UTF-16 units of `text` as UTF-8 in `out` (size bytes),
// whole characters only, always terminated.
void toUtf8(const char16_t* text, int units, char* out, int32_t size) {
  // With no room at all, nothing is written, not even a terminator.
  if (size <= 0) return;
  int32_t written = 0;
  for (int i = 0; i < units;) {
    uint32_t codePoint = text[i];
    int used = 1;
    // A high surrogate without a following low one is encoded alone as a three-byte sequence.
    if (isHighSurrogate(text[i]) && i + 1 < units && isLowSurrogate(text[i + 1])) {
      // For U+1F600 (D83D DE00): 0x3D << 10 is 0xF400, plus 0x200 gives 0xF600, plus 0x10000 gives
      // 0x1F600.
      codePoint = 0x10000 + ((uint32_t(text[i]) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      used = 2;
    }
    char bytes[4];
    const int length = encode(codePoint, bytes);
    // One byte is kept for the terminator, so with size 3 the text "hé" stops after "h": the two
    // bytes of é would need written 3 > 2.
    if (written + length > size - 1) break;
    qvoMemCopy(out + written, bytes, size_t(length));
    written += length;
    i += used;
  }
  out[written] = '\0';
}

// The password flag decides both buffers, so in password mode the default text in the plain edit
// is never read or drawn.
char16_t* visibleEdit(qvoReadStringDialog* dialog, int** length) {
  *length = dialog->password ? &dialog->secretLength : &dialog->plainLength;
  return dialog->password ? dialog->secret : dialog->plain;
}

void finish(qvoReadStringDialog* dialog, int32_t end) {
  // Only the first end counts; later OK, cancel or close messages change neither the result nor
  // the signal.
  if (dialog->end != QVO_READ_STRING_RUNNING) return;
  if (end == QVO_READ_STRING_OK) {
    int* length;
    const char16_t* text = visibleEdit(dialog, &length);
    // The caller's buffer is a C string: its last byte stays the terminator.
    const int units = *length < dialog->resultSize ? *length : dialog->resultSize;
    toUtf8(text, units, dialog->result, dialog->resultSize);
  }
  dialog->end = end;
  // Posting wakes the caller waiting in qvoWindowReadStringDialog; the tests leave endSignal null.
  if (dialog->endSignal) qvoSemPost(dialog->endSignal);
}

void type(qvoReadStringDialog* dialog, char16_t unit) {
  int* length;
  char16_t* text = visibleEdit(dialog, &length);
  // 8 is backspace: it removes the last unit.
  if (unit == 8) {
    if (*length > 0) --*length;
    if (*length > 0 && isHighSurrogate(text[*length - 1]) && !isLowSurrogate(text[*length])) --*length;
    return;
  }
  // Other control characters and DEL are dropped; Enter and Escape never reach this point.
  if (unit < 0x20 || unit == 0x7F) return;
  // Once 1024 units are held, further characters are silently ignored.
  if (*length < QVO_READ_STRING_EDIT_UNITS) text[(*length)++] = unit;
}

void paint(qvoReadStringDialog* dialog, qvoWindow window) {
  int* length;
  const char16_t* text = visibleEdit(dialog, &length);
  // Three bytes per unit covers a full edit: BMP units take at most three bytes, and a surrogate
  // pair takes four bytes for two units.
  char shown[QVO_READ_STRING_EDIT_UNITS * 3 + 1];
  if (dialog->password) {
    int count = 0;
    for (int i = 0; i < *length; ++i)
      if (!isLowSurrogate(text[i])) shown[count++] = '*';
    shown[count] = '\0';
  } else {
    toUtf8(text, *length, shown, sizeof shown);
  }
  const qvoDialogDrawing drawing{dialog->message, kMessage, shown, kEdit, "OK", kOk, "Cancel", kCancel};
  qvoWindowDrawDialog_platform(window, drawing);
}

// The open dialog, on the OS thread.
qvoReadStringDialog* g_active = nullptr;
// One dialog at a time; a second caller waits for the first to end.
std::mutex g_gate;

intptr_t dialogProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Messages sent while the window is still being created, before qvoReadStringActiveWindow is
  // set, and messages for any other window get 0.
  if (window != qvoReadStringActiveWindow || !g_active) return 0;
  return qvoReadStringDialogHandle(g_active, window, message, wParam, lParam);
}

}  // namespace

void qvoReadStringDialogOpen(qvoReadStringDialog* dialog, const char* prompt, uint32_t flags,
                             const char* defaultText, char* result, int32_t resultSize) {
  // Zeroing leaves the secret edit empty, both lengths 0 and endSignal null.
  qvoMemZero(dialog, sizeof *dialog);
  qvoStrLCopy(dialog->caption, prompt ? prompt : "", sizeof dialog->caption);
  dialog->message = "";
  dialog->password = (flags & QVO_READ_STRING_PASSWORD) != 0;
  if (defaultText) {
    const int units = qvoUtf8ToUtf16(defaultText, int(qvoStrLen(defaultText)), dialog->plain,
                                     QVO_READ_STRING_EDIT_UNITS);
    // A failed conversion (a negative count) leaves the plain edit empty.
    dialog->plainLength = units < 0 ? 0 : units;
  }
  if (flags & QVO_READ_STRING_URL) dialog->message = kUrlMessage;
  // Checked after URL, so the Email message wins when both flags are given.
  if (flags & QVO_READ_STRING_EMAIL) dialog->message = kEmailMessage;
  dialog->end = QVO_READ_STRING_RUNNING;
  dialog->result = result;
  dialog->resultSize = resultSize;
}

// The window may be null, as in the tests; painting is then skipped.
intptr_t qvoReadStringDialogHandle(qvoReadStringDialog* dialog, qvoWindow window, uint32_t message,
                                   uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case QVO_WM_CHAR:
      // 13 is Enter (OK) and 27 is Escape (cancel).
      if (wParam == 13)
        finish(dialog, QVO_READ_STRING_OK);
      else if (wParam == 27)
        finish(dialog, QVO_READ_STRING_CANCELLED);
      else
        type(dialog, char16_t(wParam));
      if (window && dialog->end == QVO_READ_STRING_RUNNING) paint(dialog, window);
      return 0;
    case QVO_WM_COMMAND:
      // The control id is the low word of wParam.
      if ((wParam & 0xFFFF) == QVO_IDOK) finish(dialog, QVO_READ_STRING_OK);
      if ((wParam & 0xFFFF) == QVO_IDCANCEL) finish(dialog, QVO_READ_STRING_CANCELLED);
      return 0;
    case QVO_WM_CLOSE:
      finish(dialog, QVO_READ_STRING_CANCELLED);
      return 0;
    case QVO_WM_LBUTTONDOWN:
      // The low and high words of lParam are the click's client x and y.
      if (contains(kOk, qvoLowWord(lParam), qvoHighWord(lParam))) finish(dialog, QVO_READ_STRING_OK);
      if (contains(kCancel, qvoLowWord(lParam), qvoHighWord(lParam))) finish(dialog, QVO_READ_STRING_CANCELLED);
      return 0;
    case QVO_WM_PAINT:
      if (window) paint(dialog, window);
      return 0;
    default:
      return 0;
  }
}

int32_t qvoWindowReadStringDialog(const char* prompt, uint32_t flags, char* result, int32_t resultSize,
                                  const char* defaultText) {
  // Zeroing happens before the thread check, so even a refused call leaves an empty string.
  if (!result || resultSize <= 0) return QVO_READ_STRING_FAILED;
  qvoMemZero(result, size_t(resultSize));
  // The OS thread runs the dialog; it cannot also wait for it.
  if (qvoOSThreadIsCurrent()) return QVO_READ_STRING_FAILED;
  // Held until return, so a second caller blocks for the whole lifetime of the first dialog.
  std::lock_guard<std::mutex> oneAtATime(g_gate);

  qvoReadStringDialog dialog;
  qvoReadStringDialogOpen(&dialog, prompt, flags, defaultText, result, resultSize);
  dialog.endSignal = qvoSemCreate(0);
  if (!dialog.endSignal) return QVO_READ_STRING_FAILED;
  const qvoWindow owner = qvoWindowGetMain();

  // On the OS thread: the window, with its owner disabled while it is open.
  qvoWindow window = nullptr;
  qvoOSThreadInvoke([&] {
    // A failed registration leaves window null, which the caller reports as a failure.
    if (qvoWindowRegisterClass_platform(kDialogClass, dialogProc) != 0) return;
    // g_active is set before creation so that dialogProc can route messages as soon as the window
    // is known.
    g_active = &dialog;
    window = qvoWindowCreate_platform(kDialogClass, dialog.caption, kDialogStyle, 100, 100, kClient.width,
                                      kClient.height, nullptr);
    qvoReadStringActiveWindow = window;
    if (!window) {
      g_active = nullptr;
      return;
    }
    qvoWindowEnable_platform(owner, false);
  });
  if (!window) {
    qvoSemClose(dialog.endSignal);
    return QVO_READ_STRING_FAILED;
  }

  // The OS thread runs the dialog; the caller waits outside the API.
  const int lockDepth = qvoApiLockReleaseAll();
  bool ended = false;
  while (!ended && qvoOSThreadRunning()) ended = qvoSemWait(dialog.endSignal, kWaitCheckMs) == 0;
  qvoApiLockRestore(lockDepth);

  bool closed = false;
  qvoOSThreadInvoke(
      [&] {
        // Destroying the window and re-enabling the owner happen together on the OS thread,
        // undoing the creation step.
        qvoWindowDestroy_platform(window);
        qvoWindowEnable_platform(owner, true);
        g_active = nullptr;
        qvoReadStringActiveWindow = nullptr;
      },
      0, &closed);
  if (!closed) {  // the OS thread is gone, and its windows with it
    g_active = nullptr;
    qvoReadStringActiveWindow = nullptr;
  }
  qvoSemClose(dialog.endSignal);
  // A dialog that never ended reports failure even if its state still reads running.
  return ended ? dialog.end : QVO_READ_STRING_FAILED;
}
