// The page's transport to the board: fetch() on the page's own origin (the
// server the page was loaded from, when it is a vendra-board), each request
// with its time limit (an AbortController), no redirect followed, no
// cookies sent, the answer capped. The browser runs it beside the game's
// loop; its answer comes back between ticks (vendraBoardAnswered).
#pragma once

#include <map>
#include <memory>

#include "board_client/transport.h"

namespace vendra::web {

class PageTransport : public board::Transport {
 public:
  ~PageTransport() override;
  std::shared_ptr<board::Exchange> start(board::Request request) override;
};

}  // namespace vendra::web
