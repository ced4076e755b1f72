// The console behind standard input, output and error: lines go to the
// debugger output and to optional files named in the configuration, or,
// with SysConsole set, to an on-screen console drawn with the host's debug
// text, which also reads typed lines for standard input.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

constexpr int kLineSize = 512;         // line buffers hold 511 characters
constexpr int kSendPartialAt = 127;    // a partial line this long is sent at once
constexpr int kEditSize = 514;         // colour prefix and 511 typed characters
constexpr int kColourPrefix = 2;       // "`a"
constexpr int32_t kLongestWait = 0x7FFFFFFF;
constexpr uint32_t kBlinkMs = 500;

// One shared state serves all three streams. consoleReset zeroes it, so the next console call
// reads the configuration again.
struct Console {
  bool initialised;
  bool onScreen;
  qvoFile files[3];        // standard input, output, error
  char* lines[3];          // per stream, the line being collected
  int lineLength[3];
  char* edit;              // on screen: the edit line
  int editLength;
  int fixedLength;         // the part of the edit line typed by output
  char* input;             // on screen: entered lines not yet read
  int inputCount;
  char screenLine[kLineSize];  // on screen: the partial line shown
  int screenLength;
  // Pixel y of the row being drawn on; newRow advances it or scrolls instead.
  int row;
  bool endOfInput;
  bool cursorOn;
  // Toggled between 0 and 1 by onBlink to choose the cursor's prefix.
  int blinkPhase;
};

Console g_console;
qkcrt::QkCrtMutex g_consoleMutex = QK_CRT_MUTEX_INITIALIZER;

// Holds the console mutex for one scope; held_ records whether locking succeeded, so a failed lock
// is never unlocked.
class ConsoleLock {
 public:
  ConsoleLock() : held_(qkcrt::pthread_mutex_lock(&g_consoleMutex) == 0) {}
  ~ConsoleLock() {
    if (held_) qkcrt::pthread_mutex_unlock(&g_consoleMutex);
  }

 private:
  bool held_;
};

// ---- the on-screen console ----------------------------------------------------------------

int charWidth() {
  // A non-positive width from the host falls back to 6 pixels, so the column count in
  // printScreenLine never divides by zero.
  const int32_t width = qkapi::qvoDebugGetInt(QVO_DEBUG_PROP_CHAR_WIDTH);
  return width > 0 ? width : 6;
}

// A non-positive height likewise falls back to 9 pixels.
int lineHeight() {
  const int32_t height = qkapi::qvoDebugGetInt(QVO_DEBUG_PROP_LINE_HEIGHT);
  return height > 0 ? height : 9;
}

// Moves down one line while a further full line still fits below the new row; otherwise the row
// stays and the pixels scroll. On a 36-pixel surface with 9-pixel lines, the rows go 9, 18, 27.
// From 27, since 27 + 18 > 36, every new line scrolls instead.
void newRow() {
  const int height = lineHeight();
  const int32_t surfaceHeight = qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
  if (g_console.row + 2 * height <= surfaceHeight) {
    g_console.row += height;
    return;
  }
  // Scroll the surface up by one line and clear the last line.
  auto* pixels = static_cast<unsigned char*>(qkapi::qvoSurfacePtr());
  const int32_t pitch = qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH);
  // Without a pixel pointer or pitch the scroll is skipped, and the next line is drawn over the
  // last one.
  if (pixels && pitch > 0 && surfaceHeight > height) {
    std::memmove(pixels, pixels + size_t(pitch) * height, size_t(pitch) * (surfaceHeight - height));
    std::memset(pixels + size_t(pitch) * (surfaceHeight - height), 0, size_t(pitch) * height);
  }
}

// Wraps a line into pieces one surface width long, one row each. A 60-pixel surface with 6-pixel
// characters gives 10 columns, so 15 characters print as 10 and then 5. The do-while prints, and
// advances a row, even for an empty line.
void printScreenLine(const char* line, int length) {
  const int32_t width = qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
  int columns = width / charWidth();
  if (columns < 1) columns = 1;
  char piece[kLineSize];
  int at = 0;
  do {
    const int count = length - at < columns ? length - at : columns;
    std::memcpy(piece, line + at, size_t(count));
    piece[count] = '\0';
    qkapi::qvoDebugPrint(0, g_console.row, piece, 0);
    newRow();
    at += count;
  } while (at < length);
}

// Only a line feed draws the collected line. Characters beyond 511 are dropped from this screen
// copy, though the debugger path still gets them.
void drawText(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      printScreenLine(g_console.screenLine, g_console.screenLength);
      g_console.screenLength = 0;
    } else if (g_console.screenLength < kLineSize - 1) {
      g_console.screenLine[g_console.screenLength++] = text[i];
    }
    g_console.screenLine[g_console.screenLength] = '\0';
  }
  // What output left on the current row is the fixed start of the edit line.
  std::memcpy(g_console.edit, "`a", kColourPrefix);
  std::memcpy(g_console.edit + kColourPrefix, g_console.screenLine, size_t(g_console.screenLength));
  g_console.editLength = g_console.fixedLength = kColourPrefix + g_console.screenLength;
  g_console.edit[g_console.editLength] = '\0';
}

// Pads with spaces to 513 characters, so a shorter edit line overwrites any longer text drawn on
// the row before.
void drawEditLine() {
  char padded[kEditSize + 1];
  std::memcpy(padded, g_console.edit, size_t(g_console.editLength));
  int length = g_console.editLength;
  while (length < kColourPrefix + kLineSize - 1) padded[length++] = ' ';
  padded[length] = '\0';
  qkapi::qvoDebugPrint(0, g_console.row, padded, 0);
}

void drawCursor() {
  if (!g_console.cursorOn) return;
  const char* cursor = g_console.blinkPhase ? "`i " : "`a ";
  // The x position is the number of characters after the colour prefix, times the character width.
  qkapi::qvoDebugPrint((g_console.editLength - kColourPrefix) * charWidth(), g_console.row, cursor, 0);
}

// Re-arms itself every 500 ms, so one blink timer stays pending until consoleReset cancels it.
int32_t onBlink(void*, void*) {
  g_console.blinkPhase ^= 1;
  drawCursor();
  qkapi::qvoTimerSetTimer(kBlinkMs, onBlink, nullptr);
  return 0;
}

int32_t onCharacter(void* systemData, void*) {
  // Once character 4 has set end of input, every later key is ignored, so lines typed afterwards
  // never reach input.
  if (g_console.endOfInput || !systemData) return 0;
  // Only the low byte of the host's 16-bit character is used.
  char c = char(*static_cast<const uint16_t*>(systemData) & 0xFF);
  if (c == '\r') c = '\n';
  if (c == 4) {
    g_console.endOfInput = true;
    return 0;
  }
  if (c == 3) return 0;
  // Character 8 removes one typed character but stops at fixedLength, so text written by output is
  // never taken back.
  if (c == 8) {
    if (g_console.editLength > g_console.fixedLength) --g_console.editLength;
  } else if (g_console.editLength < kEditSize - 1) {
    // The line feed itself is stored, so an entered line reaches input with its '\n'.
    g_console.edit[g_console.editLength++] = c;
  }
  g_console.edit[g_console.editLength] = '\0';
  if (c != '\n') {
    g_console.cursorOn = true;
    drawEditLine();
    drawCursor();
    return 0;
  }
  g_console.cursorOn = false;
  newRow();
  const int typed = g_console.editLength - g_console.fixedLength;
  const int room = (kLineSize - 1) - g_console.inputCount;
  // At most 511 bytes wait in input; whatever of a line does not fit is dropped. Typing "hi" and
  // then carriage return copies the 3 bytes "hi\n".
  const int taken = typed < room ? typed : room;
  std::memcpy(g_console.input + g_console.inputCount, g_console.edit + g_console.fixedLength, size_t(taken));
  g_console.inputCount += taken;
  g_console.screenLength = 0;
  g_console.screenLine[0] = '\0';
  // After an entered line, the screen line and the edit line start again from just the colour
  // prefix.
  g_console.editLength = g_console.fixedLength = kColourPrefix;
  g_console.edit[kColourPrefix] = '\0';
  return 0;
}

// ---- lines to the debugger and the files ------------------------------------------------------

void sendLine(int stream, const char* line, int length) {
  if (const qvoFile file = g_console.files[stream]) {
    qkapi::qvoFileWrite(line, 1, length, file);
    qkapi::qvoFileWrite("\n", 1, 1, file);
  }
  char text[kLineSize];
  std::memcpy(text, line, size_t(length));
  text[length] = '\0';
  qkapi::qvoDebugOutputString(text);
}

char* lineOf(int stream) {
  // Allocated on the system heap on first use; a null result makes QkConsoleWrite drop the text
  // for that stream.
  if (!g_console.lines[stream]) g_console.lines[stream] = static_cast<char*>(QkCrtSysMalloc(kLineSize));
  return g_console.lines[stream];
}

void flushPartial(int stream) {
  if (g_console.lineLength[stream] > 0 && g_console.lines[stream]) {
    sendLine(stream, g_console.lines[stream], g_console.lineLength[stream]);
    g_console.lineLength[stream] = 0;
  }
}

}  // namespace

namespace qkcrt::detail {

// Flushing comes before closing, so a partial line still reaches its file. Buffers go back through
// qvoFreeBase, matching the base allocator QkCrtSysMalloc took them from.
void consoleReset() {
  // What was written without a final line feed is still delivered.
  flushPartial(1);
  flushPartial(2);
  if (g_console.onScreen) {
    qkapi::qvoKeyboardUnRegister(1, onCharacter);
    qkapi::qvoTimerCancelTimer(onBlink, nullptr);
  }
  for (qvoFile file : g_console.files)
    if (file) qkapi::qvoFileClose(file);
  for (char* line : g_console.lines)
    if (line) qkapi::qvoFreeBase(line);
  if (g_console.edit) qkapi::qvoFreeBase(g_console.edit);
  if (g_console.input) qkapi::qvoFreeBase(g_console.input);
  g_console = Console{};
  // The mutex's host lock is destroyed and the mutex returned to its initial state for a later
  // start-up.
  if (g_consoleMutex.lock) qvoThreadLockDestroy(g_consoleMutex.lock);
  g_consoleMutex = QK_CRT_MUTEX_INITIALIZER;
}

}  // namespace qkcrt::detail

void QkConsoleInit() {
  // Runs once per reset, and every public console call begins here.
  if (g_console.initialised) return;
  g_console.initialised = true;
  int32_t onScreen = 0;
  qkapi::qvoConfigGetInt("QVO", "SysConsole", &onScreen);
  if (onScreen) {
    g_console.edit = static_cast<char*>(QkCrtSysMalloc(kEditSize));
    g_console.input = static_cast<char*>(QkCrtSysMalloc(kLineSize));
    // If either buffer cannot be had, initialisation still counts as done, with the screen off and
    // no files opened.
    if (!g_console.edit || !g_console.input) return;
    g_console.onScreen = true;
    qkapi::qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1);
    qkapi::qvoTimerSetTimer(0, onBlink, nullptr);
    qkapi::qvoKeyboardRegister(1, onCharacter, nullptr);
    // Copies the prefix together with its terminator, leaving an empty edit line.
    std::memcpy(g_console.edit, "`a", kColourPrefix + 1);
    g_console.editLength = g_console.fixedLength = kColourPrefix;
    // Moves to the first row, so drawing starts one line height below the top.
    newRow();
    return;
  }
  static const struct {
    const char* setting;
    const char* mode;
    int stream;
  } kFiles[] = {{"SysStdOut", "w", 1}, {"SysStdErr", "w", 2}, {"SysStdIn", "r", 0}};
  for (const auto& file : kFiles) {
    char name[256];
    if (qkapi::qvoConfigGetString("qvo", file.setting, name) == 0) {
      // Guarantees termination whatever the host wrote into the 256 bytes.
      name[sizeof name - 1] = '\0';
      g_console.files[file.stream] = qkapi::qvoFileOpen(name, file.mode);
    }
  }
}

void QkConsoleWrite(int toStandardError, const char* text, int length) {
  ConsoleLock lock;
  QkConsoleInit();
  // On screen, the text is drawn and is also buffered for the debugger and the files below.
  if (g_console.onScreen) drawText(text, length);
  const int stream = toStandardError ? 2 : 1;
  char* line = lineOf(stream);
  if (!line) return;
  int& used = g_console.lineLength[stream];
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      sendLine(stream, line, used);
      used = 0;
      continue;
    }
    // A full buffer goes out as a line rather than losing text.
    if (used == kLineSize - 1) {
      sendLine(stream, line, used);
      used = 0;
    }
    line[used++] = text[i];
  }
  // A partial line of 127 or more characters is sent at the end of the call; 126 characters stay
  // buffered until one more arrives.
  if (used >= kSendPartialAt) flushPartial(stream);
}

// Takes no lock. It reads from the input file, or on screen from lines already typed.
int QkConsoleRead(void* buffer, int count) {
  QkConsoleInit();
  if (count <= 0) return 0;
  if (!g_console.onScreen) {
    return g_console.files[0] ? qkapi::qvoFileRead(buffer, 1, count, g_console.files[0]) : 0;
  }
  while (g_console.inputCount == 0 && !g_console.endOfInput) qkapi::qvoDeviceYieldUntilEvent(kLongestWait);
  const int taken = count < g_console.inputCount ? count : g_console.inputCount;
  std::memcpy(buffer, g_console.input, size_t(taken));
  // Unread bytes move to the front, so reading 2 bytes of "hi\n" leaves "\n" for the next read.
  std::memmove(g_console.input, g_console.input + taken, size_t(g_console.inputCount - taken));
  g_console.inputCount -= taken;
  return taken;
}

void QkConsoleFlush() {
  ConsoleLock lock;
  QkConsoleInit();
  // Partial lines reach the debugger output and the files on a flush.
  flushPartial(1);
  flushPartial(2);
  if (g_console.onScreen) {
    // The partial screen line is drawn at the current row without advancing, and then the surface
    // is shown.
    if (g_console.screenLength > 0) qkapi::qvoDebugPrint(0, g_console.row, g_console.screenLine, 0);
    qkapi::qvoSurfaceShow();
  }
}
