// A scripted HTTP server on 127.0.0.1 for tests of the module's HTTP
// users through the real host: it captures each request and answers with
// bytes, pauses, waits for the test, a close and a reset.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/devices/net/test/socket_test_support.h"

namespace scripted_server {

using socket_test::bindLoopback;
using socket_test::localPort;

// One step of a server's answer.
struct Step {
  enum Kind { kSend, kPause, kWait, kClose, kReset } kind;
  std::string bytes;
  int ms = 0;
  const std::atomic<bool>* open = nullptr;  // kWait's
};
using Script = std::vector<Step>;
inline Step send(std::string bytes) { return {Step::kSend, std::move(bytes)}; }
inline Step pause(int ms) { return {Step::kPause, "", ms}; }
// Holds the rest of the script until the test sets `open`: a pause that
// ends on an event of the test instead of after a time a loaded machine
// may stretch.
inline Step waitFor(const std::atomic<bool>& open) { return {Step::kWait, "", 0, &open}; }
inline Step closeNow() { return {Step::kClose, ""}; }
// Ends the connection with a reset instead of an orderly close.
inline Step resetNow() { return {Step::kReset, ""}; }

inline std::string response(const std::string& headers, const std::string& body = "",
                            const std::string& status = "200 OK") {
  return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

// Scripts for the connections one after another: the first connection
// hears the first, and so on; the last is for every later one.
struct EachConnection {
  std::vector<Script> scripts;
};

// A server on 127.0.0.1: every connection it accepts has its request read
// (up to the blank line) and captured, then hears the script on a thread
// of its own. A script that does not close holds the connection open
// until the server goes.
class ScriptedServer {
 public:
  // `readDelayMs`: how long each connection waits before it reads.
  explicit ScriptedServer(Script script, int readDelayMs = 0)
      : ScriptedServer(EachConnection{{std::move(script)}}, readDelayMs) {}
  explicit ScriptedServer(EachConnection scripts, int readDelayMs = 0)
      : scripts_(std::move(scripts.scripts)), readDelayMs_(readDelayMs) {
    listener_ = bindLoopback(SOCK_STREAM);
    EXPECT_GE(listener_, 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    port_ = localPort(listener_);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~ScriptedServer() {
    stop_.store(true);
    acceptor_.join();
    for (std::thread& thread : connections_) thread.join();
    close(listener_);
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  uint16_t port() const { return port_; }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
  }

 private:
  void acceptLoop() {
    while (!stop_.load()) {
      pollfd wait{listener_, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const Script& script = scripts_[std::min(connections_.size(), scripts_.size() - 1)];
      connections_.emplace_back([this, client, &script] { serve(client, script); });
    }
  }

  void serve(int client, const Script& script) {
    std::this_thread::sleep_for(std::chrono::milliseconds(readDelayMs_));
    std::string request;
    char buffer[65536];
    // Only the newest bytes are searched: a long request stays cheap.
    for (size_t from = 0; !stop_.load() && request.find("\r\n\r\n", from) == std::string::npos;) {
      from = request.size() < 3 ? 0 : request.size() - 3;
      pollfd wait{client, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0) continue;
      const ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, size_t(got));
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      requests_.push_back(request);
    }
    for (const Step& step : script) {
      if (step.kind == Step::kSend) {
        if (::send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) < 0) break;
      } else if (step.kind == Step::kPause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
      } else if (step.kind == Step::kWait) {
        while (!step.open->load() && !stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        if (step.kind == Step::kReset) {
          const linger hard{1, 0};
          setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        close(client);
        return;
      }
    }
    while (!stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(client);
  }

  std::vector<Script> scripts_;
  int readDelayMs_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, then joined
  std::mutex lock_;
  std::vector<std::string> requests_;
};

}  // namespace scripted_server
