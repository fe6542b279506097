// A transport for the tests: it keeps every request started, and the test
// answers each (or never does) when it likes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board_client/transport.h"

namespace vendra::testing {

class FakeTransport : public board::Transport {
 public:
  struct Started {
    board::Request request;
    std::shared_ptr<board::Exchange> exchange;
  };
  std::shared_ptr<board::Exchange> start(board::Request request) override {
    auto exchange = std::make_shared<board::Exchange>();
    started.push_back({std::move(request), exchange});
    return exchange;
  }
  // Answers the request started `index`-th (from 0).
  void answer(std::size_t index, int status, std::string body) {
    started.at(index).exchange->finish(board::Response{status, std::move(body), {}});
  }
  void fail(std::size_t index, std::string why) {
    started.at(index).exchange->finish(board::Response{0, {}, std::move(why)});
  }
  const board::Request& last() const { return started.back().request; }
  std::vector<Started> started;
};

}  // namespace vendra::testing
