// The board's requests as asynchronous values.
#include "board_client/client.h"

namespace vendra::board {

// Status 0 with a reason stands for a request that got no HTTP answer. The caller meets the
// failure through poll() and its reader, the same way as a failure on the network, so it needs no
// second error path.
std::shared_ptr<Exchange> unsent(std::string why) {
  auto exchange = std::make_shared<Exchange>();
  exchange->finish(Response{0, {}, std::move(why)});
  return exchange;
}

// Looks at the shape alone, not the calendar: ten characters, dashes at 4 and 7, digits elsewhere,
// so a month of 13 passes. The length is tested first, which keeps both indexes in range.
bool validPeriod(std::string_view period) {
  if (period == "all") return true;
  if (period.size() != 10 || period[4] != '-' || period[7] != '-') return false;
  for (std::size_t i = 0; i < period.size(); ++i) {
    if (i != 4 && i != 7 && (period[i] < '0' || period[i] > '9')) return false;
  }
  return true;
}

std::shared_ptr<Exchange> Client::start(Request request) {
  if (!transport_) return unsent("no board address");
  return transport_->start(std::move(request));
}

Pending<BoardSession> Client::openSession(bool daily) {
  if (key_.empty()) return {unsent("no player key"), readSession};
  return {start(sessionRequest(key_, daily)), readSession};
}

// Key and session id are checked before the request is built, so a bad one never reaches the
// transport.
Pending<Verdict> Client::submit(const BoardSession& session, std::string replay) {
  if (key_.empty()) return {unsent("no player key"), readVerdict};
  if (!plainId(session.id)) return {unsent("a bad session"), readVerdict};
  return {start(submitRequest(key_, session, std::move(replay))), readVerdict};
}

Pending<Verdict> Client::game(std::string_view gameId) {
  if (!plainId(gameId)) return {unsent("a bad game id"), readVerdict};
  return {start(gameRequest(gameId)), readVerdict};
}

Pending<std::string> Client::replay(std::string_view gameId) {
  if (!plainId(gameId)) return {unsent("a bad game id"), readReplay};
  return {start(replayRequest(gameId)), readReplay};
}

// Only the player's own surroundings need a key; the top of a board is asked for with or without
// one.
Pending<Board> Client::board(std::string_view period, int limit, bool aroundMe) {
  if (!validPeriod(period)) return {unsent("a bad period"), readBoard};
  if (aroundMe && key_.empty()) return {unsent("no player key"), readBoard};
  return {start(boardRequest(period, limit, key_, aroundMe)), readBoard};
}

Pending<Daily> Client::daily() {
  return {start(dailyRequest()), readDaily};
}

Pending<bool> Client::setName(std::string_view name) {
  if (key_.empty()) return {unsent("no player key"), readDone};
  return {start(nameRequest(key_, name)), readDone};
}

Pending<bool> Client::leave() {
  if (key_.empty()) return {unsent("no player key"), readLeft};
  return {start(leaveRequest(key_)), readLeft};
}

}  // namespace vendra::board
