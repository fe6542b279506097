// `vendra --board-top`.
#include "board_client/board_top.h"

#include <chrono>
#include <thread>

#include "board_client/client.h"
#include "board_client/http_transport.h"
#include "board_client/panel.h"
#include "board_client/words.h"

namespace vendra::board {

// Both requests start before the first wait, so the two answers come side by side, and they are
// printed in fixed order whichever came first. The exchanges are filled by the transport while
// this thread polls.
int printBoardTop(const std::string& address, const std::string& key, std::int64_t nowMilliseconds,
                  std::FILE* out, std::FILE* err) {
  Client client(std::make_shared<HttpTransport>(address), key);
  const std::string today = utcDay(nowMilliseconds);
  struct Wanted {
    std::string heading;
    Pending<Board> pending;
    std::optional<Outcome<Board>> outcome;
  };
  Wanted wanted[] = {{"Today's board (" + today + ", UTC)", client.board(today, 10, false), {}},
                     {"All time", client.board("all", 10, false), {}}};
  // A program of its own, with nothing else to do: it may wait, a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    bool waiting = false;
    for (Wanted& w : wanted) {
      // An outcome is kept once it is in: poll() hands an answer over once and gives nothing
      // afterwards.
      if (!w.outcome) w.outcome = w.pending.poll();
      waiting = waiting || !w.outcome;
    }
    // The deadline is looked at after a full pass, so both boards are polled at least once.
    if (!waiting || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int status = 0;
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    const Wanted& w = wanted[i];
    if (i > 0) std::fputs("\n", out);
    if (w.outcome && w.outcome->ok()) {
      std::fputs(boardText(w.heading, *w.outcome->value).c_str(), out);
      continue;
    }
    const std::string why =
        w.outcome ? w.outcome->failure.message : "The board did not answer in time.";
    std::fprintf(err, "vendra: %s: %s\n", w.heading.c_str(), why.c_str());
    // One failed board makes the status 1, yet the loop goes on and the other is still printed.
    status = 1;
  }
  return status;
}

}  // namespace vendra::board
