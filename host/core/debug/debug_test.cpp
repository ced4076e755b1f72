// Debug services: the debugger output, the properties, the text drawn into
// the surface, the error modes and the error dialog's content.
#include "host/core/debug/debug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug_platform.h"
#include "host/core/debug/test/debug_access.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/surface/surface.h"
#include "host/core/surface/test/surface_test_support.h"
#include "host/core/system/state_blocks.h"

namespace {

using os_thread_test::detailOf;
using surface_test::SurfaceTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// ---- debugger output ----------------------------------------------------------------------------

class DebugTest : public SurfaceTest {
 protected:
  // Puts the message-box runner back after each test, so a fake runner installed by one test never
  // answers the dialogs of the next.
  void TearDown() override {
    qvoDebugTestAccess::SetDialogRunner(nullptr);
    SurfaceTest::TearDown();
  }
};

// Each text is written to standard error with exactly one line feed at its end. A text of 600
// characters with no line end is cut to 511 characters plus the added line feed. One that already
// ends with a line feed is kept whole, all 601 characters. A null text writes nothing at all.
TEST_F(DebugTest, OutputEndsEveryTextWithOneLineFeedAndCutsLongLines) {
  const std::string long600(600, 'x');
  const std::string long600Ended = std::string(600, 'y') + "\n";
  struct Case {
    const char* text;
    std::string written;
  };
  const Case cases[] = {
      {"abc", "abc\n"},
      {"abc\n", "abc\n"},
      {"", "\n"},
      {"two\nlines", "two\nlines\n"},
      {long600.c_str(), std::string(511, 'x') + "\n"},
      {long600Ended.c_str(), long600Ended},  // a line end keeps the text whole
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    // Standard error is captured per case, so each expectation sees only that one call's output.
    CaptureStderr();
    qvoDebugOutputString(c.text);
    EXPECT_EQ(GetCapturedStderr(), c.written) << (c.text ? c.text : "(null)");
  }
}

TEST_F(DebugTest, OutputIsQuietWhileTheHostsOwnCallsSuspendErrors) {
  CaptureStderr();
  {
    // While this scope is alive the host's own calls are quiet, so "hidden" never reaches standard
    // error. Output resumes as soon as the scope ends.
    qvoErrorSuspendScope internal;
    qvoDebugOutputString("hidden");
  }
  qvoDebugOutputString("shown");
  EXPECT_EQ(GetCapturedStderr(), "shown\n");
}

// ---- properties ---------------------------------------------------------------------------------

TEST_F(DebugTest, TheFontScaleIsClampedAndDrivesCharacterWidthAndLineHeight) {
  struct Case {
    int32_t set, scale, width, height;
  };
  // Each case lists the value set, then the expected scale, character width and line height.
  // Scales below 1 become 1, and scales above 40 become 40. Width is six pixels per scale step and
  // height is nine, so a scale of 3 gives 18 and 27.
  const Case cases[] = {{0, 1, 6, 9}, {-5, 1, 6, 9}, {3, 3, 18, 27}, {40, 40, 240, 360}, {100, 40, 240, 360}};
  for (const Case& c : cases) {
    EXPECT_EQ(qvoDebugSetInt(QVO_DEBUG_PROP_FONT_SCALE, c.set), 0);
    EXPECT_EQ(qvoDebugGetInt(QVO_DEBUG_PROP_FONT_SCALE), c.scale) << c.set;
    EXPECT_EQ(qvoDebugGetInt(QVO_DEBUG_PROP_CHAR_WIDTH), c.width) << c.set;
    EXPECT_EQ(qvoDebugGetInt(QVO_DEBUG_PROP_LINE_HEIGHT), c.height) << c.set;
  }
  // Clamping a value is not an error, so no error code is left behind by any of these sets.
  EXPECT_EQ(qvoDebugGetError(), 0);
}

TEST_F(DebugTest, PropertiesOutsideTheTableRecordParam) {
  struct Case {
    int32_t property;
    int32_t get;     // result of GetInt
    int32_t set;     // result of SetInt
  };
  // Properties 0 to 2 read 0 and take a set. Property 3 reads 0 but rejects a set. Properties 5
  // and 6 read 6 and 9, which are the width and height at scale 1, and reject a set. Properties 7
  // and -1 fail both ways, reading -1.
  const Case cases[] = {
      {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1}, {5, 6, 1}, {6, 9, 1}, {7, -1, 1}, {-1, -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvoDebugGetInt(c.property), c.get) << c.property;
    // The error code reflects only the last call, so a call that succeeds reports 0 again after an
    // earlier one failed.
    EXPECT_EQ(qvoDebugGetError(), c.get == -1 ? QVO_DEBUG_ERR_PARAM : 0) << c.property;
    EXPECT_EQ(qvoDebugSetInt(c.property, 2), c.set) << c.property;
    EXPECT_EQ(qvoDebugGetError(), c.set == 1 ? QVO_DEBUG_ERR_PARAM : 0) << c.property;
  }
  // None of the accepted sets on properties 0 to 2 touched the font scale, which was reset to 1 at
  // the start of this test.
  EXPECT_EQ(qvoDebugGetInt(QVO_DEBUG_PROP_FONT_SCALE), 1);  // rejected sets changed nothing
  EXPECT_EQ(qvoDebugTraceChannelSwitch(0, 1), 0);
  EXPECT_EQ(qvoDebugTraceChannelSwitch(31, 0), 0);
  EXPECT_EQ(qvoDebugAssertShow(2, "assert"), 0);
}

// ---- text in the surface --------------------------------------------------------------------------

constexpr uint16_t kWhite = 0xFFFF;
// This fill value is neither white nor black, so untouched pixels can be told apart from both ink
// and opaque background.
constexpr uint16_t kGround = 0x1234;  // what the surface held before

class DebugPrintTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    ASSERT_EQ(startSurface(), 0);
    pixels_ = static_cast<uint16_t*>(qvoSurfacePtr());
    width_ = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
    height_ = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
    // Every pixel starts as ground, so any pixel that differs afterwards was written by the print
    // under test.
    for (int32_t i = 0; i < width_ * height_; ++i) pixels_[i] = kGround;
  }

  // The surface is row-major with a stride of width_ 16-bit pixels.
  uint16_t at(int32_t x, int32_t y) const { return pixels_[y * width_ + x]; }

  // Rows of "#" (set), "." (untouched ground) and "o" (black), compared
  // with the surface at (x, y).
  void expectArea(int32_t x, int32_t y, const std::vector<std::string>& rows, uint16_t ink = kWhite) {
    for (size_t row = 0; row < rows.size(); ++row) {
      for (size_t column = 0; column < rows[row].size(); ++column) {
        const char c = rows[row][column];
        // "#" expects the ink, which is white unless the caller passes another value. "o" expects
        // 0, and any other character expects the untouched ground.
        const uint16_t expected = c == '#' ? ink : c == 'o' ? 0 : kGround;
        EXPECT_EQ(at(x + int32_t(column), y + int32_t(row)), expected)
            << "at " << x + int32_t(column) << "," << y + int32_t(row) << " (row " << row << ": " << rows[row] << ")";
      }
    }
  }

  // A glyph's rows as art, 8 columns, from the font table.
  static std::vector<std::string> glyphArt(unsigned char glyph, char set = '#', char clear = '.') {
    std::vector<std::string> rows;
    for (int row = 0; row < QVO_DEBUG_GLYPH_ROWS; ++row) {
      std::string line;
      // Bit n of a font row is screen column n, counting from the least significant bit at the
      // left. A row value of 1 therefore yields "#.......".
      for (int column = 0; column < 8; ++column) line += (qvoDebugFont[glyph][row] >> column & 1) ? set : clear;
      rows.push_back(line);
    }
    return rows;
  }

  // The six glyph columns only, where the next glyph overdraws the rest.
  static std::vector<std::string> narrow(std::vector<std::string> rows) {
    // The next glyph starts six pixels on, so columns 6 and 7 may belong to it and are left out of
    // the comparison.
    for (std::string& row : rows) row.resize(6);
    return rows;
  }

  int64_t countNot(uint16_t value) const {
    int64_t count = 0;
    // Used to prove that nothing outside the expected glyphs was drawn.
    for (int32_t i = 0; i < width_ * height_; ++i) count += pixels_[i] != value;
    return count;
  }

  uint16_t* pixels_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

TEST_F(DebugPrintTest, TheFontHasTheGivenLetterAAndBoxGlyph) {
  const uint8_t letterA[7] = {0x08, 0x14, 0x3E, 0x22, 0x22, 0x22, 0x00};
  const uint8_t box[7] = {0x00, 0x3E, 0x3E, 0x36, 0x3E, 0x3E, 0x00};
  // Both the letter and the shared box pattern are compared over all seven rows.
  EXPECT_EQ(std::memcmp(qvoDebugFont['A'], letterA, 7), 0);
  // Control glyphs and glyph 127 all share the box pattern.
  for (const int glyph : {0, 1, 31, 127}) EXPECT_EQ(std::memcmp(qvoDebugFont[glyph], box, 7), 0) << glyph;
  for (int glyph = 0; glyph < 128; ++glyph)
    for (int row = 0; row < 7; ++row) EXPECT_EQ(qvoDebugFont[glyph][row] & 0xC0, 0) << glyph;  // 6 columns
  for (int glyph = 33; glyph < 127; ++glyph) {
    int bits = 0;
    for (int row = 0; row < 7; ++row) bits |= qvoDebugFont[glyph][row];
    EXPECT_NE(bits, 0) << "printable glyph " << glyph << " is empty";
  }
  for (int row = 0; row < 7; ++row) EXPECT_EQ(qvoDebugFont[' '][row], 0);
}

// 'A' is drawn at x 10 and advances the pen to 16. The tab then moves it to the next multiple of
// 32, so 'B' lands at x 32.
TEST_F(DebugPrintTest, ATabMovesToTheNextStopOf32) {
  qvoDebugPrint(10, 0, "A\tB", 0);
  expectArea(10, 0,
             {"...#....", "..#.#...", ".#####..", ".#...#..", ".#...#..", ".#...#..", "........"});
  expectArea(32, 0, glyphArt('B'));
  // Nothing between the two glyphs, nothing below them.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 18; x < 32; ++x) EXPECT_EQ(at(x, y), kGround) << x << "," << y;
  // With the default transparent background, only the set bits of the two glyphs change pixels.
  // The count of changed pixels must equal the total popcount of both glyphs' rows.
  EXPECT_EQ(countNot(kGround), [] {
    int n = 0;
    for (const unsigned char g : {'A', 'B'})
      for (int row = 0; row < 7; ++row) n += __builtin_popcount(qvoDebugFont[g][row]);
    return n;
  }());
}

TEST_F(DebugPrintTest, LineFeedsReturnToTheStartAndTheScaleGrowsEveryBit) {
  // At scale 2 the line height becomes 18.
  qvoDebugSetInt(QVO_DEBUG_PROP_FONT_SCALE, 2);
  // The carriage return and line feed move the pen from y 3 down one line to y 21 and back to the
  // starting x of 4, not to x 0.
  qvoDebugPrint(4, 3, "\r\nA", 0);
  // Line height 18; each font bit a 2 x 2 square.
  std::vector<std::string> doubled;
  for (const std::string& row : glyphArt('A')) {
    std::string wide;
    for (const char c : row) wide += std::string(2, c);
    doubled.push_back(wide);
    doubled.push_back(wide);
  }
  expectArea(4, 21, doubled);
}

TEST_F(DebugPrintTest, OpaqueBackgroundDrawsBlackCellsWithAnEighthRow) {
  // The "`a" escape switches on the opaque background and draws nothing itself.
  qvoDebugPrint(0, 0, "`aA", 0);
  std::vector<std::string> cell = glyphArt('A', '#', 'o');
  // An opaque cell is eight columns by eight rows. It is the seven glyph rows plus one black row,
  // with clear bits painted black rather than left alone.
  cell.push_back("oooooooo");
  expectArea(0, 0, cell);
  // The ninth row of the line is still untouched, even though the line height is 9.
  expectArea(0, 8, {"........"});
}

TEST_F(DebugPrintTest, InversionAndColourAndExclusiveOr) {
  qvoDebugPrint(0, 0, "`iA", 0);
  // The six glyph columns inverted; the two empty ones become black.
  std::vector<std::string> inverted;
  for (const std::string& row : glyphArt('A')) {
    std::string line;
    // Inversion applies to the six glyph columns only; the two spare columns are black, not white.
    for (int column = 0; column < 8; ++column) line += column < 6 ? (row[column] == '#' ? 'o' : '#') : 'o';
    inverted.push_back(line);
  }
  expectArea(0, 0, inverted);

  // A "`x" escape followed by six hex digits sets the ink. This colour is expected on the surface
  // as the 16-bit value 0x07E0.
  qvoDebugPrint(0, 20, "`x00ff00A", 0);
  expectArea(0, 20, glyphArt('A'), 0x07E0);

  qvoDebugPrint(0, 40, "`sA", 0);
  // "`s" combines the ink with what the surface held by exclusive-or, so set bits become kGround ^
  // 0xFFFF.
  expectArea(0, 40, glyphArt('A'), uint16_t(kGround ^ 0xFFFF));

  qvoDebugPrint(0, 60, "`x00ff00`1A", 0);  // back to white
  expectArea(0, 60, glyphArt('A'));
}

TEST_F(DebugPrintTest, EscapeEdgeCases) {
  // A colour cut short by the end of the text draws nothing and reads on
  // no further.
  qvoDebugPrint(0, 0, "`xff", 0);
  // The unfinished escape consumes the rest of the text, so the count of changed pixels stays 0.
  EXPECT_EQ(countNot(kGround), 0);
  // A backquote before anything else is a glyph of its own.
  qvoDebugPrint(0, 0, "`A", 0);
  // A backquote that does not start an escape draws its own glyph, and the 'A' after it advances
  // to x 6 as usual.
  expectArea(0, 0, narrow(glyphArt('`')));
  expectArea(6, 0, glyphArt('A'));
  // Characters above 127 draw the box.
  qvoDebugPrint(0, 20, "\xC3", 0);
  // 0xC3 lies above 127 and is drawn as glyph 0, the box.
  expectArea(0, 20, glyphArt(0));
}

TEST_F(DebugPrintTest, NothingIsWrittenOutsideTheSurface) {
  // A cell at the last allowed pen position: its two empty columns would
  // reach past the right edge into the next row.
  qvoDebugPrint(width_ - 6, 0, "`aA", 0);
  // Column 0 of rows 1 to 9 is where an unclipped opaque cell would spill past the right edge,
  // since the surface is row-major.
  for (int32_t row = 0; row < 9; ++row) EXPECT_EQ(at(0, row + 1), kGround) << "row " << row;
  const int64_t drawn = countNot(kGround);
  // 48 pixels prove the cell was clipped to the six columns that fit.
  EXPECT_EQ(drawn, 6 * 8);  // the cut cell: 6 columns of 8 rows

  // Positions where nothing may be drawn at all.
  for (int32_t i = 0; i < width_ * height_; ++i) pixels_[i] = kGround;
  // With only five columns left, a six-column glyph does not start at all, rather than being drawn
  // in part.
  qvoDebugPrint(width_ - 5, 0, "A", 0);
  qvoDebugPrint(-1, 10, "A", 0);
  qvoDebugPrint(0, -1, "A", 0);
  qvoDebugPrint(0, height_ - 7, "A", 0);
  // y height-8 leaves eight rows, one short of the nine a line needs, so nothing is drawn.
  qvoDebugPrint(0, height_ - 8, "A", 0);  // starts, but a glyph needs 9 rows
  // A null text is accepted and draws nothing.
  qvoDebugPrint(0, 0, nullptr, 0);
  EXPECT_EQ(countNot(kGround), 0);

  // The lowest line that draws.
  qvoDebugPrint(0, height_ - 9, "A", 0);
  // y height-9 is the lowest start that leaves room for a full nine-row line.
  expectArea(0, height_ - 9, glyphArt('A'));
}

TEST_F(DebugPrintTest, WrappingContinuesTwoPixelsInOnTheNextLine) {
  const std::string text(60, 'A');  // 360 pixels on a 320 surface
  // The last argument 1 turns wrapping on.
  qvoDebugPrint(0, 0, text.c_str(), 1);
  // 53 glyphs fit before the pen passes 312; the 54th goes to the next line.
  expectArea(52 * 6, 0, glyphArt('A'));
  // The wrapped glyph starts at x 2 and one line height lower, at y 9, rather than at x 0.
  expectArea(2, 9, narrow(glyphArt('A')));
  qvoDebugPrint(0, 100, text.c_str(), 0);  // without wrap the line just ends
  // Without wrapping, nothing of the text continues on the line below the one started at y 100.
  for (int32_t y = 109; y < 118; ++y)
    for (int32_t x = 0; x < width_; ++x) ASSERT_EQ(at(x, y), kGround);
}

// ---- error display -------------------------------------------------------------------------------

struct DialogSeen {
  int calls = 0;
  std::string title, message;
  std::vector<std::string> labels;
  std::vector<int32_t> results;
  int32_t defaultButton = -1;
  int32_t press = 0;  // index to press
};
// The runner receives only the dialog content and no user data, so what it saw has to live in a
// global.
DialogSeen g_dialog;

int32_t fakeDialog(const qvoErrorDialogContent& content) {
  ++g_dialog.calls;
  g_dialog.title = content.title;
  g_dialog.message = content.message;
  g_dialog.labels.clear();
  g_dialog.results.clear();
  for (int32_t i = 0; i < content.buttonCount; ++i) {
    g_dialog.labels.push_back(content.buttons[i].label);
    g_dialog.results.push_back(content.buttons[i].result);
  }
  g_dialog.defaultButton = content.defaultButton;
  // The value returned is the index of the pressed button, not the button's result value.
  return g_dialog.press;
}

class ErrorDisplayTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    // Every test starts with a fresh record and the fake runner installed.
    g_dialog = DialogSeen{};
    qvoDebugTestAccess::SetDialogRunner(fakeDialog);
  }
  void load(const char* section, const char* name, const char* value) {
    qvoConfigSetString(section, name, value);
    // Settings are read only when loaded, so each config change is followed by a reload.
    qvoDebugLoadSettings();
  }
};

TEST_F(ErrorDisplayTest, TheButtonsFollowTheType) {
  using testing::ElementsAre;
  g_dialog.press = 0;
  // Type 0 has just Continue, and pressing it gives CONTINUE.
  EXPECT_EQ(qvoDebugErrorShow(0, "zero"), QVO_ERROR_SHOW_CONTINUE);
  EXPECT_THAT(g_dialog.labels, ElementsAre("Continue"));
  EXPECT_EQ(g_dialog.title, "Trevalon v7.0.0 [353650]");
  EXPECT_EQ(g_dialog.message, "zero");

  g_dialog.press = 0;  // Abort
  // For type 1, index 0 is Abort, which yields BREAK.
  EXPECT_EQ(qvoDebugErrorShow(1, "one"), QVO_ERROR_SHOW_BREAK);
  EXPECT_THAT(g_dialog.labels, ElementsAre("Abort", "Continue"));  // no debugger attached

  g_dialog.press = 2;
  EXPECT_EQ(qvoDebugErrorShow(2, "two"), QVO_ERROR_SHOW_IGNORE_ALL);
  EXPECT_THAT(g_dialog.labels, ElementsAre("Abort", "Continue", "Ignore All"));
  // Button indices and results differ: Abort reports 1, Continue 0 and Ignore All 2.
  EXPECT_THAT(g_dialog.results, ElementsAre(1, 0, 2));
  g_dialog.press = 1;
  // A type above 2 gets the same three buttons as type 2.
  EXPECT_EQ(qvoDebugErrorShow(7, "more"), QVO_ERROR_SHOW_CONTINUE);
  EXPECT_EQ(g_dialog.labels.size(), 3u);
  EXPECT_EQ(g_dialog.calls, 4);
}

TEST_F(ErrorDisplayTest, TheButtonPressedLastIsTheNextDefault) {
  g_dialog.press = 1;  // Continue
  qvoDebugErrorShow(2, "first");
  // 1061 is the id recorded after Continue. It replaces the initial 1060 and makes index 1 the
  // next default.
  EXPECT_EQ(qvoDebugTestAccess::LastDialogButton(), 1061);
  qvoDebugErrorShow(2, "second");
  EXPECT_EQ(g_dialog.defaultButton, 1);
  g_dialog.press = 2;  // Ignore All
  qvoDebugErrorShow(2, "third");
  // The last press was Ignore All, but this dialog has no such button, so Continue becomes the
  // default.
  qvoDebugErrorShow(1, "fourth");  // has no Ignore All: Continue
  EXPECT_EQ(g_dialog.defaultButton, 1);
  g_dialog.press = 0;  // Abort
  qvoDebugErrorShow(2, "fifth");
  qvoDebugErrorShow(1, "sixth");
  EXPECT_EQ(g_dialog.defaultButton, 0);
}

TEST_F(ErrorDisplayTest, ANullTextAndALongTextAreShownSafely) {
  qvoDebugErrorShow(0, nullptr);
  EXPECT_EQ(g_dialog.message, "<null text pointer>");
  const std::string big(5000, 'q');
  qvoDebugErrorShow(0, big.c_str());
  // Long text is cut to 2047 characters, which fits the 2048-byte message buffer with its
  // terminator.
  EXPECT_EQ(g_dialog.message, std::string(2047, 'q'));
}

TEST_F(ErrorDisplayTest, ErrorDontStopContinuesWithoutADialogEveryTime) {
  // SysErrorDontStop=1 selects the continue mode.
  load("qvo", "SysErrorDontStop", "1");
  EXPECT_EQ(qvoDebugTestAccess::ErrorMode(), QVO_DEBUG_ERROR_MODE_CONTINUE);
  CaptureStderr();
  // In continue mode each error returns 0 and is written to standard error with a line feed, and
  // no dialog is shown.
  EXPECT_EQ(qvoDebugErrorShow(2, "first"), 0);
  EXPECT_EQ(qvoDebugErrorShow(2, "second"), 0);
  EXPECT_EQ(GetCapturedStderr(), "first\nsecond\n");
  EXPECT_EQ(g_dialog.calls, 0);
}

TEST_F(ErrorDisplayTest, TheQuitAfterTimeSelectsTheExitMode) {
  struct Case {
    const char* dontStop;
    const char* quitAfter;
    const char* autoStop;
    uint16_t mode;
    int32_t quitTime;
  };
  // Each case lists the SysErrorDontStop, SysQuitAfterTime and AutoStop settings, then the
  // expected mode and quit time. A quit time of 0 or more selects exit, and an AutoStop of 0 or
  // more overrides it: 300 with 900 gives 900. DontStop wins the mode but still keeps the quit
  // time of 300.
  const Case cases[] = {
      {"0", "-1", "-1", QVO_DEBUG_ERROR_MODE_DIALOG, 0},
      {"0", "0", "-1", QVO_DEBUG_ERROR_MODE_EXIT, 0},
      {"0", "300", "-1", QVO_DEBUG_ERROR_MODE_EXIT, 300},
      {"0", "300", "900", QVO_DEBUG_ERROR_MODE_EXIT, 900},
      {"0", "-1", "50", QVO_DEBUG_ERROR_MODE_EXIT, 50},
      {"1", "300", "-1", QVO_DEBUG_ERROR_MODE_CONTINUE, 300},
  };
  for (const Case& c : cases) {
    // Terminating and re-initialising before every case keeps one case's loaded settings from
    // leaking into the next.
    qvoDebugTerminate();
    qvoDebugInit();
    qvoConfigSetString("qvo", "SysErrorDontStop", c.dontStop);
    qvoConfigSetString("qvo", "SysQuitAfterTime", c.quitAfter);
    qvoConfigSetString("qvo", "AutoStop", c.autoStop);
    qvoDebugLoadSettings();
    EXPECT_EQ(qvoDebugTestAccess::ErrorMode(), c.mode) << c.quitAfter << " " << c.autoStop;
    EXPECT_EQ(qvoDebugTestAccess::QuitTime(), c.quitTime) << c.quitAfter << " " << c.autoStop;
  }
}

using ErrorDisplayDeathTest = ErrorDisplayTest;

TEST_F(ErrorDisplayDeathTest, TheExitModeEndsTheProcessWithCode1) {
  // The threadsafe style runs the death test in a freshly started process instead of a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  load("qvo", "SysQuitAfterTime", "0");
  // In exit mode an error writes its text to standard error and ends the process with exit code 1.
  EXPECT_EXIT(qvoDebugErrorShow(1, "fatal"), testing::ExitedWithCode(1), "fatal");
}

struct DebugCallbackSeen {
  int calls = 0;
  std::string text;
  int32_t answer = 0;
};

int32_t onError(void* systemData, void* userData) {
  auto* seen = static_cast<DebugCallbackSeen*>(userData);
  ++seen->calls;
  // The error text arrives as the callback's system data.
  seen->text = static_cast<const char*>(systemData);
  return seen->answer;
}

TEST_F(ErrorDisplayTest, ADebugCallbackReturning0HandlesTheError) {
  DebugCallbackSeen seen;
  ASSERT_EQ(qvoDebugRegister(1, onError, &seen), 0);
  seen.answer = 0;
  // A callback answer of 0 counts as handled: the call returns 0 and no dialog appears.
  EXPECT_EQ(qvoDebugErrorShow(1, "handled"), 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.text, "handled");
  EXPECT_EQ(g_dialog.calls, 0);

  seen.answer = 1;
  g_dialog.press = 0;
  // Any other answer lets the dialog run as usual.
  EXPECT_EQ(qvoDebugErrorShow(1, "not handled"), QVO_ERROR_SHOW_BREAK);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(g_dialog.calls, 1);
  // The callback holds a pointer to the local seen, so it must be removed before the test returns.
  ASSERT_EQ(qvoDebugUnRegister(1, onError), 0);
}

int32_t nestedDialog(const qvoErrorDialogContent& content) {
  // An error while the dialog is up continues at once, without a dialog.
  EXPECT_EQ(qvoDebugErrorShow(2, "nested"), QVO_ERROR_SHOW_CONTINUE);
  return fakeDialog(content);
}

TEST_F(ErrorDisplayTest, ANestedErrorContinuesAtOnce) {
  qvoDebugTestAccess::SetDialogRunner(nestedDialog);
  g_dialog.press = 0;
  EXPECT_EQ(qvoDebugErrorShow(1, "outer"), QVO_ERROR_SHOW_BREAK);
  EXPECT_EQ(g_dialog.calls, 1);
  EXPECT_EQ(g_dialog.message, "outer");
  // The guard is free again.
  qvoDebugErrorShow(0, "after");
  EXPECT_EQ(g_dialog.calls, 2);
}

TEST_F(ErrorDisplayTest, WithoutADisplayTheDialogWritesItsTextAndContinues) {
  // A null runner restores the platform message box. With no display it writes the text to
  // standard error and reports CONTINUE.
  qvoDebugTestAccess::SetDialogRunner(nullptr);  // the real one, on the dummy driver
  CaptureStderr();
  EXPECT_EQ(qvoDebugErrorShow(2, "no screen here"), QVO_ERROR_SHOW_CONTINUE);
  // qvoErrorReport formats its arguments and reaches the same output, ending with a line feed.
  qvoErrorReport("reported %d", 7);
  EXPECT_EQ(GetCapturedStderr(), "no screen here\nreported 7\n");
}

// The environment alone can rule the dialog out; each variable is put back.
TEST(ErrorDialogEnvironment, UnattendedRunsHeadlessDriversAndMissingDisplaysRuleTheDialogOut) {
  // Each case lists DISPLAY, SDL_VIDEODRIVER and QVO_NO_DIALOGS, with null meaning unset.
  // QVO_NO_DIALOGS of "1" rules the dialog out and "0" does not. The dummy driver rules it out,
  // and so does having no display at all.
  struct Case {
    const char* display;
    const char* driver;
    const char* noDialogs;
    bool ruledOut;
  } cases[] = {
      {":0", nullptr, nullptr, false},  // a display to show it on
      {":0", nullptr, "1", true},       // a virtual display of an unattended run
      {":0", nullptr, "0", false},
      {":0", "dummy", nullptr, true},
      {nullptr, nullptr, nullptr, true},
  };
  // All four variables are saved first, because the test unsets or overwrites them.
  const char* names[] = {"DISPLAY", "SDL_VIDEODRIVER", "QVO_NO_DIALOGS", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // WAYLAND_DISPLAY is cleared for every case, so only DISPLAY decides whether a display exists.
  unsetenv("WAYLAND_DISPLAY");
  auto put = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    put("DISPLAY", c.display);
    put("SDL_VIDEODRIVER", c.driver);
    put("QVO_NO_DIALOGS", c.noDialogs);
    EXPECT_EQ(qvoErrorDialogRuledOut_platform(), c.ruledOut)
        << (c.display ? c.display : "no display") << " " << (c.driver ? c.driver : "-") << " "
        << (c.noDialogs ? c.noDialogs : "-");
  }
  // Each variable gets back its saved value, and any that had none is unset again.
  for (const auto& [name, value] : saved) put(name.c_str(), value ? value->c_str() : nullptr);
}

// ---- branding and the debug heap ----------------------------------------------------------------

TEST(Branding, WithoutBrandingDataTextsStayAsTheyAreWithinTheirBound) {
  struct Case {
    const char* text;
    size_t size;
    const char* output;
  };
  // The size counts the terminator: a bound of 5 keeps four characters. A null text yields an
  // empty string.
  const Case cases[] = {
      {"Trevalon v7.0.0 [353650]", 256, "Trevalon v7.0.0 [353650]"},
      {"trevalon TREVALON", 64, "trevalon TREVALON"},  // any case replaced by the same name
      {"Trevalon System Runtime", 5, "Trev"},
      {"", 8, ""},
      {nullptr, 8, ""},
  };
  for (const Case& c : cases) {
    char out[300];
    // Filling with '#' first makes any write past the bound visible.
    std::memset(out, '#', sizeof out);
    qvoBrandingFilterText(c.text, out, c.size);
    EXPECT_STREQ(out, c.output);
    EXPECT_EQ(out[c.size], '#');  // nothing past the bound
  }
}

TEST_F(DebugTest, TheDebugHeapIsOneBlockOfItsSettingsSize) {
  // The heap size is read from this setting when the builtins are registered.
  qvoConfigSetString("qvo", "MemSizeDebug", "65536");
  ASSERT_EQ(qvoExtRegisterBuiltins(), 0);
  for (const char* name : {"qvoDebugHeap", "qvoExtDebugHeap"}) {
    const qvoExtRecord* record = qvoExtFindRecord(qvoHashNameFolded(name));
    ASSERT_NE(record, nullptr) << name;
    // Both names resolve to a record holding two function pointers: the block at slot 0 and its
    // size at slot 1.
    ASSERT_EQ(record->tableSize, 2 * sizeof(void*));
    auto block = reinterpret_cast<void* (*)()>(record->table[0]);
    auto size = reinterpret_cast<int32_t (*)()>(record->table[1]);
    EXPECT_EQ(size(), 65536);
    void* first = block();
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 65536);  // all of it is usable
    // A second call returns the same block, so there is one heap and not a fresh allocation each
    // time.
    EXPECT_EQ(block(), first);
  }
}

}  // namespace
