// The DEBUG device: its state and settings, its properties, the error
// display with its error modes, the error dialog's content, the branding
// filter and the debug heap extension.

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug.h"
#include "host/core/debug/debug_platform.h"
#include "host/core/debug/debug_state.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/fullscreen.h"

namespace {

// This is the upper clamp of the font scale.
constexpr int32_t kMaxScale = 40;
constexpr int32_t kGlyphWidth = 6;
// This is the line height at scale 1, matching the 9-row line step of debug_print.cpp.
constexpr int32_t kLineHeight = 9;

// Before the Debug bit starts the font still has its start values.
int32_t scale() {
  // A stored scale of 0 reads as 1, so the derived width and height are never 0.
  const uint16_t fontScale = qvoDebugState().fontScale;
  return fontScale ? fontScale : 1;
}

// This records a failure on device DEBUG with code 1 and no text; unknown properties in both get
// and set come here.
void debugParamError() { qvoErrorRecord(QVO_DEVICE_DEBUG, QVO_DEBUG_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr); }

// The flag is a plain byte in the debug block, wrapped in an atomic_ref so that threads racing to
// show an error exchange it atomically.
std::atomic_ref<uint8_t> displayGuard() { return std::atomic_ref<uint8_t>(qvoDebugState().displayGuard); }

// Writes a whole text to the debugger output with a line end.
void writeDebuggerLine(const char* text) {
  // Unlike qvoDebugOutputString, this neither cuts the text at 511 characters nor stays quiet
  // inside internal calls.
  qvoDebugWriteRaw_platform(text);
  const size_t length = std::strlen(text);
  // An empty text still gets a lone line end.
  if (length == 0 || text[length - 1] != '\n') qvoDebugWriteRaw_platform("\n");
}

// ---- the error dialog ---------------------------------------------------------------------

enum : int32_t { kButtonBreak = 1060, kButtonContinue = 1061, kButtonIgnoreAll = 1062 };

// The content of a dialog of `type` for the kept message.
void buildDialog(int32_t type, const char* title, qvoErrorDialogContent* content) {
  const bool debugger = qvoDebugIsDebuggerPresent() != 0;
  // Without a debugger the first button reads Abort but still answers QVO_ERROR_SHOW_BREAK.
  const qvoErrorDialogButton breakButton{kButtonBreak, debugger ? "Break" : "Abort", QVO_ERROR_SHOW_BREAK};
  const qvoErrorDialogButton continueButton{kButtonContinue, "Continue", QVO_ERROR_SHOW_CONTINUE};
  const qvoErrorDialogButton ignoreButton{kButtonIgnoreAll, "Ignore All", QVO_ERROR_SHOW_IGNORE_ALL};
  content->title = title;
  content->heading = "An Error Has Occurred";
  content->subheading = "See below for details";
  content->message = qvoErrorDialogState().message;
  content->buttonCount = 0;
  // The order is Break, Continue, Ignore All: type 0 (or below) shows only Continue, type 1 the
  // first two, and type 2 or more all three.
  if (type >= 1) content->buttons[content->buttonCount++] = breakButton;
  content->buttons[content->buttonCount++] = continueButton;
  if (type >= 2) content->buttons[content->buttonCount++] = ignoreButton;
  // The button pressed last gets the focus; when this dialog has no such
  // button, Continue does.
  const int32_t last = qvoErrorDialogState().lastButton.load();
  // Continue sits at index 1 whenever Break comes first; with type 1 and a last button of 1062, no
  // button matches and Continue keeps the focus.
  content->defaultButton = type >= 1 ? 1 : 0;  // Continue
  for (int32_t i = 0; i < content->buttonCount; ++i)
    if (content->buttons[i].id == last) content->defaultButton = i;
}

}  // namespace

// ---- subsystem and settings ---------------------------------------------------------------------

int qvoDebugInit() {
  qvoDebugBlock& debug = qvoDebugState();
  qvoStateBlockInit(QVO_STATE_BLOCK_DEBUG, &debug, sizeof debug);
  // These start values match qvoDebugSetFontScale(1): width 6 and height 9.
  debug.fontScale = 1;
  debug.charWidth = kGlyphWidth;
  debug.lineHeight = kLineHeight;
  return 0;
}

int qvoDebugTerminate() {
  qvoDebugBlock& debug = qvoDebugState();
  qvoStateBlockRelease(QVO_STATE_BLOCK_DEBUG, &debug, sizeof debug);
  return 0;
}

int qvoDebugLoadSettings() {
  bool dontStop;
  {
    qvoErrorSuspendScope internal;
    dontStop = qvoSettingGetBoolDefault("SysErrorDontStop", false);
  }
  qvoDebugBlock& debug = qvoDebugState();
  // SysErrorDontStop chooses Continue; otherwise errors show the dialog.
  debug.errorMode = dontStop ? QVO_DEBUG_ERROR_MODE_CONTINUE : QVO_DEBUG_ERROR_MODE_DIALOG;
  const int32_t quitAfter = qvoDeviceQuitAfterTimeSetting();
  if (quitAfter >= 0) {
    debug.quitTime = quitAfter;
    // An unattended timed run must never wait for someone to press a button.
    if (debug.errorMode == QVO_DEBUG_ERROR_MODE_DIALOG) debug.errorMode = QVO_DEBUG_ERROR_MODE_EXIT;
  }
  return 0;
}

// A function-local static, built on first use; every caller shares the same block.
qvoDebugBlock& qvoDebugState() {
  static qvoDebugBlock state;
  return state;
}

qvoErrorDialogBlock& qvoErrorDialogState() {
  static qvoErrorDialogBlock state;
  return state;
}

// ---- properties -------------------------------------------------------------------------------

void qvoDebugSetFontScale(int32_t value) {
  // Out-of-range values are clamped, not refused: 0 gives scale 1, and 100 gives 40 with width 240
  // and height 360.
  const int32_t clamped = value < 1 ? 1 : value > kMaxScale ? kMaxScale : value;
  qvoDebugBlock& debug = qvoDebugState();
  debug.fontScale = uint16_t(clamped);
  debug.charWidth = uint16_t(kGlyphWidth * clamped);
  debug.lineHeight = uint16_t(kLineHeight * clamped);
}

int32_t qvoDebugGetInt(int32_t property) {
  // Width and height are computed from scale() rather than read from the stored fields, so they
  // agree with the scale even before qvoDebugInit.
  switch (property) {
    case 0:
    case 1:
    case 2:
    case 3: return 0;
    case QVO_DEBUG_PROP_FONT_SCALE: return scale();
    case QVO_DEBUG_PROP_CHAR_WIDTH: return kGlyphWidth * scale();
    case QVO_DEBUG_PROP_LINE_HEIGHT: return kLineHeight * scale();
    default:
      debugParamError();
      return -1;
  }
}

int32_t qvoDebugSetInt(int32_t property, int32_t value) {
  switch (property) {
    // Properties 0 to 2 are accepted and ignored; 3, which reads as 0, and the width and height
    // properties fall to the parameter error, since the case labels of the get switch keep their
    // numbers out of 0 to 3.
    case 0:
    case 1:
    case 2: return 0;
    case QVO_DEBUG_PROP_FONT_SCALE:
      qvoDebugSetFontScale(value);
      return 0;
    default:
      debugParamError();
      return 1;
  }
}

// Switching a trace channel always answers 0; clearing and flushing do nothing.
uint8_t qvoDebugTraceChannelSwitch(int32_t, uint8_t) { return 0; }
void qvoDebugTraceClearFile() {}
void qvoDebugTraceFlush() {}

// The assertion is neither shown nor recorded.
int32_t qvoDebugAssertShow(int32_t, const char*) { return 0; }

// ---- the error display --------------------------------------------------------------------------

int32_t qvoDebugErrorShow(int32_t type, const char* text) {
  // One display at a time; every other (a nested one too) continues.
  if (displayGuard().exchange(1) != 0) return QVO_ERROR_SHOW_CONTINUE;
  // The destructor clears the guard on every return after the exchange, the callback's early
  // return included.
  struct Release {
    ~Release() { displayGuard().store(0); }
  } release;

  // Callbacks run only for a known thread; result starts at 1, so Continue is returned early only
  // when the invoke succeeds and a callback set it to 0.
  if (qvoThreadGetCurrent()) {
    qvoCallbackEvent event;
    qvoCallbackEventInit(&event, QVO_DEVICE_DEBUG, 1);
    event.systemData = const_cast<char*>(text);
    int32_t result = 1;
    if (qvoCallbacksInvoke(&event, &result) == 0 && result == 0) return QVO_ERROR_SHOW_CONTINUE;
  }
  const char* shown = text ? text : "<null text pointer>";
  // Any mode other than Continue or Exit shows the dialog; the exit mode writes the text and ends
  // the process with status 1 without returning.
  switch (qvoDebugState().errorMode) {
    case QVO_DEBUG_ERROR_MODE_CONTINUE:
      writeDebuggerLine(shown);
      return QVO_ERROR_SHOW_CONTINUE;
    case QVO_DEBUG_ERROR_MODE_EXIT:
      writeDebuggerLine(shown);
      _exit(1);
    default:
      return qvoErrorDialogShow(type, shown);
  }
}

// ---- the error dialog -------------------------------------------------------------------------

int32_t qvoErrorDialogShow(int32_t type, const char* text) {
  {
    qvoErrorSuspendScope internal;
    // Fullscreen is left before the dialog appears.
    if (qvoWindowGetFullscreenWindow()) qvoWindowSetFullscreen(nullptr, 1);
  }
  qvoErrorDialogBlock& dialog = qvoErrorDialogState();
  dialog.type = type;
  // The message is kept in the dialog block, cut to its size; buildDialog reads it from there.
  qvoStrLCopy(dialog.message, text ? text : "<null text pointer>", sizeof dialog.message);

  char title[256];
  // The title is the SDK version text passed through the branding filter, cut to 256 bytes.
  qvoBrandingFilterText(qvoDeviceSdkVersionText(), title, sizeof title);
  qvoErrorDialogContent content{};
  buildDialog(type, title, &content);

  // The runner is loaded atomically, so a test can swap in its own while other threads read it.
  const int32_t pressed = dialog.runner.load()(content);
  if (pressed < 0 || pressed >= content.buttonCount) {
    // No display: nobody could answer, so the program goes on, and whoever
    // runs it reads the error on the terminal.
    qvoDebugNotice(dialog.message);
    // The message goes to the notice output and Continue is returned, whatever the dialog type.
    return QVO_ERROR_SHOW_CONTINUE;
  }
  // The pressed button's id is kept so that the next dialog gives it the focus.
  dialog.lastButton.store(content.buttons[pressed].id);
  return content.buttons[pressed].result;
}

// ---- branding ---------------------------------------------------------------------------------

namespace {

// The branded product name, or null: this host carries no branding data.
const char* qvoBrandingProductName() { return nullptr; }

}  // namespace

// A null output or a zero size writes nothing; a null text counts as empty.
void qvoBrandingFilterText(const char* text, char* output, size_t size) {
  if (!output || size == 0) return;
  static constexpr char kWord[] = "Trevalon";
  constexpr size_t kWordLength = sizeof kWord - 1;
  const char* name = qvoBrandingProductName();
  if (!name) {
    // Without branding data every text stays as it is.
    qvoStrLCopy(output, text ? text : "", size);
    return;
  }
  const size_t nameLength = std::strlen(name);
  size_t used = 0;
  for (const char* p = text ? text : ""; *p && used + 1 < size;) {
    if (qvoStrNICompare(p, kWord, kWordLength) == 0) {
      for (size_t i = 0; i < nameLength && used + 1 < size; ++i) output[used++] = name[i];
      p += kWordLength;
    } else {
      output[used++] = *p++;
    }
  }
  output[used] = '\0';
}

// ---- the debug heap -------------------------------------------------------------------------

namespace {

// The debug heap is made on first request and then shared by every caller.
std::atomic<void*> g_debugHeap{nullptr};

int32_t debugHeapSize() {
  qvoErrorSuspendScope internal;
  // The block size comes from the MemSizeDebug setting, 0x500000 bytes when it is not set.
  return qvoSettingGetIntDefault("MemSizeDebug", 0x500000);
}

void* debugHeapBlock() {
  if (void* block = g_debugHeap.load()) return block;
  const int32_t size = debugHeapSize();
  // A size of 0 or less allocates nothing and takes the out-of-memory report path.
  void* block = size > 0 ? qvoMallocOSGuarded(size_t(size), "debugheap", 0, 0) : nullptr;
  if (!block) {
    qvoErrorReport("Out of memory allocating %d bytes for debug heap. Debug heap is not available.", size);
    return nullptr;
  }
  void* expected = nullptr;
  // When two threads race, the one that loses the exchange frees its own block and returns the
  // winner's, so only one block is kept.
  if (!g_debugHeap.compare_exchange_strong(expected, block)) {
    qvoFreeOSGuarded(block);  // another thread made it first
    return expected;
  }
  return block;
}

// The extension's table holds two entries, in order the block getter and the size getter.
const void* const kDebugHeapTable[] = {reinterpret_cast<const void*>(debugHeapBlock),
                                       reinterpret_cast<const void*>(debugHeapSize)};

}  // namespace

// The extension is registered under both names with the table and its size in bytes; the other
// fields are null or 0.
const qvoExtBuiltin qvoDebugHeapExtension = {"qvoDebugHeap", "qvoExtDebugHeap", kDebugHeapTable, sizeof kDebugHeapTable,
                                             nullptr,        nullptr,           nullptr,         0};
