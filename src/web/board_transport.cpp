// The page's transport to the board.
#include "web/board_transport.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

// What the page provides (page_board_library.js).
extern "C" {
void pageBoardFetch(int id, const char* method, const char* path, const char* contentType,
                    const char* bearer, const char* token, const char* body, int bodySize,
                    int timeoutMilliseconds, double maxAnswerBytes);
}

namespace vendra::web {

namespace {

// The requests under way, by the number the page answers with. The page
// runs everything on one thread: no lock.
std::map<int, std::shared_ptr<board::Exchange>>& underWay() {
  static std::map<int, std::shared_ptr<board::Exchange>> exchanges;
  return exchanges;
}

int nextId = 1;

const char* methodName(board::Request::Method method) {
  switch (method) {
    case board::Request::Method::get:
      return "GET";
    case board::Request::Method::post:
      return "POST";
    case board::Request::Method::put:
      return "PUT";
    case board::Request::Method::del:
      return "DELETE";
  }
  return "GET";
}

}  // namespace

PageTransport::~PageTransport() {
  // A late answer finds nothing; what waited ends now.
  for (auto& [id, exchange] : underWay())
    exchange->finish(board::Response{0, {}, "the game is closing"});
  underWay().clear();
}

std::shared_ptr<board::Exchange> PageTransport::start(board::Request request) {
  auto exchange = std::make_shared<board::Exchange>();
  if (underWay().size() >= 32) {
    exchange->finish(board::Response{0, {}, "too many requests at once"});
    return exchange;
  }
  const int id = nextId++;
  underWay()[id] = exchange;
  // Relative to the page, so that a page served under a folder of a
  // proxy's reaches the board there too.
  const char* path = request.path.c_str() + (request.path.starts_with('/') ? 1 : 0);
  pageBoardFetch(id, methodName(request.method), path, request.contentType.c_str(),
                 request.bearer.c_str(), request.sessionToken.c_str(), request.body.data(),
                 static_cast<int>(request.body.size()), request.timeoutMilliseconds,
                 static_cast<double>(board::kMaxAnswerBytes));
  return exchange;
}

}  // namespace vendra::web

// The page's answer to request `id`: its status and body, or status 0 and
// why no answer came. The page frees nothing: `body` and `failure` are the
// page's to free after the call.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraBoardAnswered(int id, int status, const char* body,
                                                         int size, const char* failure) {
  auto& exchanges = vendra::web::underWay();
  const auto it = exchanges.find(id);
  if (it == exchanges.end()) return;
  vendra::board::Response response;
  response.status = status;
  if (body && size > 0) response.body.assign(body, static_cast<std::size_t>(size));
  if (failure) response.failure = failure;
  it->second->finish(std::move(response));
  exchanges.erase(it);
}
