/*
 * Tests of the configuration text parser through qvoConfigParseText and qvoConfigParseLine. They
 * cover setting line forms, comments, quoting, escapes and the 127-character limits, section
 * headers, computed values and condition lines. They also cover the screen settings written before
 * each text, line splitting, and recovery from overlong or binary input. The fixture starts Config
 * and the device thread with error recording raised and the desktop at 1920 x 1080. Table-driven
 * tests empty the store before each case, and parse passes OS "WINDOWS", an empty device class and
 * device id 2 unless told otherwise, which the condition cases compare with.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace {

using Value = std::optional<std::string>;
const Value kNone = std::nullopt;

class ConfigText : public ::testing::Test {
 protected:
  // Every parse writes screen settings from the desktop size, so it is pinned here and restored in
  // TearDown.
  void SetUp() override {
    saved_ = qvoDesktopGetSize();
    qvoDesktopSetSize({1920, 1080});
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    qvoErrorRecordingRaise();  // so that lookups record what they find
  }
  void TearDown() override {
    qvoDeviceThreadTerminate();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    qvoDesktopSetSize(saved_);
  }

  // An empty store, as after boot's Config start.
  void freshStore() {
    // Restarting Config drops every stored setting, so no case sees values an earlier one left.
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  }

  static int parse(const std::string& text, const char* deviceClass = "", int32_t deviceId = 2) {
    return qvoConfigParseText(text.data(), text.size(), "WINDOWS", deviceClass, deviceId);
  }

  static Value lookup(const char* section, const char* name) {
    char out[QVO_CONFIG_VALUE_SIZE];
    if (qvoConfigGetString(section, name, out) != 0) return kNone;
    return std::string(out);
  }

  qvoDesktopSize saved_{};
};

// expected is nullopt when the line must store nothing.
struct LineCase {
  std::string text;
  const char* name;  // looked up in [qvo]
  Value expected;
};

TEST_F(ConfigText, LinesStoreWhatTheirFormSays) {
  const std::string v127(127, 'v');
  const std::string n127(127, 'n'), n128(128, 'n');
  // Some traces: "x = 5" before any header has no section and is dropped; an empty quoted value
  // fails the quoted form and is read again as plain text, quotes included; after a closing quote
  // the rest is ignored; leading blanks inside quotes stay, trailing ones go. Lengths are checked
  // as read, before trailing blanks are trimmed, so 127 v's and a blank make 128 and are rejected.
  const std::vector<LineCase> cases = {
      {"[qvo]\nx = 5", "x", "5"},
      {"x = 5", "x", kNone},  // before any section header
      {"[QVO]\nX = 5", "x", "5"},
      {"[Qvo]\nSysStackSize = 1", "sysstacksize", "1"},
      {"  [qvo]  \n\t x\t=\t  spaced value   ", "x", "spaced value"},
      {"[qvo] text after the bracket\nx = 1", "x", "1"},
      {"[qvo\nx = 1", "x", "1"},  // a header may end at the end of the line
      {"[qvo]\nx = 1\nx = 2", "x", "2"},
      {"[qvo]\nx=1", "x", "1"},
      {"[qvo]\nx 1", "x", kNone},
      {"[qvo]\nx =", "x", kNone},
      {"[qvo]\nx =    ", "x", kNone},
      // Comments.
      {"[qvo]\n// x = 1", "x", kNone},
      {"[qvo]\n  # x = 1", "x", kNone},
      {"[qvo]\nx = a#b", "x", "a"},
      {"[qvo]\nx = a//b", "x", "a"},
      {"[qvo]\nx = a / b", "x", "a / b"},
      {"[qvo]\nx = \"a#b\"", "x", "a#b"},
      {"[qvo]\nx = \"a//b\"", "x", "a//b"},
      // Quoting.
      {"[qvo]\nx = \"\"", "x", "\"\""},
      {"[qvo]\nx = \"open", "x", "open"},
      {"[qvo]\nx = \"kept\" ignored", "x", "kept"},
      {"[qvo]\nx = \"  lead and trail  \"", "x", "  lead and trail"},
      // Escapes.
      {"[qvo]\nx = a\\tb", "x", "a\tb"},
      {"[qvo]\nx = a\\nb", "x", "a\nb"},
      {"[qvo]\nx = a\\b", "x", "a\\b"},
      {"[qvo]\nx = ab\\", "x", "ab\\"},
      {"[qvo]\nx = \"a\\tb\"", "x", "a\tb"},
      // Limits: 127 characters for names and values, counted as read.
      {"[qvo]\nx = " + v127, "x", v127},
      {"[qvo]\nx = " + v127 + "v", "x", kNone},
      {"[qvo]\nx = " + v127 + " ", "x", kNone},
      {"[qvo]\nx = \"" + v127 + "\"", "x", v127},
      {"[qvo]\nx = \"" + v127 + "v\"", "x", kNone},
      {"[qvo]\n" + n127 + " = 1", n127.c_str(), "1"},
      {"[qvo]\n" + n128 + " = 1", n128.c_str(), kNone},
      // A bad header drops the settings up to the next good one.
      {"[qvo]\n[]\nx = 1", "x", kNone},
      {"[qvo]\n[" + std::string(128, 's') + "]\nx = 1", "x", kNone},
      {"[qvo]\n[]\n[qvo]\nx = 1", "x", "1"},
  };
  for (const LineCase& c : cases) {
    freshStore();
    parse(c.text);
    EXPECT_EQ(lookup("qvo", c.name), c.expected) << '"' << c.text << '"';
  }
}

// Header names keep their case and blanks but are looked up case-folded: [my section] answers to
// My Section, and the blank in [qvo ] makes a section apart from qvo.
TEST_F(ConfigText, HeaderNamesAreTakenUnchanged) {
  parse("[my section]\nx = 1\n[" + std::string(127, 's') + "]\ny = 2\n[qvo ]\nz = 3");
  EXPECT_EQ(lookup("My Section", "x"), "1");
  EXPECT_EQ(lookup(std::string(127, 'S').c_str(), "y"), "2");
  EXPECT_EQ(lookup("qvo ", "z"), "3");
  EXPECT_EQ(lookup("qvo", "z"), kNone);

  // An empty name is no header: nothing lands in a section without a name.
  parse("[]\nempty = 1");
  EXPECT_EQ(lookup("", "empty"), kNone);
}

// With Base = 10: Base * 3 + 1 gives 31, 7 + Base * 2 gives 27, 0x10 reads as 16 and 010 as octal
// 8, and Big + 1 wraps from 2147483647 to the smallest int. Once a form matches, trailing junk, a
// missing setting or a non-integer setting rejects the line; Base * x matches no form, since *
// needs an integer after it, and stays text.
TEST_F(ConfigText, ComputedValuesReadAnotherSetting) {
  const std::vector<LineCase> cases = {
      {"y = [qvo]Base + 5", "y", "15"},
      {"y = [qvo]Base * 3 + 1", "y", "31"},
      {"y = 7 + [qvo]Base * 2", "y", "27"},
      {"y = [qvo]Base * 3", "y", "30"},
      {"y = 7 + [qvo]Base", "y", "17"},
      {"y = [QVO]base+5", "y", "15"},
      {"y = [qvo]Base + 0x10", "y", "26"},
      {"y = [qvo]Base + 010", "y", "18"},
      {"y = [qvo]Base + -20", "y", "-10"},
      {"y = -1 + [qvo]Base*-1", "y", "-11"},
      {"y = [qvo]Flag + 1", "y", "2"},  // "on" reads as 1
      {"y = [qvo]Base + 5   ", "y", "15"},
      {"y = [qvo]Base + 5 # five more", "y", "15"},
      {"y = [Other]Count * 2 + 1", "y", "7"},
      {"y = [qvo]Big + 1", "y", "-2147483648"},  // 32-bit wrap-around
      // Matched a form, then failed: rejected, not read as text.
      {"y = [qvo]Base + 5 z", "y", kNone},
      {"y = [qvo]Base * 3 + x", "y", kNone},
      {"y = [qvo]Missing + 1", "y", kNone},
      {"y = [qvo]Word + 1", "y", kNone},
      {"y = 7 + [qvo]Base * x", "y", kNone},
      // No computed form: plain text.
      {"y = [qvo]Base", "y", "[qvo]Base"},
      {"y = 7 + 3", "y", "7 + 3"},
      {"y = [qvo]Base * x", "y", "[qvo]Base * x"},
      {"y = []Base + 1", "y", "[]Base + 1"},
  };
  for (const LineCase& c : cases) {
    freshStore();
    // Each case's line follows [qvo], after settings it can read: Count in [Other], and Base,
    // Word, Flag and Big in [qvo].
    parse("[Other]\nCount = 3\n[qvo]\nBase = 10\nWord = abc\nFlag = on\nBig = 0x7fffffff\n" + c.text);
    EXPECT_EQ(lookup("qvo", c.name), c.expected) << '"' << c.text << '"';
  }
}

// A computed line reads its setting through the ordinary lookup, so a missing one is recorded as
// QVO_ERR_NOT_FOUND naming section and key.
TEST_F(ConfigText, ComputedValueOfAMissingSettingRecordsNotFound) {
  parse("[qvo]\ny = [qvo]Missing + 1");
  EXPECT_EQ(qvoConfigGetError(), QVO_ERR_NOT_FOUND);
  EXPECT_NE(std::string(qvoConfigGetErrorString()).find("Configuration setting [qvo] [Missing] not found"),
            std::string::npos);
}

TEST_F(ConfigText, ConditionsDecideWhetherTheNextSettingsApply) {
  // The text was given OS WINDOWS, class empty, id 2. A condition that fails to parse, such as a
  // lone "{", turns the flag off as a false one does. Version parts compare as numbers: < 6.10
  // holds where == 6.2 holds, since 10 is above 2. A missing setting makes == and != both false,
  // and {[qvo]Base = 10} does not hold.
  struct Case {
    const char* condition;
    bool applies;
  } cases[] = {
      {"{}", true},
      {"{ }", true},
      {"{", false},
      {"{OS=WINDOWS}", true},
      {"{os=windows}", true},
      {"{OS = WINDOWS}", true},
      {"{OS=WINDOWS }", false},
      {"{OS=LINUX}", false},
      {"{OS=ANY}", true},
      {"{OS=WINDOWS >= 5.1}", true},
      {"{OS=WINDOWS >= 6.2}", true},
      {"{OS=WINDOWS > 6.2}", false},
      {"{OS=WINDOWS == 6.2}", true},
      {"{OS=WINDOWS <= 6.1}", false},
      {"{OS=WINDOWS < 7.0}", true},
      {"{OS=WINDOWS < 6.10}", true},
      {"{OS=LINUX >= 1.0}", false},
      {"{ID=WINDOWS 2}", true},
      {"{ID=WINDOWS 1, 2}", true},
      {"{ID=WINDOWS 1, 3}", false},
      {"{ID=WINDOWS 0x2}", true},
      {"{ID=WINDOWS 0 - 5}", true},
      {"{ID=WINDOWS 3 - 5}", false},
      {"{ID=WINDOWS \"Windows\"}", true},
      {"{ID=WINDOWS 7, \"windows\"}", true},
      {"{ID=WINDOWS 1, x, 2}", false},  // reading stops at the first bad item
      {"{ID=LINUX 2}", false},
      {"{ID=LINUX 0 - 5}", false},
      {"{ID=WINDOWS}", false},
      {"{ID=ANY}", true},
      {"{CLASS=ANY}", true},
      {"{CLASS=PHONE}", false},
      {"{SCREENSIZE=ANY}", true},
      {"{SCREENSIZE=XGA}", false},
      {"{COLOUR=RED}", false},
      {"{nonsense", false},
      // Comparisons with settings.
      {"{[qvo]Base == 10}", true},
      {"{[qvo]Base == 11}", false},
      {"{[qvo]Base != 11}", true},
      {"{[QVO]base==10}", true},
      {"{[qvo]Word == \"hello there\"}", true},
      {"{[qvo]Word != \"Hello There\"}", false},
      {"{[qvo]Word == hello}", false},
      {"{[qvo]Missing != 1}", false},
      {"{[qvo]Missing == 1}", false},
      {"{[qvo]Base = 10}", false},
      {"{[qvo]Base <> 3}", false},
      {"{[qvo]Base >= 3}", true},
      {"{[qvo]Base >= 10}", true},
      {"{[qvo]Base > 10}", false},
      {"{[qvo]Base <= 10}", true},
      {"{[qvo]Base < 3}", false},
      {"{[qvo]Base > 0x9}", true},
      {"{[qvo]Base < \"11\"}", true},
      {"{[qvo]Base > abc}", false},
      {"{[qvo]Word > 3}", false},
      {"{[qvo]Flag >= 1}", true},
      {"{[Other]Count == 3}", true},
      {"{[qvo]SCREENSIZE_NQ > 2000000}", true},  // the screen settings are in the store
  };
  // Each condition is followed by x = 1, which is stored only while the flag is set.
  for (const Case& c : cases) {
    freshStore();
    parse(std::string("[Other]\nCount = 3\n[qvo]\nBase = 10\nWord = Hello There\nFlag = on\n") + c.condition +
          "\nx = 1");
    EXPECT_EQ(lookup("qvo", "x"), c.applies ? Value("1") : kNone) << c.condition;
  }
}

// Lookups made by conditions leave the error at 0, unlike the computed line above.
TEST_F(ConfigText, ConditionLookupsLeaveNoError) {
  parse("[qvo]\n{[qvo]Missing != 1}\n{[qvo]Missing > 1}");
  EXPECT_EQ(qvoConfigGetError(), 0);
}

// A false condition spans headers and holds until {} sets it again.
TEST_F(ConfigText, AConditionHoldsAcrossHeadersUntilTheNextConditionOrText) {
  parse("{OS=LINUX}\n[qvo]\nskipped = 1\n[Other]\nskipped = 1\n{}\n[qvo]\nkept = 1");
  EXPECT_EQ(lookup("qvo", "skipped"), kNone);
  EXPECT_EQ(lookup("Other", "skipped"), kNone);
  EXPECT_EQ(lookup("qvo", "kept"), "1");

  // Every text starts with the condition true and no section.
  parse("[qvo]\n{OS=LINUX}");
  // The earlier text ended with its condition false; this one starts true again, so orphan is
  // dropped only for lack of a section.
  parse("orphan = 1\n[qvo]\nnext = 1");
  EXPECT_EQ(lookup("qvo", "orphan"), kNone);
  EXPECT_EQ(lookup("qvo", "next"), "1");
}

// The class matches case-insensitively, and id 7 falls outside 0 - 6.
TEST_F(ConfigText, DeviceConditionsUseTheValuesTheTextWasGiven) {
  parse("[qvo]\n{CLASS=tablet}\nclass = 1\n{ID=WINDOWS 7}\nid = 1\n{ID=WINDOWS 0 - 6}\nlow = 1", "Tablet", 7);
  EXPECT_EQ(lookup("qvo", "class"), "1");
  EXPECT_EQ(lookup("qvo", "id"), "1");
  EXPECT_EQ(lookup("qvo", "low"), kNone);
}

// Each dimension is rounded up as qvoScreenRoundDimension does: 1920 x 1080 becomes 2048 x 1152,
// so SCREENSIZE is 2359296 while SCREENSIZE_NQ keeps the exact 2073600. That size falls in no
// class, so only ANY matches.
TEST_F(ConfigText, ScreenSettingsAndClassesFollowTheDesktop) {
  struct Case {
    qvoDesktopSize size;
    const char* rounded;
    const char* exact;
    const char* screenClass;  // null: none but ANY
  } cases[] = {
      {{1920, 1080}, "2359296", "2073600", nullptr},  // 2048 x 1152
      {{1280, 1024}, "1310720", "1310720", "XGA"},
      {{800, 600}, "480000", "480000", "SVGA"},
      {{640, 480}, "307200", "307200", "VGA"},
      {{352, 288}, "101376", "101376", "CIF"},
      {{320, 240}, "76800", "76800", "QVGA"},
      {{176, 220}, "38720", "38720", "QCIF"},
      {{100, 100}, "16384", "10000", "QCIF"},  // 128 x 128
      {{1366, 768}, "1228800", "1049088", "XGA"},  // 1600 x 768
      {{5000, 3000}, "20480000", "15000000", nullptr},  // 5000 stays, 3000 -> 4096
  };
  const char* classes[] = {"QCIF", "QVGA", "CIF", "VGA", "SVGA", "XGA"};
  for (const Case& c : cases) {
    qvoDesktopSetSize(c.size);
    std::string text = "[qvo]";
    // One condition and flag setting per class, then ANY, so the stored is<NAME> settings show
    // which classes matched.
    for (const char* name : classes) text += std::string("\n{SCREENSIZE=") + name + "}\nis" + name + " = 1";
    text += "\n{SCREENSIZE=any}\nisANY = 1";
    // The store is emptied after the desktop changes; parse itself writes the screen settings.
    freshStore();
    parse(text);
    const std::string where = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
    EXPECT_EQ(lookup("qvo", "SCREENSIZE"), c.rounded) << where;
    EXPECT_EQ(lookup("qvo", "DispAreaQ"), c.rounded) << where;
    EXPECT_EQ(lookup("qvo", "SCREENSIZE_NQ"), c.exact) << where;
    EXPECT_EQ(lookup("qvo", "DispArea"), c.exact) << where;
    for (const char* name : classes) {
      const bool expected = c.screenClass && std::string(c.screenClass) == name;
      EXPECT_EQ(lookup("qvo", (std::string("is") + name).c_str()), expected ? Value("1") : kNone)
          << where << " " << name;
    }
    EXPECT_EQ(lookup("qvo", "isANY"), "1") << where;
  }
}

// A text's own SCREENSIZE lasts only until the next parse, even an empty one, rewrites it from the
// desktop.
TEST_F(ConfigText, EveryTextRewritesTheScreenSettings) {
  parse("[qvo]\nSCREENSIZE = 7");
  EXPECT_EQ(lookup("qvo", "SCREENSIZE"), "7");
  parse("");
  EXPECT_EQ(lookup("qvo", "SCREENSIZE"), "2359296");
}

// A later text overrides x through a differently cased section and name; y is left as it was.
TEST_F(ConfigText, TheLastAssignmentWinsAcrossTexts) {
  parse("[qvo]\nx = first\ny = only");
  parse("[QVO]\nX = second");
  EXPECT_EQ(lookup("qvo", "x"), "second");
  EXPECT_EQ(lookup("qvo", "y"), "only");
}

TEST_F(ConfigText, LinesEndAtLfAndDropCr) {
  // 1023 characters and a CR make a whole line: the CR does not count.
  parse("[qvo]\r\n#" + std::string(1022, '-') + "\r\nx = a\rb\r\n");
  // A CR inside a line is dropped too, so a\rb stores ab.
  EXPECT_EQ(lookup("qvo", "x"), "ab");
}

// Each broken line is followed by a good header and {} to reset section and condition; after = 1
// then shows the parser went on past it.
TEST_F(ConfigText, OverlongAndBrokenLinesNeverOverrun) {
  const std::string big(5000, 'k');
  const std::vector<std::string> lines = {
      big,
      "x = " + big,
      "x = \"" + big,
      "[" + big,
      "[" + big + "]",
      "{" + big,
      "{[" + big + "]Key == 1}",
      "{[qvo]" + big + " == 1}",
      "{[qvo]Key == \"" + big + "\"}",
      "{OS=" + big + " >= 1.1}",
      "{ID=" + big + " 1, 2}",
      "{ID=WINDOWS \"" + big + "\"}",
      "{CLASS=" + big + "}",
      big + " = 1",
      "x = [" + big + "]Key + 1",
      "x = [qvo]" + big + " * 2 + 1",
      "x = 1 + [qvo]" + big,
      "x = " + std::string(2000, '\\') + "t",
      std::string(3000, '=') + std::string(3000, '"'),
  };
  for (const std::string& line : lines) {
    freshStore();
    parse("[qvo]\n" + line + "\n[qvo]\n{}\nafter = 1");
    EXPECT_EQ(lookup("qvo", "after"), "1") << line.substr(0, 40);
  }
}

TEST_F(ConfigText, BinaryJunkIsIgnored) {
  // A fixed seed keeps the 64 KiB of junk the same on every run; each round XORs about one byte in
  // seven with LF to move the line breaks.
  std::mt19937 random(1234);
  std::string junk(1 << 16, '\0');
  for (char& c : junk) c = char(random() & 0xFF);
  for (int round = 0; round < 4; ++round) {
    parse(junk);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char(junk[i] ^ char(random() % 7 == 0 ? '\n' : 0));
  }
  // A clean text still parses after all the junk.
  parse("[qvo]\nafter = 1");
  EXPECT_EQ(lookup("qvo", "after"), "1");
}

// qvoConfigParseLine works on the current parser state without resetting it: the header line sets
// the section the next line stores into. A non-setting and null both return 1.
TEST_F(ConfigText, SingleLinesUseTheCurrentParserState) {
  EXPECT_EQ(qvoConfigParseLine("[Loader]"), 0);
  EXPECT_EQ(qvoConfigParseLine("gameExecutable = tolvane"), 0);
  EXPECT_EQ(qvoConfigParseLine("not a setting"), 1);
  EXPECT_EQ(qvoConfigParseLine(nullptr), 1);
  EXPECT_EQ(lookup("loader", "GameExecutable"), "tolvane");
}

// Rounds up to the next standard size: 0 becomes 128, 129 becomes 176, 1080 becomes 1152 and 2049
// becomes 4096, while values above 4096 stay as they are.
TEST(ConfigScreen, DimensionsRoundUpToTheStandardSizes) {
  struct Case {
    int32_t pixels, rounded;
  } cases[] = {{0, 128},     {128, 128},   {129, 176},   {221, 240},   {540, 540},   {541, 600},
               {1080, 1152}, {1920, 2048}, {2049, 4096}, {4096, 4096}, {4097, 4097}, {10000, 10000}};
  for (const Case& c : cases) EXPECT_EQ(qvoScreenRoundDimension(c.pixels), c.rounded) << c.pixels;
}

}  // namespace
