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
// Pieces whose bytes have already arrived are read at once, one after
// another, not one a frame: a game that gets few frames (a busy machine)
// still keeps up with the connection, and every judgement of the body
// (a piece's time-out, the least rate) is made on all that the socket has
// taken in, never on a backlog the game has not come to yet.
//
// A body that trickles ends as a stalled one: the piece time-outs count
// only silence, so a server sending a byte every second or two would keep
// the download going for as long as it liked. Once the first window of the
// setting `downloadstallwindow` of the section "connection" (ms, 30 s by
// default, 0 for no limit) has passed, the body must have averaged at
// least `downloadminrate` bytes a second (1 KB by default: a 16 kbit/s
// link, 2000 bytes a second, gets the 3 MB pack in under half an hour) since
// it began, or the download fails. The rule is applied whenever a piece
// has ended and the download, having read all that arrived, waits for
// more, which a trickle brings about at least once a piece's time-out: no
// server can keep the player much longer than the body's size at that
// rate.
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
  // The most pieces read in one go from what has already arrived: on a fast
  // link the rest waits for the next frame, so a large body is not copied
  // while the frame, and its spinner, wait.
  static constexpr uint32_t kMostPiecesAtOnce = 64;
  static constexpr int32_t kFirstPieceTimeoutMs = 3000;
  static constexpr int32_t kPieceTimeoutMs = 4000;
  static constexpr int32_t kDefaultStallWindowMs = 30000;
  static constexpr int32_t kDefaultMinBytesPerSecond = 1024;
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
  // A piece has ended (it is whole, or its time-out passed) or the request
  // failed: the next pieces are taken for as long as their bytes are here.
  void pieceEnded();
  // Reads what has arrived of the piece now; false when the download ended
  // meanwhile (the owner may have destroyed the downloader).
  bool takeWhatArrived();
  // The piece, or the whole body, is in.
  bool pieceWhole() const;
  // Everything that arrived is read: waits for the rest of the piece, for
  // at most `timeoutMs`, unless the body is stalled.
  void waitForRest(int32_t timeoutMs);
  // Starts the piece after `received`, with its progress report; false when
  // the download ended.
  bool startNextPiece(uint32_t received, uint32_t expected);
  // The buffer grown to `bytes`; false without memory.
  bool grow(uint32_t bytes);
  // Runs `report`, which may reach the owner, who may destroy this
  // downloader: false when it did, and nothing of it may be touched.
  template <class Report>
  bool survives(Report&& report);
  // Whether a body of `expected` bytes may be kept; traces a refusal.
  bool mayKeep(uint32_t expected) const;
  // The stall rule: after the first window the body's average since it
  // began must reach the least rate.
  void startStallWindow();
  bool stalled(uint32_t received) const;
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
  // The stall rule: when the body began (host ms), the first window and the
  // least rate (0: no rule).
  uint64_t bodyStartMs_ = 0;
  uint32_t stallWindowMs_ = 0;
  uint32_t minBytesPerSecond_ = 0;
  // Set while a report is under way: the destructor marks it, and the code
  // that made the report returns without touching the downloader.
  bool* destroyedInReport_ = nullptr;
};
