// Fetches one URL with a GET into a local file: the headers must come
// within the HTTP client's header time-out (30 s), the body is read in
// pieces of at most 1024 bytes, each with a time-out (3 s for the first, 4 s
// for each later one) that fails the download when no byte came in it,
// progress is reported after each piece, and the file is written only
// when the whole body of a 200 answer is in. It goes to "<file>.part"
// first and replaces the file by a rename, so a failed download never
// leaves a new file and never spoils an old one. An owner that knows what
// the file must be gives a check that the ".part" file has to pass before
// it takes the old file's place; a file that fails it is deleted and the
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

  DownLoader(std::string url, std::string folder, std::string filePath, DownLoaderDelegate* owner,
             FileCheck check = nullptr);
  ~DownLoader();
  DownLoader(const DownLoader&) = delete;
  DownLoader& operator=(const DownLoader&) = delete;

  std::string getFilePath() const { return filePath_; }

  static constexpr uint32_t kPiece = 1024;
  static constexpr int32_t kFirstPieceTimeoutMs = 3000;
  static constexpr int32_t kPieceTimeoutMs = 4000;

 private:
  static void onHeaders(CQkHTTP* client, void* userData);
  static void onData(int32_t bytesRead, void* userData);
  void readNextPiece(uint32_t received, uint32_t expected);
  // The body of `length` bytes becomes the file; false when any step failed.
  bool storeBody(uint32_t length);
  // The final report: the last thing this object does.
  void finish(bool ok);
  std::string partPath() const { return filePath_ + ".part"; }

  std::string folder_;
  std::string filePath_;
  DownLoaderDelegate* owner_;
  FileCheck check_;
  CQkHTTP* client_ = nullptr;
  uint32_t requested_ = 0;     // end of the piece being read
  uint32_t lastReceived_ = 0;  // bytes received when the previous piece ended
  char* buffer_ = nullptr;     // the whole body so far, from the engine allocator
};
