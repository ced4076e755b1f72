#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/test/file_test_fixture.h"

namespace {

class FileIo : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
  }
};

// Each valid mode must parse to its listed code and flags; "r+b" and "rb+" give the same code.
// Each invalid mode must fail with INVALID_MODE, caller severity and a message that quotes the
// mode.
TEST_F(FileIo, ModeStrings) {
  struct Case {
    const char* mode;
    int32_t code;  // 0: invalid
    bool binary;
    bool hostOnly;
  } cases[] = {
      {"rb", 9, true, false},   {"r+b", 25, true, false}, {"rb+", 25, true, false}, {"wb", 20, true, false},
      {"w+", 28, false, false}, {"ab", 50, true, false},  {"a+b", 58, true, false}, {"wU", 20, false, true},
      {"rt", 9, false, false},  {"r", 9, false, false},   {"rbU", 9, true, true},   {"MrVCbR", 9, true, false},
      {"rUb", 9, true, true},  {"x", 0},                 {"", 0},                  {"rbx", 0},
      {"rbU+", 0},              {"+r", 0},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    bool binary = false, hostOnly = false;
    takeError();
    const int result = qvoFileParseMode(c.mode, &code, &binary, &hostOnly);
    if (c.code == 0) {
      EXPECT_EQ(result, 1) << c.mode;
      EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_MODE) << c.mode;
      EXPECT_EQ(detail(), std::string("Mode \"") + c.mode + "\" is invalid");
      EXPECT_EQ(severity(), QVO_SEVERITY_CALLER);
      continue;
    }
    EXPECT_EQ(result, 0) << c.mode;
    EXPECT_EQ(code, c.code) << c.mode;
    EXPECT_EQ(binary, c.binary) << c.mode;
    EXPECT_EQ(hostOnly, c.hostOnly) << c.mode;
  }
  // Opening checks the mode the same way, while a null mode is a PARAM error with its own message,
  // spelled as the code records it.
  EXPECT_EQ(qvoFileOpen("x.txt", "q"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_MODE);
  EXPECT_EQ(qvoFileOpen("x.txt", nullptr), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(detail(), "NULL paramater");
}

// Two reads of one file may share it, even under a name of different case, and each gets its own
// descriptor. Opening for write or append is refused while either read is open, and a file open
// for append is not opened again even for reading.
TEST_F(FileIo, OpenClaimsThePath) {
  put("ram/shared.txt", "x");
  const qvoFile a = qvoFileOpen("shared.txt", "rb");
  const qvoFile b = qvoFileOpen("SHARED.TXT", "rb");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(qvoFileOpen("shared.txt", "wb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_ACCESS);
  EXPECT_EQ(detail(), "file shared.txt is already open");
  qvoFileClose(a);
  EXPECT_EQ(qvoFileOpen("shared.txt", "ab"), 0);
  qvoFileClose(b);
  const qvoFile w = qvoFileOpen("shared.txt", "ab");
  ASSERT_NE(w, 0);
  EXPECT_EQ(qvoFileOpen("shared.txt", "rb"), 0) << "a file open for writing is not opened again";
  qvoFileClose(w);
}

TEST_F(FileIo, ThirtyTwoFilesAtOnce) {
  put("ram/f.txt", "x");
  std::vector<qvoFile> files;
  // Every slot must hand out a descriptor from 1000 to 1031.
  for (int i = 0; i < QVO_FILE_RECORD_COUNT; ++i) {
    files.push_back(qvoFileOpen("f.txt", "rb"));
    ASSERT_GE(files.back(), 1000);
    ASSERT_LE(files.back(), 1031);
  }
  EXPECT_EQ(qvoFileOpen("f.txt", "rb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_TOO_MANY);
  EXPECT_EQ(detail(), "Out of qvoFile handles");
  char memory[4] = {};
  // A full table refuses memory files as well.
  EXPECT_EQ(qvoFileOpenFromMemory(memory, 4), 0);

  // The host's own nested calls still get a file.
  qvoErrorSuspend();
  const qvoFile reserved = qvoFileOpen("f.txt", "rb");
  qvoErrorResume();
  ASSERT_NE(reserved, 0);
  EXPECT_EQ(qvoFileGetChar(reserved), 'x');
  EXPECT_EQ(qvoFileClose(reserved), 0);
  qvoErrorSuspend();
  // A close result other than 1 shows that the reserved record was freed and opened again.
  EXPECT_NE(qvoFileClose(qvoFileOpen("f.txt", "rb")), 1) << "the reserved record serves again";
  qvoErrorResume();

  // A freed slot is handed out again with the same descriptor number.
  EXPECT_EQ(qvoFileClose(files[7]), 0);
  const qvoFile again = qvoFileOpen("f.txt", "rb");
  EXPECT_EQ(again, files[7]);
  for (qvoFile file : files) qvoFileClose(file);
}

TEST_F(FileIo, BadDescriptorsAreRefusedEverywhere) {
  const qvoFile closed = [&] {
    put("ram/c.txt", "c");
    const qvoFile file = qvoFileOpen("c.txt", "rb");
    qvoFileClose(file);
    return file;
  }();
  char buffer[8];
  // This covers values next to both ends of the descriptor range, a negative value, a far value
  // and a descriptor already closed. The message is compared only for nonzero values.
  for (qvoFile bad : {qvoFile(0), qvoFile(999), qvoFile(1032), qvoFile(-1), qvoFile(5000), closed}) {
    takeError();
    EXPECT_EQ(qvoFileClose(bad), 1);
    EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
    if (bad != 0) {
      char expected[64];
      snprintf(expected, sizeof expected, "Invalid qvoFile descriptor %#x", unsigned(bad));
      EXPECT_EQ(detail(), expected);
    }
    EXPECT_EQ(qvoFileRead(buffer, 1, 8, bad), 0);
    EXPECT_EQ(qvoFileWrite(buffer, 1, 8, bad), 0);
    EXPECT_EQ(qvoFileGetChar(bad), -1);
    EXPECT_EQ(qvoFilePutChar('a', bad), -1);
    EXPECT_EQ(qvoFileReadString(buffer, 8, bad), nullptr);
    EXPECT_EQ(qvoFileSeek(bad, 0, 0), 1);
    EXPECT_EQ(qvoFileTell(bad), -1);
    EXPECT_EQ(qvoFileEOF(bad), 1);
    EXPECT_EQ(qvoFileFlush(bad), 1);
    EXPECT_EQ(qvoFileGetSize(bad), -1);
    // After every other call the last recorded error is still PARAM.
    EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  }
}

TEST_F(FileIo, TextModeFoldsLineEnds) {
  // The folded read drops both CRs: the first is part of CR LF, and the last CR is at the very end
  // of the file.
  put("ram/crlf.txt", std::string("a\r\nb\r", 5));
  EXPECT_EQ(slurp("crlf.txt", "r"), "a\nb");
  EXPECT_EQ(slurp("crlf.txt", "rb"), std::string("a\r\nb\r", 5));
  put("ram/cr.txt", "a\r\rb\r\r\n");
  // Lone CRs are kept, and only the final CR LF folds.
  EXPECT_EQ(slurp("cr.txt", "r"), "a\r\rb\r\n");

  const qvoFile file = qvoFileOpen("crlf.txt", "rt");
  char text[8] = {};
  // Eight bytes are asked for and three come back; the short read records the end with EXPECTED
  // severity and sets the end flag.
  EXPECT_EQ(qvoFileRead(text, 1, 8, file), 3);
  EXPECT_STREQ(text, "a\nb");
  EXPECT_EQ(takeError(), QVO_FILE_ERR_EOF);
  EXPECT_EQ(severity(), QVO_SEVERITY_EXPECTED);
  EXPECT_EQ(qvoFileEOF(file), 1);
  qvoFileClose(file);
}

TEST_F(FileIo, ReadStringStopsAtLineEndsAndLength) {
  put("ram/s.txt", "abcdef\n");
  const qvoFile file = qvoFileOpen("s.txt", "r");
  char line[8];
  const char* expected[] = {"abc", "def", "\n"};
  // maxLength 4 stores at most 3 bytes per call, so the line comes back as "abc", "def" and then
  // the newline alone.
  for (const char* text : expected) {
    ASSERT_EQ(qvoFileReadString(line, 4, file), line);
    EXPECT_STREQ(line, text);
  }
  strcpy(line, "kept");
  // At the end, null is returned and the buffer keeps its old text.
  EXPECT_EQ(qvoFileReadString(line, 4, file), nullptr);
  EXPECT_STREQ(line, "kept");
  // maxLength 1 returns an empty string at once, even at the end.
  EXPECT_EQ(qvoFileReadString(line, 1, file), line);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(qvoFileReadString(line, 0, file), nullptr);
  EXPECT_EQ(detail(), "maxLen is 0");
  EXPECT_EQ(qvoFileReadString(nullptr, 4, file), nullptr);
  EXPECT_EQ(detail(), "Null string pointer.");
  qvoFileClose(file);

  put("ram/crlf.txt", "ab\r\ncd");
  const qvoFile text = qvoFileOpen("crlf.txt", "r");
  ASSERT_EQ(qvoFileReadString(line, 8, text), line);
  EXPECT_STREQ(line, "ab\r\n") << "no line-end folding";
  qvoFileClose(text);
}

TEST_F(FileIo, PositionsThroughTheSharedBuffer) {
  std::string content;
  for (int i = 0; i < 2000; ++i) content += char('a' + i % 26);
  put("ram/big.txt", content);
  const qvoFile file = qvoFileOpen("big.txt", "rb");
  char ten[10];
  ASSERT_EQ(qvoFileRead(ten, 1, 10, file), 10);
  // Reading 10 bytes fills 512 into the buffer, yet the position is 10: the back end stands at
  // 512, less 502 unread bytes.
  EXPECT_EQ(qvoFileTell(file), 10) << "read-ahead does not count";
  EXPECT_EQ(qvoFileGetSize(file), 2000);
  EXPECT_EQ(qvoFileTell(file), 10) << "the size query keeps the position";
  std::vector<char> large(600);
  // 502 buffered bytes and 98 from a second fill make up the 600.
  ASSERT_EQ(qvoFileRead(large.data(), 1, 600, file), 600) << "larger reads bypass the buffer";
  EXPECT_EQ(std::string(large.data(), 600), content.substr(10, 600));
  EXPECT_EQ(qvoFileTell(file), 610);

  // Two files sharing the one buffer keep their own positions.
  const qvoFile other = qvoFileOpen("big.txt", "rb");
  // Reading the other file hands back this file's read-ahead, so the next character of this file
  // is still content[610].
  EXPECT_EQ(qvoFileGetChar(other), 'a');
  EXPECT_EQ(qvoFileGetChar(file), content[610]);
  EXPECT_EQ(qvoFileGetChar(other), 'b');
  EXPECT_EQ(qvoFileTell(file), 611);
  qvoFileClose(other);

  struct Seek {
    int32_t offset;
    int32_t whence;
    int result;
    int32_t position;  // after the seek
  } seeks[] = {
      {5, 0, 0, 5},   {10, 1, 0, 15},  {-5, 1, 0, 10},  {-1, 2, 0, 1999}, {0, 2, 0, 2000},
      {100, 2, 0, 2100},  // beyond the end of a host file is allowed
      {-1, 0, 1, 2100},  {-3000, 2, 1, 2100}, {0, 3, 1, 2100}, {0, -1, 1, 2100},
  };
  // The seeks run from the position left above; every failing seek keeps the 2100 reached just
  // before it.
  for (const Seek& s : seeks) {
    EXPECT_EQ(qvoFileSeek(file, s.offset, s.whence), s.result) << s.offset << "," << s.whence;
    EXPECT_EQ(qvoFileTell(file), s.position) << s.offset << "," << s.whence;
  }
  // With whence 0 the base is 0, which the message shows.
  EXPECT_EQ(qvoFileSeek(file, -1, 0), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(detail(), "Attempt to seek before beginning of file (-1 0 0)");
  EXPECT_EQ(qvoFileSeek(file, -2001, 2), 1);
  EXPECT_EQ(detail(), "Attempt to seek before beginning of file (-2001 2 2000)");
  qvoFileClose(file);
}

TEST_F(FileIo, WriteSeekReadGivesTheBytesWritten) {
  const qvoFile file = qvoFileOpen("rw.bin", "w+b");
  ASSERT_NE(file, 0);
  ASSERT_EQ(qvoFileWrite("0123456789", 1, 10, file), 10);
  // The 10 bytes are still in the buffer, yet they count in the position.
  EXPECT_EQ(qvoFileTell(file), 10) << "unwritten data counts";
  ASSERT_EQ(qvoFileSeek(file, 0, 0), 0);
  char back[11] = {};
  EXPECT_EQ(qvoFileRead(back, 1, 10, file), 10);
  EXPECT_STREQ(back, "0123456789");
  // Overwrite in the middle after a read: the buffer goes back whole.
  ASSERT_EQ(qvoFileSeek(file, 3, 0), 0);
  ASSERT_EQ(qvoFileRead(back, 1, 2, file), 2);
  // The write lands at position 5, in place over the read-ahead of "56789", and the whole buffer
  // is written back at the flush.
  ASSERT_EQ(qvoFileWrite("xy", 1, 2, file), 2);
  EXPECT_EQ(qvoFileTell(file), 7);
  ASSERT_EQ(qvoFileFlush(file), 0);
  EXPECT_EQ(get("ram/rw.bin"), "01234xy789");
  // PutChar writes at position 7 over '7', and only 0x41 ('A') is written.
  EXPECT_EQ(qvoFilePutChar(0x141, file), 0x41);
  // A zero count returns 0 before any write.
  EXPECT_EQ(qvoFileWrite("z", 2, 0, file), 0);
  EXPECT_EQ(qvoFileWrite(nullptr, 1, 1, file), 0);
  EXPECT_EQ(detail(), "Null data buffer pointer.");
  qvoFileClose(file);
  EXPECT_EQ(get("ram/rw.bin"), "01234xyA89");
}

TEST_F(FileIo, ReadAfterWriteKeepsTheWrittenBytes) {
  put("ram/u.bin", "0123456789");
  const qvoFile file = qvoFileOpen("u.bin", "r+b");
  ASSERT_EQ(qvoFileWrite("ab", 1, 2, file), 2);
  // The read first writes out "ab", so it reads the byte at position 2.
  EXPECT_EQ(qvoFileGetChar(file), '2');
  EXPECT_EQ(qvoFileTell(file), 3);
  qvoFileClose(file);
  EXPECT_EQ(get("ram/u.bin"), "ab23456789");
}

TEST_F(FileIo, ReadsAtTheEnd) {
  put("ram/three.bin", "abc");
  const qvoFile file = qvoFileOpen("three.bin", "rb");
  struct Element {
    char bytes[2];
  } elements[4];
  takeError();
  // Three bytes of two-byte elements give one whole element; the odd byte is consumed.
  EXPECT_EQ(qvoFileRead(elements, 2, 4, file), 1) << "whole elements only";
  EXPECT_EQ(takeError(), QVO_FILE_ERR_EOF);
  EXPECT_EQ(qvoFileEOF(file), 1);
  EXPECT_EQ(qvoFileGetChar(file), -1);
  ASSERT_EQ(qvoFileSeek(file, 1, 0), 0);
  // The seek clears the end flag that the short read set.
  EXPECT_EQ(qvoFileEOF(file), 0) << "a seek clears the end";
  EXPECT_EQ(qvoFileGetChar(file), 'b');
  EXPECT_EQ(qvoFileEOF(file), 0);
  EXPECT_EQ(qvoFileRead(nullptr, 1, 1, file), 0);
  EXPECT_EQ(detail(), "Null pointer");
  // An element size of 0 returns 0 before any read.
  EXPECT_EQ(qvoFileRead(elements, 0, 4, file), 0);
  qvoFileClose(file);
}

TEST_F(FileIo, WritesToReadOnlyFilesAreRefused) {
  put("rom/ro.txt", "ro");
  const qvoFile file = qvoFileOpen("rom://ro.txt", "rb");
  ASSERT_NE(file, 0);
  EXPECT_EQ(qvoFileWrite("x", 1, 1, file), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(qvoFilePutChar('x', file), -1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_UNSUPPORTED);
  qvoFileClose(file);
  // The refused writes never reached the host file.
  EXPECT_EQ(get("rom/ro.txt"), "ro");
}

TEST_F(FileIo, NotRunningAndMissingFiles) {
  EXPECT_EQ(qvoFileOpen("missing.txt", "r"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(detail(), "Path missing.txt not found");
  // A 200-character path is refused as invalid before any lookup.
  EXPECT_EQ(qvoFileOpen(std::string(200, 'p').c_str(), "r"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_INVALID_PATH);
  // With the file subsystem stopped, both kinds of open fail with UNAVAIL.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_FILE);
  EXPECT_EQ(qvoFileOpen("missing.txt", "r"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_UNAVAIL);
  char memory[1];
  EXPECT_EQ(qvoFileOpenFromMemory(memory, 1), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_UNAVAIL);
}

TEST_F(FileIo, MemoryFiles) {
  char bytes[8] = {'0', '1', '2', '3', '4', '5', '6', '7'};
  const qvoFile file = qvoFileOpenFromMemory(bytes, 8);
  ASSERT_NE(file, 0);
  char out[16];
  EXPECT_EQ(qvoFileRead(out, 1, 16, file), 8);
  EXPECT_EQ(qvoFileEOF(file), 1);
  EXPECT_EQ(qvoFileGetSize(file), 8);
  ASSERT_EQ(qvoFileSeek(file, 6, 0), 0);
  takeError();
  // A memory file is written directly; 4 bytes at offset 6 do not fit in 8, so the write fails
  // with the DATA error and the bytes stay unchanged.
  EXPECT_EQ(qvoFileWrite("abcd", 1, 4, file), 0) << "a memory file never grows";
  EXPECT_EQ(takeError(), QVO_FILE_ERR_DATA);
  char expected[64];
  snprintf(expected, sizeof expected, "Could not write 4 bytes to file p=%p",
           static_cast<void*>(qvoFileRecordOf(file)));
  EXPECT_EQ(detail(), expected);
  EXPECT_EQ(std::string(bytes, 8), "01234567");
  ASSERT_EQ(qvoFileWrite("ab", 1, 2, file), 2) << "written in place within the buffer";
  EXPECT_EQ(std::string(bytes, 8), "012345ab");
  // The position of a memory file stops at its length: seeking to 100 gives 8.
  ASSERT_EQ(qvoFileSeek(file, 100, 0), 0);
  EXPECT_EQ(qvoFileTell(file), 8);
  // From the end, -3 gives position 5.
  ASSERT_EQ(qvoFileSeek(file, -3, 2), 0);
  EXPECT_EQ(qvoFileGetChar(file), '5');
  qvoFileClose(file);

  // Text mode is for files only: a memory file reads every byte.
  char crlf[] = {'a', '\r', '\n'};
  const qvoFile raw = qvoFileOpenFromMemory(crlf, 3);
  EXPECT_EQ(readAll(raw), std::string("a\r\n"));
  qvoFileClose(raw);

  EXPECT_EQ(qvoFileOpenFromMemory(nullptr, 8), 0);
  EXPECT_EQ(detail(), "Null buffer pointer.");
  EXPECT_EQ(qvoFileOpenFromMemory(bytes, -1), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  // A length of 0 gives an empty file whose first read is the end.
  const qvoFile empty = qvoFileOpenFromMemory(bytes, 0);
  ASSERT_NE(empty, 0);
  EXPECT_EQ(qvoFileGetChar(empty), -1);
  qvoFileClose(empty);
}

TEST_F(FileIo, CloseWritesBackAndSubsystemStopClosesEverything) {
  const qvoFile file = qvoFileOpen("late.txt", "wb");
  ASSERT_EQ(qvoFilePutChar('z', file), 'z');
  // The byte is still in the shared buffer, so the host file is empty.
  EXPECT_EQ(get("ram/late.txt"), "");
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_FILE);
  // Stopping the subsystem closes the file, and the close writes the buffer out.
  EXPECT_EQ(get("ram/late.txt"), "z");
}

}  // namespace
