// The board's requests as values, and the port that carries them: the
// game's thread only ever starts a request and later looks whether its
// answer has come. The transport (a worker thread with an HTTP client on
// the desktop, fetch() in the page, a fake in the tests) fills the answer
// in once, from whatever thread it runs on; nothing here ever waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace vendra::board {

// The longest answer read: a board's JSON is far smaller, and a replay
// file the game would keep is too (a transport cuts an answer off at this
// size and reports it as a failure).
inline constexpr std::size_t kMaxAnswerBytes = 64u * 1024 * 1024;

struct Request {
  enum class Method { get, post, put, del };
  Method method = Method::get;
  // From the board's address on, such as "/v1/board?period=all&limit=10".
  std::string path;
  // The body and its type; empty for none.
  std::string body;
  std::string contentType;
  // The player's key (`Authorization: Bearer KEY`) and a session's token
  // (`Vendra-Session-Token`); empty: not sent. Neither is ever written to
  // a log: describe() leaves them out.
  std::string bearer;
  std::string sessionToken;
  // The whole exchange, connecting included, ends after this long.
  int timeoutMilliseconds = 5000;
};

// "GET /v1/board?period=all", for messages and logs: no key, no token.
std::string describe(const Request& request);

struct Response {
  // The HTTP status; 0 when no answer came (then `failure` says why, in a
  // few words: "timed out", "connection refused", ...).
  int status = 0;
  std::string body;
  std::string failure;
};

// One request's answer, to come. The transport calls finish() once; the
// game's thread asks ready() as often as it likes and reads response()
// after ready() said yes.
class Exchange {
 public:
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  const Response& response() const { return response_; }
  // Once, by the one thread that carries the request.
  void finish(Response response) {
    response_ = std::move(response);
    ready_.store(true, std::memory_order_release);
  }

 private:
  std::atomic<bool> ready_{false};
  Response response_;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts `request` and returns at once. A transport that cannot start it
  // (stopped, too many waiting) finishes the exchange at once with a
  // failure; it never throws.
  virtual std::shared_ptr<Exchange> start(Request request) = 0;
};

}  // namespace vendra::board
