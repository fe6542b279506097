// The desktop's transport: libcurl's multi interface on one worker thread
// of its own, so that the game's thread only hands a request over and
// later finds its answer. The worker opens libcurl (kCurlLibrary) as it
// starts, once for the process; without it every request fails at once,
// saying so, and nothing else changes. Every request has its own time limit (a second
// for a game's session); none follows a redirect; an answer over
// kMaxAnswerBytes is cut off and reported as a failure. The key and the
// token travel in headers and are never logged (libcurl's verbose mode is
// never turned on).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "board_client/transport.h"

namespace vendra::board {

// A board's address as the settings or `--board URL` give it:
// "http://HOST[:PORT][/PATH]" or "https://...", without a query, a
// fragment, user information or spaces; a trailing '/' is left out.
// Nothing (and the reason in `problem`) for any other.
std::optional<std::string> checkedAddress(std::string_view url, std::string* problem);

// The most requests waiting or under way at once; more are failed at once.
inline constexpr std::size_t kMaxRequests = 32;

// The library the transport opens: the one the Debian package recommends.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";

class HttpTransport : public Transport {
 public:
  // `address` as checkedAddress() gives it; `library` is libcurl's file
  // name, another only in tests (one missing, one without libcurl's calls).
  explicit HttpTransport(std::string address, std::string library = kCurlLibrary);
  // Ends what is under way (its exchanges finish as failures) and the thread.
  ~HttpTransport() override;
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  std::shared_ptr<Exchange> start(Request request) override;

  struct Curl;  // the libcurl functions it calls

 private:
  struct Job;
  void run();

  const std::string address_;
  const std::string library_;
  std::mutex mutex_;
  // Set by the worker once libcurl is open, and then left alone.
  const Curl* curl_ = nullptr;
  void* multi_ = nullptr;  // CURLM*
  std::string unusable_;   // when libcurl could not be opened: why
  std::deque<std::unique_ptr<Job>> queue_;
  std::size_t active_ = 0;  // queued or under way
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace vendra::board
