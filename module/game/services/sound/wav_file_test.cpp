// WAV files read from the fake host's files: each loads its data chunk or
// gives null and size 0, with a line when it is malformed.
#include "module/game/services/sound/wav_file.h"

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/services/sound/test/wav_test_files.h"
#include "module/game/test/game_fixture.h"

namespace {

using WavFileTest = GameTest;

// Ten bytes, including both 16-bit extremes.
const std::string kData = wavSamples({1, -2, 300, -32768, 32767});

// Blocks of the game's heaps; the run-time layer keeps its own stream and
// log buffers on the system heap (7).
size_t gameBlocks() {
  size_t count = 0;
  for (const auto& [block, heap] : qkfake::FakeHost::get().liveBlocks) count += heap != 7;
  return count;
}

// Each case rewrites s.wav and checks the exact data bytes, that no line is written and that the
// file is closed.
TEST_F(WavFileTest, FilesWithADataChunkLoadIt) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string data;
  };
  // The cases cover skipped chunks with and without an odd size, a missing format chunk and chunks
  // after the data; only the first data chunk is read.
  const Case cases[] = {
      {"plain", wavFile(wavFormat() + wavChunk("data", kData)), kData},
      {"a 26-byte LIST chunk before the data",
       wavFile(wavFormat() + wavChunk("LIST", std::string(26, 'L')) + wavChunk("data", kData)), kData},
      {"an odd-sized chunk skipped without a pad byte",
       wavFile(wavFormat() + wavChunk("junk", "abc") + wavChunk("data", kData)), kData},
      {"data first, no format chunk", wavFile(wavChunk("data", "xy")), "xy"},
      {"bytes after the data chunk", wavFile(wavChunk("data", kData) + wavChunk("LIST", "zz")), kData},
      {"an odd data size", wavFile(wavChunk("data", "abc")), "abc"},
  };
  for (const Case& c : cases) {
    host().files["s.wav"].bytes = c.bytes;
    host().output.clear();
    // Starting at -1 shows that the loader writes size itself.
    int32_t size = -1;
    uint8_t* samples = loadWavFile("s.wav", size);
    ASSERT_TRUE(samples) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(samples), size_t(size)), c.data) << c.what;
    EXPECT_TRUE(host().output.empty()) << c.what;
    EXPECT_TRUE(host().openFiles.empty()) << c.what << ": the file is closed";
    // The buffer comes from qkcrt's heap, so it goes back there.
    qkcrt::free(samples);
  }
}

// Each case checks for null, size 0, no new game-heap block, a closed file, and the exact refusal
// line or none.
TEST_F(WavFileTest, MalformedFilesGiveNullAndOneLine) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // null: no line
  };
  // Twelve bytes: "RIFF", a size of 4, "WAVE", and no chunks.
  const std::string header = wavFile("");
  // The 4 GB size is compared in 64 bits and refused, and the empty data chunk answers null
  // without a line.
  const Case cases[] = {
      {"no data chunk", wavFile(wavFormat() + wavChunk("LIST", "abcd")), "no data chunk"},
      {"no chunk at all", header, "no data chunk"},
      {"a cut header", "RIFF\x10\x00", "not a RIFF WAVE file"},
      {"an empty file", "", "not a RIFF WAVE file"},
      {"not RIFF", wavFile(wavChunk("data", kData), "RIFX"), "not a RIFF WAVE file"},
      {"not WAVE", wavFile(wavChunk("data", kData), "RIFF", "AVI "), "not a RIFF WAVE file"},
      {"a chunk past the end", wavFile(wavChunk("fmt ", "1234", 1000) + wavChunk("data", kData)),
       "chunk runs past the end of the file"},
      {"a data chunk past the end", wavFile(wavFormat() + wavChunk("data", kData, 100)),
       "chunk runs past the end of the file"},
      {"a data size of 4 GB", wavFile(wavChunk("data", kData, 0xFFFFFFFF)), "chunk runs past the end of the file"},
      {"a cut chunk header", header + "data", "chunk runs past the end of the file"},
      {"an empty data chunk", wavFile(wavChunk("data", "")), nullptr},
  };
  for (const Case& c : cases) {
    host().files["bad.wav"].bytes = c.bytes;
    host().output.clear();
    // Counted before the call, so any allocation that the refusal leaves behind would show.
    const size_t blocks = gameBlocks();
    int32_t size = -1;
    EXPECT_EQ(loadWavFile("bad.wav", size), nullptr) << c.what;
    EXPECT_EQ(size, 0) << c.what;
    EXPECT_EQ(gameBlocks(), blocks) << c.what << ": nothing allocated";
    EXPECT_TRUE(host().openFiles.empty()) << c.what << ": the file is closed";
    const std::vector<std::string> lines =
        c.reason ? std::vector<std::string>{std::string("scene2d debug info [loadWavFile: bad.wav: ") + c.reason + "]"}
                 : std::vector<std::string>{};
    EXPECT_EQ(host().output, lines) << c.what;
  }
}

// A file that cannot be opened writes no line, unlike a malformed one.
TEST_F(WavFileTest, AMissingFileGivesNullQuietly) {
  int32_t size = -1;
  EXPECT_EQ(loadWavFile("none.wav", size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(host().output.empty());
}

}  // namespace
