// Fetches one URL with a GET into a local file: the headers must come
// within the HTTP client's header time-out (30 s), the body is read in
// pieces of at most 1024 bytes, each with a time-out (3 s for the first, 4 s
// for each later one) that fails the download when no byte came in it,
// progress is reported after each piece, and the file is written only
// when the whole body of a 200 answer is in. It goes to "<file>.part"
// first and replaces the file by a rename, so a failed download never
// leaves a new file and never spoils an old one.
//
// A body that trickles ends as a stalled one: the piece time-outs count
// only silence, so a server sending a byte every second or two would keep
// the download going for as long as it liked. Every window of the setting
// `downloadstallwindow` of the section "connection" (ms, 30 s by default,
// 0 for no limit) must bring a whole piece (1 KB), or the rest of the body
// when less is due. No server can dodge that by timing its bytes, and the
// slowest real link passes it with room for long pauses: a dial-up modem
// moves 1 KB in a fifth of a second, a weak mobile one in a few seconds.
//
// The body is kept in memory until it is whole, so the owner names the
// most bytes the file may have: a body declared or announced beyond that is
// refused before a byte of it is kept. An owner that knows what the file
// must be also gives a check that the ".part" file has to pass before it
// takes the old file's place; a file that fails it is deleted and the
// download fails.
//
// Reports may reach the owner while the constructor runs (no network, a
// refused request); an owner must not destroy the downloader then. The
// final report is the downloader's last act: the owner may destroy it
// inside that report.
#pragma once

#include <cstdint>
#include <string>

class CQkHTTP;
class DownLoaderDelegate;

class DownLoader {
 public:
  // Whether the downloaded file at `path` is what was asked for.
  using FileCheck = bool (*)(const std::string& path);

  // `maxBytes`: the most bytes the file may have.
  DownLoader(std::string url, std::string folder, std::string filePath, DownLoaderDelegate* owner,
             FileCheck check = nullptr, uint32_t maxBytes = kAnyLength);
  ~DownLoader();
  DownLoader(const DownLoader&) = delete;
  DownLoader& operator=(const DownLoader&) = delete;

  std::string getFilePath() const { return filePath_; }

  static constexpr uint32_t kPiece = 1024;
  static constexpr int32_t kFirstPieceTimeoutMs = 3000;
  static constexpr int32_t kPieceTimeoutMs = 4000;
  static constexpr int32_t kDefaultStallWindowMs = 30000;
  // The HTTP client counts a body in 31 bits.
  static constexpr uint32_t kAnyLength = 0x7FFFFFFF;

 private:
  static void onHeaders(CQkHTTP* client, void* userData);
  static void onData(int32_t bytesRead, void* userData);
  void readNextPiece(uint32_t received, uint32_t expected);
  // Whether a body of `expected` bytes may be kept; traces a refusal.
  bool mayKeep(uint32_t expected) const;
  // The stall rule: each window must bring a piece, or what is left.
  void startStallWindow();
  static int32_t onStallWindowEnd(void* systemData, void* userData);
  void cancelStallWindow();
  // The body of `length` bytes becomes the file; false when any step failed.
  bool storeBody(uint32_t length);
  // The final report: the last thing this object does.
  void finish(bool ok);
  std::string partPath() const { return filePath_ + ".part"; }

  std::string folder_;
  std::string filePath_;
  DownLoaderDelegate* owner_;
  FileCheck check_;
  uint32_t maxBytes_;
  CQkHTTP* client_ = nullptr;
  uint32_t requested_ = 0;     // end of the piece being read
  uint32_t lastReceived_ = 0;  // bytes received when the previous piece ended
  char* buffer_ = nullptr;     // the whole body so far, from the engine allocator
  // The stall window under way: its length, and the bytes received when it began.
  uint32_t stallWindowMs_ = 0;
  uint32_t windowStartReceived_ = 0;
  bool stallTimerArmed_ = false;
};
