/*
 * Drives the console through the qkcrt stream functions against the fixture's host, which records
 * debugger output lines, files, debug prints, keyboard callbacks and timers. SetUp starts the
 * run-time layer. Tests that need settings shut it down, change the settings and start it again,
 * so the console reads them on first use. Typing is simulated by calling the registered keyboard
 * callback directly, and screen reads wait in the host's yield hook, which types the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

class CrtConsoleTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    QkCrtStartup();
  }
  // Hands each character to the callback registered under 1, as the 16-bit value it reads, after
  // asserting that the on-screen console registered exactly one.
  void type(const std::string& text) {
    for (char c : text) {
      uint16_t character = static_cast<unsigned char>(c);
      ASSERT_EQ(host().keyboard.count(1), 1u);
      host().keyboard[1].function(&character, host().keyboard[1].userData);
    }
  }
};

TEST_F(CrtConsoleTest, StandardOutputIsSentALineAtATime) {
  qkcrt::fputs("abc", qkcrt::stdoutStream());
  EXPECT_TRUE(host().output.empty());
  qkcrt::fputs("def\nghi", qkcrt::stdoutStream());
  EXPECT_EQ(host().output, (std::vector<std::string>{"abcdef"}));
  qkcrt::fputc('\n', qkcrt::stdoutStream());
  qkcrt::puts("jkl");
  EXPECT_EQ(host().output, (std::vector<std::string>{"abcdef", "ghi", "jkl"}));
  // 3 + 7 + 1 + 4 bytes went through standard output, counting the line feed puts adds.
  EXPECT_EQ(qkcrt::ftell(qkcrt::stdoutStream()), 15);
}

TEST_F(CrtConsoleTest, APartialLineIsSentOnAFlushOrOnceItIs127Long) {
  qkcrt::fprintf(qkcrt::stderrStream(), "partial");
  EXPECT_TRUE(host().output.empty());
  EXPECT_EQ(qkcrt::fflush(qkcrt::stderrStream()), 0);
  EXPECT_EQ(host().output, (std::vector<std::string>{"partial"}));

  host().output.clear();
  const std::string line200(200, 'x');
  qkcrt::fwrite(line200.data(), 1, line200.size(), qkcrt::stdoutStream());
  // 200 characters without a line feed are past the 127 threshold, so they are sent by the end of
  // the write.
  EXPECT_EQ(host().output, (std::vector<std::string>{line200}));

  host().output.clear();
  qkcrt::fputs(std::string(126, 'y').c_str(), qkcrt::stdoutStream());
  EXPECT_TRUE(host().output.empty());
  qkcrt::fputc('y', qkcrt::stdoutStream());
  // 126 characters stay under the threshold; the 127th sends the line.
  EXPECT_EQ(host().output, (std::vector<std::string>{std::string(127, 'y')}));
}

TEST_F(CrtConsoleTest, ALongTextLosesNothing) {
  const std::string text = std::string(1500, 'z') + "\nend\n";
  qkcrt::fwrite(text.data(), 1, text.size(), qkcrt::stdoutStream());
  std::string joined;
  for (const std::string& line : host().output) joined += line;
  // The 1500 characters go out as 511, 511 and 478, the last sent by the line feed; joining them
  // shows nothing was lost.
  EXPECT_EQ(joined, std::string(1500, 'z') + "end");
}

TEST_F(CrtConsoleTest, OutputAndErrorFilesFromTheSettings) {
  QkCrtShutdown(0);
  host().setSetting("qvo", "SysStdOut", "ram://out.txt");
  host().setSetting("qvo", "SysStdErr", "ram://err.txt");
  host().files["ram://in.txt"] = {"typed\n", 0};
  host().setSetting("qvo", "SysStdIn", "ram://in.txt");
  QkCrtStartup();
  qkcrt::fputs("one\ntwo", qkcrt::stdoutStream());
  qkcrt::fputs("bad\n", qkcrt::stderrStream());
  // "two" is still buffered, so the output file holds only the first line.
  EXPECT_EQ(host().files["ram://out.txt"].bytes, "one\n");
  EXPECT_EQ(host().files["ram://err.txt"].bytes, "bad\n");
  char buffer[16] = {};
  EXPECT_EQ(qkcrt::fread(buffer, 1, sizeof buffer, qkcrt::stdinStream()), 6u);
  EXPECT_STREQ(buffer, "typed\n");
  QkCrtShutdown(0);  // the partial line is delivered and the files closed
  EXPECT_EQ(host().files["ram://out.txt"].bytes, "one\ntwo\n");
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(CrtConsoleTest, WithoutAnInputFileStandardInputIsEmpty) {
  char buffer[4];
  // No input setting leaves standard input without a file, so the read returns 0.
  EXPECT_EQ(qkcrt::_read(0, buffer, sizeof buffer), 0);
}

TEST_F(CrtConsoleTest, TheOnScreenConsoleDrawsOutputAndReadsTypedLines) {
  QkCrtShutdown(0);
  host().setSetting("QVO", "SysConsole", "1");
  host().surfaceWidth = 60;  // ten characters of 6 pixels a row
  QkCrtStartup();
  qkcrt::fputs("0123456789abcde\n", qkcrt::stdoutStream());
  EXPECT_EQ(host().keyboardCharactersOn, 1);
  ASSERT_GE(host().prints.size(), 2u);
  EXPECT_EQ(host().prints[0].text, "0123456789");
  EXPECT_EQ(host().prints[1].text, "abcde");
  // One row step, 9 pixels here.
  EXPECT_EQ(host().prints[1].y - host().prints[0].y, 9);
  EXPECT_EQ(host().output, (std::vector<std::string>{"0123456789abcde"}));

  // Typing: carriage return ends a line, backspace takes a character back,
  // 3 is dropped; the read waits in the host's yield until a line is in.
  host().onYieldUntilEvent = [&] { type("hx\bi\3\r"); };
  char buffer[16] = {};
  // The read yields once. The hook types a line whose backspace removes x and whose 3 is dropped,
  // leaving "hi\n" in input.
  EXPECT_EQ(qkcrt::_read(0, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "hi");
  EXPECT_EQ(host().yieldsUntilEvent, 1);
  EXPECT_EQ(qkcrt::_read(0, buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], '\n');
  host().onYieldUntilEvent = [&] { type("\4"); };
  EXPECT_EQ(qkcrt::_read(0, buffer, sizeof buffer), 0);  // end of input
  // Keys after end of input are ignored, so this line never becomes readable.
  type("late\r");
  EXPECT_EQ(qkcrt::_read(0, buffer, sizeof buffer), 0);

  EXPECT_EQ(host().timers.size(), 1u);  // the cursor blinks
  qkcrt::fflush(qkcrt::stdoutStream());
  EXPECT_GE(host().surfaceShows, 1);
  QkCrtShutdown(0);
  EXPECT_TRUE(host().keyboard.empty());
  EXPECT_TRUE(host().timers.empty());
}

TEST_F(CrtConsoleTest, BackspaceNeverTakesWhatOutputPutOnTheLine) {
  QkCrtShutdown(0);
  host().setSetting("QVO", "SysConsole", "on");
  QkCrtStartup();
  qkcrt::fputs("name? ", qkcrt::stdoutStream());
  // Output left "name? " as the fixed part of the line, so the third and fourth backspaces do
  // nothing.
  type("ab\b\b\b\bcd\r");
  char buffer[16] = {};
  EXPECT_EQ(qkcrt::_read(0, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "cd\n");
}

TEST_F(CrtConsoleTest, TheConsoleScrollsWhenTheSurfaceIsFull) {
  QkCrtShutdown(0);
  host().setSetting("QVO", "SysConsole", "1");
  host().surfaceHeight = 36;  // four rows of 9 pixels
  const size_t pitch = size_t(host().surfaceWidth) * 4;
  host().surfacePixels.assign(pitch * 36, 0);
  host().surfacePixels[pitch * 18] = 0x55;  // the first pixel of row 18
  host().surfacePixels[pitch * 35] = 0x66;  // the last line
  QkCrtStartup();
  // Rows 9, 18 and 27 fill the surface; two more lines scroll it twice.
  qkcrt::fputs("1\n2\n3\n4\n", qkcrt::stdoutStream());
  ASSERT_EQ(host().prints.size(), 4u);
  EXPECT_EQ(host().prints[2].y, 27);
  EXPECT_EQ(host().prints[3].y, 27);
  // Two scrolls of 9 rows each move row 18 to the top and clear the bottom rows.
  EXPECT_EQ(host().surfacePixels[0], 0x55);
  EXPECT_EQ(host().surfacePixels[pitch * 18], 0);
  EXPECT_EQ(host().surfacePixels[pitch * 35], 0);
}

}  // namespace
