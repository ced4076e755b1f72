// Fetches one URL with a GET into a local file: the headers must come
// within the HTTP client's header time-out (30 s), the body is read in
// pieces of at most 1024 bytes, each with a time-out (3 s for the first, 4 s
// for each later one) that fails the download when no byte came in it,
// progress is reported after each piece, and the file is written only
// when the whole body of a 200 answer is in. It goes to "<file>.part"
// first and replaces the file by a rename, so a failed download never
// leaves a new file and never spoils an old one.
//
// An answer that sends the request elsewhere (301, 302, 303, 307, 308) is
// followed to its Location, five times at most; one that leads back to an
// address already asked for is a loop and fails. A chunked body is read
// like any other, within the same most bytes; its progress has no total
// until it ends. Every refusal says why in the trace.
//
// A body that trickles ends as a stalled one: the piece time-outs count
// only silence, so a server sending a byte every second or two would keep
// the download going for as long as it liked. Once the first window of the
// setting `downloadstallwindow` of the section "connection" (ms, 30 s by
// default, 0 for no limit) has passed, the body must have averaged at
// least `downloadminrate` bytes a second (16 KB by default) since it began,
// or the download fails. The check comes when the average would fall under
// the rate if no byte came meanwhile, so a burst buys time only in
// proportion to its bytes: no server can keep the player longer than the
// body's size at that rate. At the least rate the 3 MB pack takes a little
// over three minutes.
//
// An owner may end the download at any time by destroying the downloader,
// even inside a progress report; nothing is left on disk.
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
#include <vector>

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
  static constexpr int32_t kDefaultMinBytesPerSecond = 16 * 1024;
  // The HTTP client counts a body in 31 bits.
  static constexpr uint32_t kAnyLength = 0x7FFFFFFF;
  static constexpr uint32_t kMostRedirects = 5;

  // The absolute address of a Location header's value on an answer to `base`.
  static std::string resolveLocation(const std::string& base, const std::string& location);

 private:
  // Starts a GET of `url` with a new client; a refusal ends the download.
  void request(const std::string& url);
  static void onHeaders(CQkHTTP* client, void* userData);
  // Follows the answer's Location, unless it has no Location, leads back to
  // an address already asked for, or is one redirect too many.
  void redirect(CQkHTTP* client, int32_t status);
  // Where the piece that follows `received` bytes ends.
  uint32_t pieceEnd(uint32_t received, uint32_t expected) const;
  static void onData(int32_t bytesRead, void* userData);
  void readNextPiece(uint32_t received, uint32_t expected);
  // Whether a body of `expected` bytes may be kept; traces a refusal.
  bool mayKeep(uint32_t expected) const;
  // The stall rule: after the first window the body's average since it
  // began must reach the least rate.
  void startStallWindow();
  void armStallCheck(uint32_t delayMs);
  static int32_t onStallCheck(void* systemData, void* userData);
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
  // The addresses asked for: the first, then each redirect's.
  std::vector<std::string> visited_;
  bool lengthKnown_ = true;  // false for a chunked body
  uint32_t requested_ = 0;     // end of the piece being read
  uint32_t lastReceived_ = 0;  // bytes received when the previous piece ended
  char* buffer_ = nullptr;     // the whole body so far, from the engine allocator
  // The stall rule: when the body began (host ms) and the least rate.
  uint64_t bodyStartMs_ = 0;
  uint32_t minBytesPerSecond_ = 0;
  bool stallTimerArmed_ = false;
  // Set while a report is under way: the destructor marks it, and the code
  // that made the report returns without touching the downloader.
  bool* destroyedInReport_ = nullptr;
};
