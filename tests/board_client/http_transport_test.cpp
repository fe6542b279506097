// The desktop's transport against a small board of the test's own on a
// loopback port: what goes over the wire, and a board that fails, hangs,
// answers too much or is not there.
#include "board_client/http_transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "board_client/board_top.h"
#include "board_client/client.h"
#include "board_client/link.h"
#include "board_client/player_key.h"

namespace vendra::board {
namespace {

// One connection at a time on 127.0.0.1: reads a request (its head and a
// body of Content-Length bytes), keeps it, and answers what `answer` says
// (an empty answer: none, the connection held open until the test ends).
class LoopbackBoard {
 public:
  // The socket is bound and listening before the thread starts, so a client may connect as soon as
  // the constructor returns. `answer` runs on the serving thread, so whatever it captures by
  // reference must outlive this object.
  explicit LoopbackBoard(std::function<std::string(const std::string& request)> answer)
      : answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one it
    // picked; a fixed number could already be taken on the machine.
    address.sin_port = 0;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener_, 64), 0);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The thread is joined before any descriptor is closed, because serve() uses them until it ends.
  // An idle thread looks at stop_ again after at most 20 ms.
  ~LoopbackBoard() {
    stop_ = true;
    thread_.join();
    for (const int c : held_) close(c);
    close(listener_);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Gives a copy made under the lock, since the serving thread may be adding to the list
  // meanwhile.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Waits at most 20 ms, so that serve() comes back to look at stop_. A poll that fails (-1)
  // counts as nothing to read; a closed connection counts as readable, and recv then returns 0.
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 20) > 0;
  }
  void serve() {
    while (!stop_) {
      if (!readable(listener_)) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      // The size of the whole request, head and body; npos until the end of the head has come.
      std::size_t wanted = std::string::npos;
      // Five seconds bound one request, so a client that stops halfway does not hold up the next
      // connection for good.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        if (!readable(connection)) continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        // The client closed or the read failed: what has come so far, perhaps nothing, is still
        // recorded and answered below.
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (headEnd == std::string::npos) continue;
        // Worked out once, when the blank line has come. The header counts only inside the head,
        // so the same words in a body change nothing, and without it the body is taken as empty.
        // With the blank line found at 120 and "Content-Length: 21", the 16 characters of the
        // header's name are skipped and wanted is 120 + 4 + 21 = 145.
        if (wanted == std::string::npos) {
          std::size_t bodyLength = 0;
          const std::size_t at = request.find("Content-Length: ");
          if (at != std::string::npos && at < headEnd)
            bodyLength = std::stoul(request.substr(at + 16));
          wanted = headEnd + 4 + bodyLength;
        }
        if (request.size() >= wanted) break;
      }
      {
        // Recorded before the answer goes out, so a test that has its answer finds its request in
        // requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const std::string answer = answer_(request);
      // The connection is left open and the loop goes on to accept others, so one board can keep
      // many requests waiting at the same time.
      if (answer.empty()) {
        held_.push_back(connection);
        continue;
      }
      std::size_t sent = 0;
      // send may take just a part, so the rest goes from where it stopped. MSG_NOSIGNAL turns a
      // client that has already gone into a failed send; without it SIGPIPE would end the test
      // program.
      while (sent < answer.size()) {
        const ssize_t n =
            send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      close(connection);
    }
  }

  std::function<std::string(const std::string&)> answer_;
  int listener_ = -1;
  int port_ = 0;
  // Set by the thread that destroys the board and read by the serving one, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards requests_, which both threads touch while the board serves. held_ needs no lock: the
  // destructor reads it after the join.
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};

// Content-Length is counted from `body`, so the two agree; a case that needs them to disagree
// writes its answer out by hand. `extra` holds whole header lines with their own "\r\n", because
// the blank line follows it directly.
std::string http(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// Waits for the answer, a bounded while: a transport that never finishes
// an exchange fails here instead of hanging the test.
Response awaited(const std::shared_ptr<Exchange>& exchange) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!exchange->ready() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // EXPECT and not ASSERT: gtest's fatal checks return without a value, which a function returning
  // a Response cannot do.
  EXPECT_TRUE(exchange->ready());
  return exchange->response();
}

TEST(HttpTransport, SendsTheRequestAsTheBoardExpectsIt) {
  // The board answers 201 whatever it is asked, so the method, path and headers are checked on the
  // request it recorded and not through the answer.
  LoopbackBoard board([](const std::string&) { return http(201, R"({"ok": true})"); });
  HttpTransport transport(board.address());
  Request request;
  request.method = Request::Method::post;
  request.path = "/v1/sessions/s1/games";
  request.body = "replay file\nline two\n";
  request.contentType = "text/plain; charset=utf-8";
  request.bearer = std::string(64, 'k');
  request.sessionToken = "token-0123456789abcdef";
  const Response response = awaited(transport.start(request));
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, R"({"ok": true})");
  const auto requests = board.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& sent = requests[0];
  // rfind from position 0 can match at the very start alone, so 0 means that the request begins
  // with this line.
  EXPECT_EQ(sent.rfind("POST /v1/sessions/s1/games HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("Authorization: Bearer " + std::string(64, 'k') + "\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Vendra-Session-Token: token-0123456789abcdef\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
  // The body is compared at the end of the request, newlines included, so it has to arrive
  // unchanged and last.
  EXPECT_EQ(sent.substr(sent.size() - request.body.size()), request.body);

  // These go over the same transport one after the other. Each is awaited before the next starts,
  // so requests().back() is the one just answered.
  for (const auto& [method, word] : {std::pair{Request::Method::put, "PUT "},
                                     {Request::Method::del, "DELETE "},
                                     {Request::Method::get, "GET "}}) {
    Request r;
    r.method = method;
    r.path = "/v1/players/me";
    EXPECT_EQ(awaited(transport.start(r)).status, 201);
    EXPECT_EQ(board.requests().back().rfind(word, 0), 0u);
  }
}

TEST(HttpTransport, ABoardThatFailsHangsOrAnswersTooMuchEndsInAnAnswer) {
  struct Case {
    const char* what;
    std::string answer;  // empty: none
    int status;          // 0: a failure
  };
  // Status 0 means that no usable answer came, and the failure says why. A status the board did
  // send is handed on as it is, error or not: 500 stays 500, and 302 stays 302.
  const Case cases[] = {
      {"server error", http(500, "<html>no</html>"), 500},
      {"junk", "\x01\x02 this is not http\r\n\r\n", 0},
      {"a redirect, not followed", http(302, "", "Location: http://127.0.0.2/\r\n"), 302},
      {"hangs", "", 0},
      {"says it is too long", "HTTP/1.1 200 X\r\nContent-Length: 999999999999\r\n\r\n{}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackBoard board([&](const std::string&) { return c.answer; });
    HttpTransport transport(board.address());
    Request request;
    request.path = "/v1/daily";
    // The hanging case ends by this timeout after 0.3 s, well inside the 20 s that awaited()
    // allows.
    request.timeoutMilliseconds = 300;
    const Response response = awaited(transport.start(request));
    EXPECT_EQ(response.status, c.status);
    if (c.status == 0) {
      EXPECT_FALSE(response.failure.empty());
    }
  }
}

TEST(HttpTransport, NoBoardThereAndTooManyRequestsFailAtOnceAndClosingEndsTheRest) {
  int port = 0;
  {
    // A port just freed: nobody listens there.
    LoopbackBoard gone([](const std::string&) { return std::string(); });
    port = std::stoi(gone.address().substr(17));
  }
  HttpTransport nobody("http://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(awaited(nobody.start(Request{})).status, 0);

  LoopbackBoard hanging([](const std::string&) { return std::string(); });
  std::vector<std::shared_ptr<Exchange>> exchanges;
  {
    // The inner block ends the transport while the exchanges live on in the vector and the board
    // still holds its connections open. So it is the transport's end, and not the board's, that
    // has to finish them.
    HttpTransport transport(hanging.address());
    Request request;
    // A minute is far longer than this test takes, so a timeout cannot be what finishes these
    // exchanges.
    request.timeoutMilliseconds = 60000;
    for (std::size_t i = 0; i < kMaxRequests + 3; ++i)
      exchanges.push_back(transport.start(request));
    for (std::size_t i = 0; i < kMaxRequests; ++i) EXPECT_FALSE(exchanges[i]->ready());
    // Looked at without awaited(): a request over the limit has to be refused by the time start()
    // returns. The first kMaxRequests fill the limit and stay there, since the board gives no
    // answer.
    for (std::size_t i = kMaxRequests; i < exchanges.size(); ++i) {
      ASSERT_TRUE(exchanges[i]->ready());
      EXPECT_EQ(exchanges[i]->response().failure, "too many requests at once");
    }
  }
  // The transport is gone: what it carried finished, none left waiting.
  for (const auto& exchange : exchanges) EXPECT_TRUE(exchange->ready());
}

// A board that hangs, fails or answers junk never holds the game's thread:
// every call of the Link returns at once (the longest is far below a tick's
// 15 ms; 100 ms is the bound that no wait of the board's could meet), the
// session is played offline after its second, and one message is given.
TEST(HttpTransport, ABoardThatHangsFailsOrAnswersJunkNeverHoldsTheGame) {
  // In order: no answer at all, an error status, and a well-formed 201 of the right length whose
  // body is not JSON. The last gets through the transport as a good answer and has to be turned
  // down by the code that reads it.
  const std::string kinds[] = {"", http(500, "oops"),
                               "HTTP/1.1 201 X\r\nContent-Length: 5\r\n\r\n{{{{{"};
  for (const std::string& answer : kinds) {
    LoopbackBoard board([&](const std::string&) { return answer; });
    Link link(Client(std::make_shared<HttpTransport>(board.address()), makePlayerKey()), {}, {});
    link.setSending(true);
    // The times handed to the Link are counted from here, so real time runs for it and its wait
    // can run out.
    const auto start = std::chrono::steady_clock::now();
    const auto ms = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start)
          .count();
    };
    // The longest single call is kept, because an average would hide one call that blocked. The
    // sleep between rounds is not timed.
    std::int64_t longest = 0;
    const auto timed = [&](const auto& call) {
      const auto before = std::chrono::steady_clock::now();
      call();
      longest =
          std::max<std::int64_t>(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - before)
                                              .count());
    };
    timed([&] { link.beginSession(false, ms()); });
    Link::Start started = Link::Start::asking;
    while (started == Link::Start::asking && ms() < 5000) {
      timed([&] { started = link.sessionStart(ms()); });
      timed([&] { link.update(ms()); });
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    EXPECT_EQ(started, Link::Start::offline);
    // Half a second of slack over the Link's wait of one second. The loop's own limit of 5 s is
    // there so that a Link that keeps asking fails the test and does not hang it.
    EXPECT_LE(ms(), 1500);
    EXPECT_TRUE(link.takeMessage());
    EXPECT_FALSE(link.takeMessage());
    EXPECT_LT(longest, 100);
  }
}

// Without libcurl (no such library, or one without libcurl's calls) every
// request fails at once with the one reason, those asked before the worker
// found out and those after; the Link plays offline and says it once; a
// transport on the real library still works beside it.
TEST(HttpTransport, WithoutLibcurlTheBoardIsUnreachableSayingWhy) {
  struct Case {
    const char* library;
    const char* failure;
  };
  // The first library cannot be found; the second is the maths library, which loads but has none
  // of libcurl's calls. Each reaches a different failure.
  const Case cases[] = {
      {"libvendra-none.so", "no libvendra-none.so: install libcurl4"},
      {"libm.so.6", "libm.so.6 lacks curl_global_init"},
  };
  LoopbackBoard board([](const std::string&) { return http(200, R"({"ok": true})"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    HttpTransport transport(board.address(), c.library);
    std::vector<std::shared_ptr<Exchange>> exchanges;
    for (int i = 0; i < 3; ++i) exchanges.push_back(transport.start(Request{}));
    // When the last of the three has finished, the worker has tried the library, so the next
    // start() must come back with its exchange already failed.
    awaited(exchanges.back());
    exchanges.push_back(transport.start(Request{}));
    EXPECT_TRUE(exchanges.back()->ready());  // failed at once
    for (const auto& exchange : exchanges) {
      const Response response = awaited(exchange);
      EXPECT_EQ(response.status, 0);
      EXPECT_EQ(response.failure, c.failure);
    }

    Link link(Client(std::make_shared<HttpTransport>(board.address(), c.library), makePlayerKey()),
              {}, {});
    link.setSending(true);
    link.beginSession(false, 0);
    Link::Start started = Link::Start::asking;
    // The worker gets up to 200 x 5 ms = 1 s of real time while the Link is told that none has
    // passed, so going offline can come from the failed request alone.
    for (int i = 0; i < 200 && started == Link::Start::asking; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      started = link.sessionStart(0);  // the clock held: no second's wait runs out
    }
    EXPECT_EQ(started, Link::Start::offline);
    const std::optional<std::string> said = link.takeMessage();
    ASSERT_TRUE(said);
    EXPECT_NE(said->find(c.failure), std::string::npos) << *said;
    link.update(10);
    EXPECT_FALSE(link.takeMessage());
  }
  // The address was good, yet nothing arrived: these requests fail before any connection. This has
  // to stand before the working transport below, whose request does arrive.
  EXPECT_TRUE(board.requests().empty());
  HttpTransport working(board.address());
  EXPECT_EQ(awaited(working.start(Request{})).status, 200);
}

TEST(HttpTransport, AddressesAreChecked) {
  std::string problem;
  // The closing slash is dropped, so a path such as /v1/daily can follow without doubling it; a
  // path within the address, as in the next check, is kept.
  EXPECT_EQ(*checkedAddress("http://127.0.0.1:8470/", &problem), "http://127.0.0.1:8470");
  EXPECT_EQ(*checkedAddress("https://board.example/vendra", &problem),
            "https://board.example/vendra");
  for (const char* bad :
       {"", "127.0.0.1:8470", "ftp://x", "http://", "http://:80", "http://a b", "http://user@host",
        "http://host/?q", "http://host/#f", "file:///etc/passwd"}) {
    // Emptied for each address, or the words left from the one before would pass for this one's.
    problem.clear();
    EXPECT_FALSE(checkedAddress(bad, &problem)) << bad;
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST(BoardTop, PrintsBothBoardsOrSaysWhyNot) {
  // One board answers and the other is refused, so the run is half a success: the board that came
  // is printed, the other is explained on err, and the result is still 1.
  LoopbackBoard board([](const std::string& request) {
    if (request.find("period=all") != std::string::npos) {
      return http(
          200,
          R"({"period": "all", "entries": [{"rank": 1, "name": "Ann", "score": 1250, "level": 3,
                          "ticks": 10740, "date": "2027-01-03T06:49:00Z", "game": "g1"}]})");
    }
    return http(503, R"({"error": "busy, retry"})");
  });
  char* text = nullptr;
  std::size_t size = 0;
  // open_memstream sets text and size when the stream is flushed or closed, so they are read after
  // fclose. The buffer then belongs to the test, which frees it.
  std::FILE* out = open_memstream(&text, &size);
  std::FILE* err = std::tmpfile();
  // The time is in milliseconds since 1970 and falls on 2027-01-03 at 06:49 UTC, the day named in
  // the error line below.
  EXPECT_EQ(printBoardTop(board.address(), "", 1'798'958'940'000, out, err), 1);
  std::fclose(out);
  const std::string printed(text, size);
  std::free(text);
  EXPECT_NE(printed.find("All time\n   1. Ann"), std::string::npos) << printed;
  // The stream was just written to; it has to be repositioned before it can be read.
  std::rewind(err);
  char line[256] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, err));
  EXPECT_STREQ(
      line,
      "vendra: Today's board (2027-01-03, UTC): The board could not take it now: busy, retry.\n");
  std::fclose(err);
}

}  // namespace
}  // namespace vendra::board
