/*
 * Tests the qkcrt stream functions against the fake host. Each case seeds files in host().files,
 * drives fopen, fread, fwrite, ungetc, fseek and the formatted writers, and checks two things:
 * what the calls return, and what the host recorded, such as open requests, flushes, error shows
 * and console output. The fixture starts the run-time layer on top of the module fixture, so every
 * case can open streams straight away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

using qkcrt::FILE;

class CrtStreamTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    QkCrtStartup();
  }
};

// Each C mode reaches the host as a binary mode. A missing b is appended after any plus, so r+
// becomes r+b, and a b already present stays where it is. The stream keeps the same host mode
// string in its mode field.
TEST_F(CrtStreamTest, ModesAlwaysOpenBinary) {
  host().files["f"] = {"data", 0};
  const struct {
    const char* mode;
    const char* hostMode;
  } rows[] = {{"r", "rb"}, {"r+", "r+b"}, {"rb", "rb"}, {"w", "wb"}, {"a+", "a+b"}, {"wb+", "wb+"}, {"rb+", "rb+"}};
  for (const auto& row : rows) {
    host().openRequests.clear();
    FILE* stream = qkcrt::fopen("f", row.mode);
    ASSERT_NE(stream, nullptr) << row.mode;
    ASSERT_EQ(host().openRequests.size(), 1u);
    EXPECT_EQ(host().openRequests[0].second, row.hostMode) << row.mode;
    EXPECT_STREQ(stream->mode, row.hostMode);
    qkcrt::fclose(stream);
    // Re-seeds the file after each row, so a writing mode such as w cannot change what the next
    // row opens.
    host().files["f"] = {"data", 0};
  }
}

// The loop opens 29 streams, i from 3 to 31. With the three standard streams that fills 32 slots,
// so the next open is refused. Closing any one of them frees a slot for a new open.
TEST_F(CrtStreamTest, The33rdStreamIsRefused) {
  host().files["f"] = {"x", 0};
  std::vector<FILE*> open;
  for (int i = 3; i < 32; ++i) {
    open.push_back(qkcrt::fopen("f", "r"));
    ASSERT_NE(open.back(), nullptr) << i;
  }
  EXPECT_EQ(qkcrt::fopen("f", "r"), nullptr);
  qkcrt::fclose(open[5]);
  EXPECT_NE(qkcrt::fopen("f", "r"), nullptr);
}

TEST_F(CrtStreamTest, AMissingFileGivesNullAndEnoent) {
  // errno is cleared first, so the check below proves that fopen itself set ENOENT.
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::fopen("none.txt", "r"), nullptr);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ENOENT);
}

TEST_F(CrtStreamTest, PushedBackBytesComeBackLastInFirstOut) {
  host().files["f"] = {"XYZ", 0};
  FILE* stream = qkcrt::fopen("f", "rb");
  ASSERT_EQ(qkcrt::fgetc(stream), 'X');
  // After reading X the position is 1. Each pushed byte moves ftell back by one, so three pushes
  // give 1 - 3 = -2, and the stream is still not at end of file.
  EXPECT_EQ(qkcrt::ungetc(1, stream), 1);
  EXPECT_EQ(qkcrt::ungetc(2, stream), 2);
  EXPECT_EQ(qkcrt::ungetc(3, stream), 3);
  EXPECT_EQ(qkcrt::ftell(stream), 1 - 3);
  EXPECT_EQ(qkcrt::feof(stream), 0);
  EXPECT_EQ(qkcrt::fgetc(stream), 3);
  char rest[8] = {};
  // The read returns pushed bytes newest first and only then the file: 2 and 1, then Y and Z, four
  // bytes in all.
  EXPECT_EQ(qkcrt::fread(rest, 1, sizeof rest, stream), 4u);
  EXPECT_EQ(std::string(rest, 4), std::string("\2\1YZ", 4));
  // Pushing back -1 is refused and leaves the buffer empty, so all 15 following pushes fit and the
  // 16th is refused.
  EXPECT_EQ(qkcrt::ungetc(-1, stream), -1);
  for (int i = 0; i < 15; ++i) ASSERT_EQ(qkcrt::ungetc('a' + i, stream), 'a' + i);
  EXPECT_EQ(qkcrt::ungetc('z', stream), -1);  // the buffer holds 15
}

TEST_F(CrtStreamTest, AReadPastTheEndGivesWhatThereIs) {
  host().files["five"] = {"12345", 0};
  FILE* stream = qkcrt::fopen("five", "rb");
  char buffer[16];
  // Five bytes hold one whole 4-byte element, so one element is counted. The short read sets end
  // of file.
  EXPECT_EQ(qkcrt::fread(buffer, 4, 2, stream), 1u);  // 5 bytes: one whole element of 4
  EXPECT_EQ(qkcrt::feof(stream), 1);
  EXPECT_EQ(qkcrt::fread(buffer, 1, 10, stream), 0u);
  EXPECT_EQ(qkcrt::fgetc(stream), -1);
  // Origin 2 counts from the end, so -3 lands on byte 2 of the five, and the next read returns the
  // last three bytes.
  EXPECT_EQ(qkcrt::fseek(stream, -3, 2), 0);
  EXPECT_EQ(qkcrt::fread(buffer, 1, 10, stream), 3u);
  EXPECT_EQ(qkcrt::fseek(stream, -1, 0), -1);  // before the start
  qkcrt::fpos_t position = 0;
  // A position of 0 rewinds the stream. After one fgetc, fgetpos reports 1.
  EXPECT_EQ(qkcrt::fsetpos(stream, &position), 0);
  EXPECT_EQ(qkcrt::fgetc(stream), '1');
  EXPECT_EQ(qkcrt::fgetpos(stream, &position), 0);
  EXPECT_EQ(position, 1);
}

TEST_F(CrtStreamTest, WritesReachTheFile) {
  FILE* stream = qkcrt::fopen("out.txt", "w");
  ASSERT_NE(stream, nullptr);
  // fwrite counts elements, not bytes: three 2-byte elements write abcdef.
  EXPECT_EQ(qkcrt::fwrite("abcdef", 2, 3, stream), 3u);
  EXPECT_EQ(qkcrt::fputc('!', stream), '!');
  EXPECT_EQ(qkcrt::fputs("xy", stream), 1);
  // fprintf returns the characters written: [42:z] is 6.
  EXPECT_EQ(qkcrt::fprintf(stream, "[%d:%s]", 42, "z"), 6);
  EXPECT_EQ(qkcrt::fflush(stream), 0);
  // fflush reaches the host exactly once. fclose must also release the host handle, so no file is
  // left open.
  EXPECT_EQ(host().fileFlushes, 1);
  EXPECT_EQ(qkcrt::fclose(stream), 0);
  EXPECT_EQ(host().files["out.txt"].bytes, "abcdef!xy[42:z]");
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(CrtStreamTest, AFormatTooLongForTheStackIsWrittenWholeAndOneOver16MbFails) {
  FILE* stream = qkcrt::fopen("big.txt", "w");
  // Output wider than the formatter's stack buffer is still written whole, and the 7 ends up as
  // the last of 5000 bytes.
  EXPECT_EQ(qkcrt::fprintf(stream, "%5000d", 7), 5000);
  EXPECT_EQ(host().files["big.txt"].bytes.size(), 5000u);
  EXPECT_EQ(host().files["big.txt"].bytes.back(), '7');
  const size_t live = host().liveCount();
  // A width of 20 << 20 (20,971,520 characters) is over the 16 MB limit. The call fails with -1,
  // writes nothing and leaves no allocated block behind.
  EXPECT_EQ(qkcrt::fprintf(stream, "%*d", 20 << 20, 1), -1);
  EXPECT_EQ(host().files["big.txt"].bytes.size(), 5000u);
  EXPECT_EQ(host().liveCount(), live);
}

TEST_F(CrtStreamTest, InvalidStreamsAreRefusedWithEbadf) {
  host().files["f"] = {"x", 0};
  FILE* closed = qkcrt::fopen("f", "r");
  qkcrt::fclose(closed);
  FILE outside{};
  // A closed stream, a FILE that never came from fopen, and null are each refused by every stream
  // call. feof still answers 0 for them.
  for (FILE* stream : {closed, &outside, static_cast<FILE*>(nullptr)}) {
    char byte;
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::fgetc(stream), -1);
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF);
    EXPECT_EQ(qkcrt::fread(&byte, 1, 1, stream), 0u);
    EXPECT_EQ(qkcrt::fwrite("x", 1, 1, stream), 0u);
    EXPECT_EQ(qkcrt::fputs("x", stream), -1);
    EXPECT_EQ(qkcrt::ftell(stream), -1);
    EXPECT_EQ(qkcrt::fseek(stream, 0, 0), -1);
    EXPECT_EQ(qkcrt::feof(stream), 0);
    EXPECT_EQ(qkcrt::fclose(stream), -1);
    EXPECT_EQ(qkcrt::ungetc('a', stream), -1);
    EXPECT_EQ(qkcrt::fprintf(stream, "x"), -1);
  }
  // _fdopen always fails and reports exactly one error show to the host.
  EXPECT_EQ(qkcrt::_fdopen(1, "w"), nullptr);
  ASSERT_EQ(host().errorShows.size(), 1u);
  EXPECT_EQ(host().errorShows[0].second, "_fdopen not supported");
}

TEST_F(CrtStreamTest, ClosingAStandardStreamLeavesItUsable) {
  // fclose on stdout returns 0 but leaves the stream open. The line reaches host().output without
  // its newline.
  EXPECT_EQ(qkcrt::fclose(qkcrt::stdoutStream()), 0);
  EXPECT_EQ(qkcrt::fputs("still here\n", qkcrt::stdoutStream()), 1);
  EXPECT_EQ(host().output.back(), "still here");
}

}  // namespace
