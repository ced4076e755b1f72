// The HTTP client's response: the headers read 64 bytes at a time, chunk
// lines, and the body read into the caller's buffer. Every buffer has a
// limit; a response that passes one fails the request.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/http/http.h"
#include "module/engine/http/http_text.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

constexpr int32_t kHeaderLimit = 64 * 1024;  // headers with their blank line
constexpr int32_t kHeaderRead = 64;
constexpr int32_t kChunkLineLimit = 1024;  // a chunk line with its line end
constexpr int32_t kChunkRead = 128;
constexpr int32_t kChunkBuffer = kChunkLineLimit + kChunkRead;
// The body's byte count is a 31-bit number: a body that would pass it (in
// chunks that add up past it, or without a length) fails.
constexpr int32_t kLargestBody = 0x7FFFFFFF;

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

// ---- bytes from the connection ------------------------------------------------------------------

CQkHTTP::Pull CQkHTTP::recvInto(char* buffer, int32_t length, int32_t* got) {
  if (socket_ < 0) return Pull::kError;
  const int result = qkcrt::recv(socket_, buffer, length, 0);
  if (result > 0) {
    *got = result;
    return Pull::kBytes;
  }
  if (result == 0) return Pull::kEnd;
  return qkcrt::errnoRef() == qkcrt::QK_EAGAIN ? Pull::kWouldBlock : Pull::kError;
}

// Body bytes come first from what the header or chunk-line buffer holds.
CQkHTTP::Pull CQkHTTP::pullBody(char* buffer, int32_t length, int32_t* got) {
  const char* held = chunked_ ? chunkLine_ + chunkPos_ : headers_ + bodyPos_;
  const int32_t available = chunked_ ? chunkLength_ - chunkPos_ : headersLength_ - bodyPos_;
  if (available <= 0) return recvInto(buffer, length, got);
  *got = smaller(available, length);
  std::memcpy(buffer, held, size_t(*got));
  (chunked_ ? chunkPos_ : bodyPos_) += *got;
  return Pull::kBytes;
}

// The run-time layer's receive arms its own readable notice; the client's
// is registered after it, so that it is the one that stays.
void CQkHTTP::waitReadable() {
  if (handle_) qkapi::qvoSocketReadable(handle_, onReadable, this);
}

int32_t CQkHTTP::onReadable(qvoSocket, void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  if (client->headerEnd_ < 0)
    client->readHeaders();
  else if (client->readInProgress_)
    client->continueRead();
  client->deliver();
  return 0;
}

// ---- headers ------------------------------------------------------------------------------------------

void CQkHTTP::readHeaders() {
  for (;;) {
    if (headersLength_ >= kHeaderLimit) {
      fail();
      return;
    }
    if (headersCapacity_ - headersLength_ < kHeaderRead) {
      int32_t capacity = headersCapacity_ ? 2 * headersCapacity_ : 1024;
      if (capacity > kHeaderLimit + kHeaderRead) capacity = kHeaderLimit + kHeaderRead;
      auto* grown = static_cast<char*>(QkCrtRealloc(headers_, size_t(capacity)));
      if (!grown) {
        fail();
        return;
      }
      headers_ = grown;
      headersCapacity_ = capacity;
    }
    int32_t got = 0;
    const Pull pull = recvInto(headers_ + headersLength_, kHeaderRead, &got);
    if (pull == Pull::kWouldBlock) {
      waitReadable();
      return;
    }
    if (pull != Pull::kBytes) {
      fail();
      return;
    }
    const int32_t from = headersLength_ - 3;
    headersLength_ += got;
    const int32_t end = qkhttp::FindHeaderEnd(headers_, headersLength_, from);
    if (end < 0) continue;
    if (end > kHeaderLimit) {
      fail();
      return;
    }
    headerEnd_ = end;
    bodyPos_ = end;
    requestInProgress_ = false;
    cancelTimer(headerTimerArmed_, onHeaderTimeout);
    parseHeaders();
    owesHeaders_ = true;
    return;
  }
}

void CQkHTTP::parseHeaders() {
  statusCode_ = qkhttp::StatusCode(headers_, headerEnd_);
  const char* value;
  int32_t length;
  if (qkhttp::FindHeader(headers_, headerEnd_, "Transfer-Encoding", &value, &length) &&
      qkhttp::ContainsNoCase(value, length, "chunked")) {
    chunked_ = true;
  } else if (qkhttp::FindHeader(headers_, headerEnd_, "Content-Length", &value, &length)) {
    if (!qkhttp::ParseLength(value, length, &contentLength_)) {
      fail();
      return;
    }
    lengthKnown_ = true;
  }
  if (!chunked_) return;

  // The bytes after the headers are the start of the first chunk line.
  if (!chunkLine_) chunkLine_ = static_cast<char*>(QkCrtMalloc(kChunkBuffer));
  if (!chunkLine_) {
    fail();
    return;
  }
  chunkLength_ = headersLength_ - bodyPos_;
  std::memcpy(chunkLine_, headers_ + bodyPos_, size_t(chunkLength_));
  chunkPos_ = 0;
  bodyPos_ = headersLength_;
  chunkLinePending_ = true;
  parseChunkLine();
}

bool CQkHTTP::Header(const char* name, const char** value, int32_t* length) const {
  return headerEnd_ >= 0 && qkhttp::FindHeader(headers_, headerEnd_, name, value, length);
}

// ---- chunks --------------------------------------------------------------------------------------------

// Reads the next chunk line; false when it has not all arrived yet or the
// request failed.
bool CQkHTTP::parseChunkLine() {
  for (;;) {
    int32_t end = chunkPos_;
    while (end + 1 < chunkLength_ && !(chunkLine_[end] == '\r' && chunkLine_[end + 1] == '\n')) ++end;
    if (end + 1 < chunkLength_) {
      int32_t size = 0;
      if (end + 2 - chunkPos_ > kChunkLineLimit ||
          !qkhttp::ParseChunkSize(chunkLine_ + chunkPos_, end - chunkPos_, &size) || size > kLargestBody - received_) {
        fail();
        return false;
      }
      chunkPos_ = end + 2;
      chunkLinePending_ = false;
      chunkLeft_ = size + 2;
      if (size == 0) {
        lastChunk_ = true;
        bodyComplete();
      }
      return true;
    }
    if (chunkLength_ - chunkPos_ >= kChunkLineLimit) {
      fail();
      return false;
    }
    std::memmove(chunkLine_, chunkLine_ + chunkPos_, size_t(chunkLength_ - chunkPos_));
    chunkLength_ -= chunkPos_;
    chunkPos_ = 0;
    int32_t got = 0;
    const Pull pull = recvInto(chunkLine_ + chunkLength_, smaller(kChunkRead, kChunkBuffer - chunkLength_), &got);
    if (pull == Pull::kWouldBlock) return false;
    if (pull != Pull::kBytes) {
      fail();
      return false;
    }
    chunkLength_ += got;
  }
}

// ---- the body ----------------------------------------------------------------------------------------------

void CQkHTTP::ReadDataAsync(void* buffer, int32_t length, int32_t timeoutMs, DataCallback callback,
                            void* userData) {
  readCount_ = 0;
  dataCallback_ = callback;
  dataUserData_ = userData;
  if (socket_ < 0) return;
  if (headerEnd_ >= 0) {
    if (length < 0) length = 0;
    if (lengthKnown_ && contentLength_ - received_ < length) length = contentLength_ - received_;
    readAt_ = static_cast<char*>(buffer);
    readWanted_ = length;
    readBody();
    if (failed_ || !callback) {
      deliver();
      return;
    }
    readInProgress_ = true;
    if (readWanted_ > 0 && socket_ >= 0) {
      if (timeoutMs > 0) setTimer(readTimerArmed_, uint32_t(timeoutMs), onReadTimeout);
      waitReadable();
      return;
    }
  }
  setTimer(deferredTimerArmed_, 0, onDeferredData);
}

void CQkHTTP::readBody() {
  if (lengthKnown_ && received_ >= contentLength_ && !complete_) {
    bodyComplete();
    return;
  }
  while (readWanted_ > 0 && !complete_) {
    int32_t wanted = readWanted_;
    if (chunked_) {
      if (chunkLinePending_) {
        if (!parseChunkLine()) return;
        continue;
      }
      if (chunkLeft_ <= 2) {
        // The chunk's line end: consumed, never counted.
        char lineEnd[2];
        int32_t got = 0;
        const Pull pull = pullBody(lineEnd, chunkLeft_, &got);
        if (pull != Pull::kBytes) {
          endOfPull(pull);
          return;
        }
        chunkLeft_ -= got;
        if (chunkLeft_ == 0) chunkLinePending_ = true;
        continue;
      }
      wanted = smaller(wanted, chunkLeft_ - 2);
    } else if (!lengthKnown_) {
      wanted = smaller(wanted, kLargestBody - received_);
      if (wanted == 0) {
        fail();
        return;
      }
    }
    int32_t got = 0;
    const Pull pull = pullBody(readAt_, wanted, &got);
    if (pull != Pull::kBytes) {
      endOfPull(pull);
      return;
    }
    readAt_ += got;
    readWanted_ -= got;
    readCount_ += got;
    received_ += got;
    if (chunked_) chunkLeft_ -= got;
    if (lengthKnown_ && received_ >= contentLength_) bodyComplete();
  }
}

// No bytes came: wait for more, or the stream ended (the end of a body
// without a length; early for any other), or it broke.
void CQkHTTP::endOfPull(Pull pull) {
  if (pull == Pull::kWouldBlock) return;
  if (pull == Pull::kEnd && !chunked_ && !lengthKnown_)
    bodyComplete();
  else
    fail();
}

void CQkHTTP::bodyComplete() {
  complete_ = true;
  contentLength_ = received_;
  lengthKnown_ = true;
  cancelTimer(readTimerArmed_, onReadTimeout);
  closeConnection();
  if (dataCallback_) setTimer(deferredTimerArmed_, 0, onDeferredData);
}

// The socket became readable during an asynchronous read.
void CQkHTTP::continueRead() {
  readBody();
  if (failed_ || complete_) return;  // failed, or the scheduled callback tells
  if (readWanted_ > 0) {
    waitReadable();
    return;
  }
  readInProgress_ = false;
  cancelTimer(readTimerArmed_, onReadTimeout);
  owesData_ = true;
}

int32_t CQkHTTP::onReadTimeout(void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->readTimerArmed_ = false;
  client->timedOut_ = true;
  client->readInProgress_ = false;
  // Bytes that come later must not land in a buffer the caller took back.
  if (client->handle_) qkapi::qvoSocketReadable(client->handle_, nullptr, nullptr);
  client->owesData_ = true;
  client->deliver();
  return 0;
}

int32_t CQkHTTP::onDeferredData(void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->deferredTimerArmed_ = false;
  client->readInProgress_ = false;
  client->cancelTimer(client->readTimerArmed_, onReadTimeout);
  client->owesData_ = true;
  client->deliver();
  return 0;
}
