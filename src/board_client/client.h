// The board's requests as asynchronous values: each call starts one
// request through the transport and returns a Pending, which the game's
// thread asks, once a frame or whenever it likes, whether the answer has
// come. Nothing here waits.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board_client/api.h"
#include "board_client/transport.h"

namespace vendra::board {

template <class T>
class Pending {
 public:
  using Reader = Outcome<T> (*)(const Response&);
  Pending() = default;
  Pending(std::shared_ptr<Exchange> exchange, Reader read)
      : exchange_(std::move(exchange)), read_(read) {}

  // Whether an answer is awaited.
  bool waiting() const { return exchange_ != nullptr; }
  // The outcome once the answer is in, after which nothing is awaited any
  // more; nothing while it is still to come (or nothing was asked).
  std::optional<Outcome<T>> poll() {
    if (!exchange_ || !exchange_->ready()) return std::nullopt;
    Outcome<T> outcome = read_(exchange_->response());
    exchange_.reset();
    return outcome;
  }
  // Forgets the request: a late answer is thrown away.
  void drop() { exchange_.reset(); }

 private:
  std::shared_ptr<Exchange> exchange_;
  Reader read_ = nullptr;
};

// A request that was never sent: the exchange finished at once with this failure.
std::shared_ptr<Exchange> unsent(std::string why);

class Client {
 public:
  // `transport` may be null: no board address, every request fails at once.
  // `key` is the player's key; it goes only into the requests' headers.
  Client(std::shared_ptr<Transport> transport, std::string key)
      : transport_(std::move(transport)), key_(std::move(key)) {}

  bool reachable() const { return transport_ != nullptr; }
  void setKey(std::string key) { key_ = std::move(key); }
  bool hasKey() const { return !key_.empty(); }

  Pending<BoardSession> openSession(bool daily);
  Pending<Verdict> submit(const BoardSession& session, std::string replay);
  Pending<Verdict> game(std::string_view gameId);
  Pending<std::string> replay(std::string_view gameId);
  // `period`: "all" or a day, "YYYY-MM-DD".
  Pending<Board> board(std::string_view period, int limit, bool aroundMe);
  Pending<Daily> daily();
  Pending<bool> setName(std::string_view name);
  Pending<bool> leave();

 private:
  std::shared_ptr<Exchange> start(Request request);

  std::shared_ptr<Transport> transport_;
  std::string key_;
};

// Whether `period` is "all" or a day as the board names one.
bool validPeriod(std::string_view period);

}  // namespace vendra::board
