// An asynchronous HTTP/1.1 client for plain "http://" URLs. Everything runs
// on the engine thread inside the host's yield: the name lookup (one at a
// time for all clients), the connect, the request and the response arrive
// through host callbacks and one-shot timers. The caller starts a GET,
// hears when the headers have arrived (or the request failed), then pulls
// the body in pieces, each with its own time-out.
//
// A server that stalls cannot hold a request for ever: the headers must be
// complete within the setting `httpheadertimeout` of the section
// "connection" (ms from the start of the request, 30 s by default, 0 for
// no limit), or the request fails; each read of the body has the caller's
// time-out.
//
// A caller may destroy the client inside any of its callbacks; the client
// then touches nothing of itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/http/uri.h"

class QkHttpLookupQueue;

class CQkHTTP {
 public:
  // Called when the response headers have arrived, or when the request
  // failed (then Failed() says so; it may come after the headers did).
  using HeadersCallback = void (*)(CQkHTTP* client, void* userData);
  // Called when a read has its bytes, timed out, or the request failed.
  using DataCallback = void (*)(int32_t bytesRead, void* userData);

  CQkHTTP();
  virtual ~CQkHTTP();
  // Clients live on the module's heap; new answers null without memory.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block);

  // Starts a GET. 0 when started (or when it failed at once, after the
  // callbacks ran), 1 when refused without a callback: a request still in
  // progress, a scheme other than "http://", or no host.
  int Get(const char* url, HeadersCallback callback, void* userData);
  // The body's length once the headers are complete (0 when they give none).
  int32_t ContentLength() const;
  int32_t ContentReceived() const { return received_; }
  // The length when known, else the bytes received plus, for a chunked
  // body, the bytes still due in the current chunk.
  int32_t ContentExpected() const;
  // No read in progress and the whole body is in.
  bool IsFinished() const;
  // Reads up to `length` body bytes into `buffer`. Without a callback it
  // reads what is there now and the caller looks at the counters. With
  // one, the callback hears the count once the bytes are in, the time-out
  // (ms, 0 for none) has passed (TimedOut() then says so) or the request
  // failed. The buffer must stay valid until then.
  void ReadDataAsync(void* buffer, int32_t length, int32_t timeoutMs, DataCallback callback, void* userData);
  // Stops everything: timers, the lookup, the connection.
  void Cancel();

  bool Failed() const { return failed_; }
  // The status line's number once the headers are in, else 0. Every status
  // is delivered alike: the caller decides what it means.
  int32_t StatusCode() const { return statusCode_; }
  // Whether the body comes in chunks (its length is known only at the end).
  bool Chunked() const { return chunked_; }
  // The value of the response header `name` (any letter case), blanks
  // trimmed, valid until the next request or the client's end; false when
  // the headers are not in or have no such line.
  bool Header(const char* name, const char** value, int32_t* length) const;

  CQkHTTP(const CQkHTTP&) = delete;
  CQkHTTP& operator=(const CQkHTTP&) = delete;

 private:
  friend struct CQkHTTPTestAccess;
  friend class QkHttpLookupQueue;
  enum class Pull { kBytes, kWouldBlock, kEnd, kError };
  struct CallScope;

  // Host callbacks and timers; each ends by delivering what is pending.
  static int32_t onConnected(qvoSocket socket, void* systemData, void* userData);
  static int32_t onWritable(qvoSocket socket, void* systemData, void* userData);
  static int32_t onReadable(qvoSocket socket, void* systemData, void* userData);
  static int32_t onConnectTimeout(void* systemData, void* userData);
  static int32_t onHeaderTimeout(void* systemData, void* userData);
  static int32_t onReadTimeout(void* systemData, void* userData);
  static int32_t onDeferredData(void* systemData, void* userData);

  // Request (http.cpp).
  void resetForRequest();
  void lookedUp(bool found);  // the connect step
  void connectTo(uint16_t port);
  bool useSystemProxy();
  bool buildRequest();
  void sendRest();
  void fail();
  void closeConnection();
  void setTimer(bool& armed, uint32_t ms, qvoCallback function);
  void cancelTimer(bool& armed, qvoCallback function);
  void failOnTimer(bool& armed);
  void deliver();

  // Response (http_response.cpp).
  Pull recvInto(char* buffer, int32_t length, int32_t* got);
  Pull pullBody(char* buffer, int32_t length, int32_t* got);
  void waitReadable();
  void readHeaders();
  void parseHeaders();
  bool parseChunkLine();
  void readBody();
  void endOfPull(Pull pull);
  void bodyComplete();
  void continueRead();

  CQkURI uri_;
  int socket_ = -1;         // the run-time layer's descriptor
  qvoSocket handle_ = 0;    // the host's socket under it
  qvoInetAddress address_;  // filled by the lookup

  // Proxy.
  bool proxyNotAllowed_ = false;
  bool proxyInUse_ = false;
  bool systemProxyToAsk_ = false;
  uint16_t proxyPort_ = 0;
  char proxyHost_[129] = {};  // at most 128 characters

  // Request text.
  char* request_ = nullptr;
  int32_t requestLength_ = 0;
  int32_t requestSent_ = 0;

  // Response headers: the buffer, where they end (-1 until they have) and
  // where the body bytes left in it start.
  char* headers_ = nullptr;
  int32_t headersLength_ = 0;
  int32_t headersCapacity_ = 0;
  int32_t headerEnd_ = -1;
  int32_t bodyPos_ = 0;
  int32_t statusCode_ = 0;

  int32_t contentLength_ = 0;
  bool lengthKnown_ = false;
  bool complete_ = false;  // the whole body is in and the connection closed
  int32_t received_ = 0;

  // Chunked body: the bytes left in the chunk with its line end, and the
  // chunk-line buffer with its read position.
  bool chunked_ = false;
  int32_t chunkLeft_ = 0;
  char* chunkLine_ = nullptr;
  int32_t chunkLength_ = 0;
  int32_t chunkPos_ = 0;
  bool chunkLinePending_ = false;
  bool lastChunk_ = false;

  // Callbacks and the read in progress.
  HeadersCallback headersCallback_ = nullptr;
  void* headersUserData_ = nullptr;
  DataCallback dataCallback_ = nullptr;
  void* dataUserData_ = nullptr;
  char* readAt_ = nullptr;
  int32_t readWanted_ = 0;
  int32_t readCount_ = 0;

  bool requestInProgress_ = false;
  bool readInProgress_ = false;
  bool failed_ = false;
  bool timedOut_ = false;
  bool connectTimerArmed_ = false;
  bool headerTimerArmed_ = false;
  bool readTimerArmed_ = false;
  bool deferredTimerArmed_ = false;

  // Callbacks owed to the caller, delivered when the host's call ends.
  bool owesData_ = false;
  bool owesHeaders_ = false;
  CallScope* scopes_ = nullptr;  // the calls into the caller under way
};
