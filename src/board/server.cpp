// vendra-board's HTTP server (see server.h).
#include "board/server.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "board/crypto.h"
#include "keep/check.h"

namespace vendra::board {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

// ---- limits ------------------------------------------------------------------

// Token buckets by address or player, refilled over a minute.
class RateLimiter {
 public:
  // Takes one token from who's bucket, or answers false when less than one is left. A new bucket
  // starts full, so perMinute requests may come at once. At 120 a minute two tokens return each
  // second, at 30 one every two seconds, and at 0 nothing passes.
  bool allow(const std::string& who, int perMinute) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 100'000) buckets_.clear();  // bounded memory under a flood
    auto [it, fresh] = buckets_.try_emplace(who, Bucket{static_cast<double>(perMinute), now});
    Bucket& b = it->second;
    if (!fresh) {
      const double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
      // The refill is worked out on use, so no timer is needed, and the cap stops a long pause
      // from saving up more than a minute's worth. With perMinute 30, 4 tokens left and 6 seconds
      // gone: 4 + 0.1 * 30 = 7.
      b.tokens = std::min<double>(perMinute, b.tokens + minutes * perMinute);
      b.at = now;
    }
    // A refusal costs nothing and the fraction stays, so a client that keeps asking still gets its
    // share.
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
  }

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  // Held through the whole of allow, because the handler threads share the buckets.
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

// ---- the checkers ------------------------------------------------------------

class Checkers {
 public:
  using Done = std::function<void(Answer)>;
  // The loader is copied into each thread. The threads start in the constructor's body, when every
  // member they use is built.
  Checkers(Board& board, const PictureLoader& pictures, int threads, std::size_t capacity,
           int pollMs)
      : board_(board), capacity_(capacity), pollMs_(pollMs) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, pictures] { work(pictures); });
  }
  // Waits for the checks now running. Jobs still queued are dropped without a call to done; their
  // claims run out and the games are taken again.
  ~Checkers() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so that a worker cannot read the old value and then sleep through the
      // notify.
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  // A place in the queue, for a check about to be handed over.
  bool reserve() {
    std::lock_guard lock(mutex_);
    // taken_ counts places reserved, jobs waiting and checks running, not just the queue. At a
    // capacity of 64, 60 waiting and 4 running refuse the next.
    if (taken_ >= capacity_) return false;
    ++taken_;
    return true;
  }
  // For a reserved place whose check will not be queued. A queued job's place is given back by
  // work.
  void unreserve() {
    std::lock_guard lock(mutex_);
    --taken_;
  }
  // The caller must hold a place from reserve: nothing is counted here, yet work lowers the count
  // after the job.
  void enqueue(std::int64_t game, std::string text, Done done) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(Job{game, std::move(text), std::move(done)});
    }
    wake_.notify_one();
  }

 private:
  struct Job {
    std::int64_t game;
    std::string text;
    Done done;
  };
  // A checker thread's loop. The mutex is held while it looks at the queue and the counts, and
  // released around each check, so that checks run side by side.
  void work(PictureLoader source) {
    // One cache a thread for the thread's whole life, so later checks can use what earlier ones
    // loaded, with no sharing between threads.
    keep::PictureCache cache(std::move(source));
    const PictureLoader pictures = cache.loader();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (queue_.empty()) {
        // Ends at a notify, after pollMs_, or for no reason at all, so the state is looked at
        // afresh below.
        wake_.wait_for(lock, std::chrono::milliseconds(pollMs_));
        if (stopping_) break;
        // A queued job goes before a left one, and the search itself needs a free place.
        if (!queue_.empty() || taken_ >= capacity_) continue;
        // Idle: a check that another process (or this one, before a
        // restart) claimed and never finished.
        ++taken_;
        lock.unlock();
        try {
          if (auto orphan = board_.claimOrphan()) {
            board_.check(orphan->first, orphan->second, pictures);
            std::fprintf(stderr, "vendra-board: checked game %lld, left by a stopped check\n",
                         static_cast<long long>(orphan->first));
          }
        } catch (const std::exception& e) {
          std::fprintf(stderr, "vendra-board: a left check failed: %s\n", e.what());
        }
        lock.lock();
        --taken_;
        continue;
      }
      Job job = std::move(queue_.front());
      queue_.pop_front();
      // Released for the check and for done, so that others can queue and take jobs meanwhile.
      lock.unlock();
      Answer answer;
      try {
        answer = board_.check(job.game, job.text, pictures);
      } catch (const std::exception& e) {
        // The claim stays: the check is taken again when it runs out.
        std::fprintf(stderr, "vendra-board: checking game %lld: %s\n",
                     static_cast<long long>(job.game), e.what());
        // The client still gets the game's number, with which it can ask for the result later.
        answer = refuse(503, "the board cannot settle games now; ask for the game again later");
        answer.body["game"] = job.game;
      }
      job.done(std::move(answer));
      lock.lock();
      --taken_;
    }
  }

  Board& board_;
  std::size_t capacity_;
  int pollMs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// ---- requests ---------------------------------------------------------------

struct Request {
  // path is the target up to the '?', still percent-encoded; the names and values in query are
  // decoded.
  std::string method, path;
  std::unordered_map<std::string, std::string> query;
  // An empty string means that the header was not sent. address is the peer's, or the forwarded
  // one behind the configured proxy.
  std::string key, token, contentType, body, address;
  // Tells a header of the wrong form from none at all, so that route answers 401 and does not take
  // the caller for one without a key.
  bool badAuthorization = false;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting this bit turns 'A' to 'F' into 'a' to 'f', so one range test does for both; any other
  // character gives -1.
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes '+' to a space and %41 to 'A'. A cut-off or non-hex escape, such as "%4" or "%zz", makes
// the whole text nullopt.
std::optional<std::string> urlDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must be there: with i at 0, "%41" has size 3 and passes, "%4" has size 2 and
      // fails.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::optional<std::int64_t> idOf(std::string_view s) {
  // Eighteen digits stay below the 64-bit limit of about 9.2 * 10^18, so the sum below cannot
  // overflow. Signs and spaces are refused by the digit test.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Splits after the leading slash: "/v1/games/42" gives v1, games and 42. Empty parts are kept, so
// "/a/" gives "a" and "". The views point into path, which must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t at = 1;
  while (at <= path.size()) {
    // min turns "no further slash" into the end of the path, so the last part needs no case of its
    // own.
    const std::size_t next = std::min(path.find('/', at), path.size());
    out.push_back(path.substr(at, next - at));
    at = next + 1;
  }
  return out;
}

const char* contentTypeOf(const std::filesystem::path& file) {
  static const std::unordered_map<std::string, const char*> types{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".bmp", "image/bmp"},
      {".wav", "audio/wav"},
      {".txt", "text/plain; charset=utf-8"},
      {".replay", "text/plain; charset=utf-8"}};
  // The extension must match exactly: ".PNG" is not found and goes out as plain bytes. The result
  // is never empty, which matters because write takes an empty content type for a JSON answer.
  const auto found = types.find(file.extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

// Answers with a file below root, read whole into memory. Whatever cannot be served, be it a
// folder, a missing file or a failed read, gets the same 404.
Answer staticFile(const std::filesystem::path& root, std::string_view path) {
  // Decoding comes before the checks, so that "%2e%2e" is seen as "..".
  const auto decoded = urlDecode(path);
  if (!decoded || decoded->find('\0') != std::string::npos ||
      decoded->find('\\') != std::string::npos)
    return refuse(400, "malformed path");
  std::string rel = decoded->substr(1);
  // "/" gives index.html, and "/help/" gives help/index.html.
  if (rel.empty() || rel.back() == '/') rel += "index.html";
  const std::string whole = "/" + rel;
  // Dot parts could lead out of root. Empty parts count too: for "//x" rel is "/x", and joining an
  // absolute path to root would replace root.
  for (std::string_view part : segments(whole))
    if (part == ".." || part == "." || part.empty()) return refuse(404, "no such file");
  const std::filesystem::path file = root / rel;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return refuse(404, "no such file");
  const auto size = std::filesystem::file_size(file, error);
  // The bound is 256 * 1048576 = 268435456 bytes.
  if (error || size > (256u << 20)) return refuse(404, "no such file");
  std::ifstream in(file, std::ios::binary);
  Answer a;
  a.text.resize(size);
  // A file that shrank after its size was taken makes the read fall short.
  if (!in.read(a.text.data(), static_cast<std::streamsize>(size)))
    return refuse(404, "no such file");
  a.contentType = contentTypeOf(file);
  return a;
}

// ---- the server ----------------------------------------------------------------

class Server {
 public:
  // Takes one checker a core when options.checkers is 0 or less; hardware_concurrency may give 0
  // when it cannot tell, hence the max.
  Server(Board& board, const ServerOptions& options, const PictureLoader& pictures)
      : board_(board),
        options_(options),
        handlers_(options.handlerThreads),
        checkers_(board, pictures,
                  options.checkers > 0
                      ? options.checkers
                      : std::max(1, static_cast<int>(std::thread::hardware_concurrency())),
                  options.checkQueue, options.pollMs),
        acceptor_(io_) {}

  int run();
  asio::io_context& io() { return io_; }
  const ServerOptions& options() const { return options_; }
  asio::thread_pool& handlers() { return handlers_; }
  std::atomic<std::size_t>& connections() { return connections_; }

  // The answer to one request, on a handler thread. `respond` may be
  // called later (a check's answer, or 202 when it takes long).
  void handle(Request request, std::function<void(Answer)> respond, asio::any_io_executor strand);

 private:
  void accept();
  // Sets deferred when the answer will come later through respond; the returned Answer is then
  // ignored.
  Answer route(Request& request, bool& deferred, const std::function<void(Answer)>& respond,
               const asio::any_io_executor& strand);

  Board& board_;
  ServerOptions options_;
  // Before the io_context: the connections it still holds when it goes
  // count themselves out here.
  std::atomic<std::size_t> connections_{0};
  // Stands before the checkers because members are destroyed in reverse: the checker threads are
  // joined while the io_context that their answers are posted to still exists.
  asio::io_context io_;
  asio::thread_pool handlers_;
  Checkers checkers_;
  tcp::acceptor acceptor_;
  // One keyed by address, for requests other than /healthz; one by the key's hash, for sessions
  // and games.
  RateLimiter addressLimits_, playerLimits_;
};

void logLine(const Request& r, const std::string& target, int status, long long ms) {
  // No key, no token, no body: the method, the address asked for, the answer.
  std::fprintf(stderr, "vendra-board: %s %s %s %d %lld ms\n", r.address.c_str(), r.method.c_str(),
               target.c_str(), status, ms);
}

// One client's socket and its requests in turn: read, onRead, a handler thread, finish, write,
// then waitForNext or close. Each pending operation holds a shared_ptr to the object, which keeps
// it alive until the last one ends. Its socket operations run on the strand it was accepted with,
// so the members need no lock.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {
    beast::error_code error;
    // Fails when the client has already gone; "?" then stands in for its address in the log and
    // the limits.
    const auto endpoint = stream_.socket().remote_endpoint(error);
    peer_ = error ? "?" : endpoint.address().to_string();
    ++server_.connections();
  }
  ~Connection() { --server_.connections(); }
  void start() { read(); }

 private:
  const ServerOptions& options() const { return server_.options(); }

  void waitForNext() {
    // The start of the next request may have arrived with the last one. Waiting on the socket then
    // could wait for bytes that are already here.
    if (buffer_.size() > 0) return read();
    // Only the wait for the first bytes has the idle limit; read sets the request's own deadline.
    stream_.expires_after(std::chrono::seconds(options().idleSeconds));
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code e, std::size_t n) {
                              if (e) return self->close();
                              // Makes the received bytes part of the buffer, where the parser in
                              // read finds them.
                              self->buffer_.commit(n);
                              self->read();
                            });
  }

  void read() {
    // A parser serves one message, so each request needs a new one.
    parser_.emplace();
    parser_->body_limit(options().maxBody);
    // 16384 bytes; more ends the read with header_limit, which onRead turns into 431, as it turns
    // body_limit into 413.
    parser_->header_limit(16 * 1024);
    // One deadline for the whole request: a client that sends a byte a
    // second is cut off when it runs out.
    stream_.expires_after(std::chrono::seconds(options().requestSeconds));
    started_ = std::chrono::steady_clock::now();
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code e, std::size_t) { self->onRead(e); });
  }

  // Turns the parsed message into a Request and posts it to the handler threads. A connection that
  // closed or ran out of time ends here with no response, and an unreadable request with a
  // refusal.
  void onRead(beast::error_code e) {
    Request request;
    request.address = peer_;
    if (e == http::error::end_of_stream || e == beast::error::timeout ||
        e == asio::error::connection_reset || e == asio::error::eof) {
      // The 408 is for the log only; nothing is sent to the client.
      if (e == beast::error::timeout) {
        request.method = "-";
        logLine(request, "(request not finished in time)", 408, elapsedMs());
      }
      return close();
    }
    if (e) {
      // After a failed parse nobody can tell where the next request begins, so the connection
      // closes once the refusal is written.
      keepAlive_ = false;
      request.method = "-";
      const bool tooLarge = e == http::error::body_limit;
      const bool headersTooLarge = e == http::error::header_limit;
      Answer a =
          tooLarge ? refuse(413, "the body is over " + std::to_string(options().maxBody) + " bytes")
          : headersTooLarge ? refuse(431, "the request's headers are too large")
                            : refuse(400, "malformed request");
      logLine(request, "(refused: " + e.message() + ")", a.status, elapsedMs());
      return write(std::move(a));
    }
    auto& message = parser_->get();
    keepAlive_ = message.keep_alive();
    request.method = std::string(message.method_string());
    target_ = std::string(message.target());
    const std::size_t q = target_.find('?');
    request.path = target_.substr(0, q);
    bool queryGood = true;
    if (q != std::string::npos) {
      std::string_view rest = std::string_view(target_).substr(q + 1);
      // Goes from '&' to '&'. A repeated name keeps its last value, and one bad escape gets the
      // whole query refused further down, once the address for the log is known.
      while (!rest.empty()) {
        const std::size_t amp = std::min(rest.find('&'), rest.size());
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        auto name = urlDecode(pair.substr(0, eq));
        // A name without '=' gets an empty value; eq is npos then, and the substr for the name
        // takes the whole pair.
        auto value = urlDecode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (!name || !value)
          queryGood = false;
        else
          request.query[*name] = *value;
        rest = amp < rest.size() ? rest.substr(amp + 1) : std::string_view();
      }
    }
    if (auto auth = message.find(http::field::authorization); auth != message.end()) {
      const auto raw = auth->value();
      const std::string_view v(raw.data(), raw.size());
      // "Bearer " is 7 characters long, so at least one must follow it.
      if (v.starts_with("Bearer ") && v.size() > 7)
        request.key = std::string(v.substr(7));
      else
        request.badAuthorization = true;
    }
    if (auto token = message.find("Vendra-Session-Token"); token != message.end())
      request.token = std::string(token->value());
    if (auto type = message.find(http::field::content_type); type != message.end())
      request.contentType = std::string(type->value());
    // The header counts only when the peer is the configured proxy, compared as text; from others
    // it is ignored, since a client can write what it likes there.
    if (options().trustedProxy && peer_ == *options().trustedProxy) {
      if (auto forwarded = message.find("X-Forwarded-For"); forwarded != message.end()) {
        const auto raw = forwarded->value();
        std::string_view list(raw.data(), raw.size());
        // Proxies add the address they saw at the end, so from "a, b" this takes b; what stands
        // before it may have come from the client.
        std::string_view last =
            list.substr(list.rfind(',') == std::string_view::npos ? 0 : list.rfind(',') + 1);
        while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
        if (!last.empty()) request.address = std::string(last);
      }
    }
    request.body = std::move(message.body());
    // Kept for the log line in finish, as the request itself moves to a handler thread.
    request_ = request;
    if (!queryGood) return finish(refuse(400, "malformed query"));
    // No more reads until the answer is written.
    stream_.expires_never();
    auto self = shared_from_this();
    auto strand = stream_.get_executor();
    // Two answers can come for one request, the timer's 202 and the check's own, and the first to
    // reach the strand is sent. The flag is touched on the strand alone, so a plain bool will do.
    auto answered = std::make_shared<bool>(false);
    // Requests may block on the database, so they run on the handler pool and leave the io threads
    // to the other sockets.
    asio::post(server_.handlers(),
               [self, strand, answered, request = std::move(request)]() mutable {
                 self->server_.handle(
                     std::move(request),
                     [self, strand, answered](Answer a) {
                       // respond may be called from a handler, checker or io thread; posting to
                       // the strand brings the answer back to where the connection's state may be
                       // used.
                       asio::post(strand, [self, answered, a = std::move(a)]() mutable {
                         if (*answered) return;
                         *answered = true;
                         self->finish(std::move(a));
                       });
                     },
                     strand);
               });
  }

  long long elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_)
        .count();
  }

  // For requests that onRead has parsed, as it needs request_ and target_. Refusals before that
  // log for themselves and call write.
  void finish(Answer a) {
    logLine(request_, target_, a.status, elapsedMs());
    write(std::move(a));
  }

  void write(Answer a) {
    // async_write only refers to the message, so its completion handler holds this pointer until
    // the sending is over.
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(11);
    response->result(static_cast<http::status>(a.status));
    response->set(http::field::server, "vendra-board");
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    // Set after the defaults above, so an answer's own header replaces one of the same name.
    for (const auto& [name, value] : a.headers) response->set(name, value);
    if (a.contentType.empty()) {
      response->set(http::field::content_type, "application/json; charset=utf-8");
      // Bytes that are not UTF-8 become the replacement character; by default dump would throw on
      // them.
      response->body() = a.body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    } else {
      response->set(http::field::content_type, a.contentType);
      response->body() = std::move(a.text);
    }
    response->keep_alive(keepAlive_);
    // Works out Content-Length from the body, so it must come after the body is set.
    response->prepare_payload();
    // Sending gets a deadline of its own, so a client that does not read cannot hold the
    // connection for ever.
    stream_.expires_after(std::chrono::seconds(options().requestSeconds));
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code e, std::size_t) {
                        if (e || !self->keepAlive_) return self->close();
                        self->waitForNext();
                      });
  }

  // The shutdown may fail because the client has already gone, which changes nothing. The object
  // goes when the last handler that holds it ends.
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_, target_;
  Request request_;
  bool keepAlive_ = true;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Keeps one accept pending and starts the next from its handler. Accepts are thus handled one at a
// time, and no second one can slip in between the test of the count and the constructor that
// raises it. Each socket gets its own strand.
void Server::accept() {
  acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code e, tcp::socket socket) {
    // run's signal handler closed the acceptor: the chain of accepts ends here.
    if (e == asio::error::operation_aborted) return;
    if (e) {
      // Out of descriptors, say: wait a little rather than spin on it.
      auto pause = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
      // The handler holds the timer, which would otherwise be destroyed, and so cancelled, at the
      // end of this block.
      pause->async_wait([this, pause](beast::error_code) { accept(); });
      return;
    }
    if (connections_.load() >= options_.maxConnections) {
      beast::error_code ignored;
      socket.close(ignored);  // full: the client may try again
    } else {
      std::make_shared<Connection>(*this, std::move(socket))->start();
    }
    accept();
  });
}

// Listens and serves until SIGINT or SIGTERM. Returns 2 for an address that cannot be parsed, 1
// when it cannot listen, and 0 after a stop.
int Server::run() {
  beast::error_code e;
  const auto address = asio::ip::make_address(options_.address, e);
  if (e) {
    std::fprintf(stderr, "vendra-board: --listen: \"%s\" is not an address\n",
                 options_.address.c_str());
    return 2;
  }
  const tcp::endpoint endpoint(address, options_.port);
  acceptor_.open(endpoint.protocol(), e);
  // Each step runs only while e is clear, so the message below tells of the first that failed.
  // Reusing the address lets a restarted server bind while old connections are still winding down.
  if (!e) acceptor_.set_option(asio::socket_base::reuse_address(true), e);
  if (!e) acceptor_.bind(endpoint, e);
  if (!e) acceptor_.listen(asio::socket_base::max_listen_connections, e);
  if (e) {
    std::fprintf(stderr, "vendra-board: cannot listen on %s:%u: %s\n", options_.address.c_str(),
                 options_.port, e.message().c_str());
    return 1;
  }
  // The port is asked of the socket, because with port 0 the system picks one.
  std::printf("vendra-board: listening on %s:%u\n", options_.address.c_str(),
              acceptor_.local_endpoint().port());
  // Output to a pipe is buffered, so a program waiting for this line would not see it yet.
  std::fflush(stdout);
  asio::signal_set signals(io_, SIGINT, SIGTERM);
  signals.async_wait([this](beast::error_code, int) {
    beast::error_code ignored;
    // Stopping the io_context ends every io thread's run; answers not yet written are not sent.
    acceptor_.close(ignored);
    io_.stop();
  });
  accept();
  std::vector<std::thread> threads;
  // Counts from 1 because this thread runs the loop as well: ioThreads of 4 starts three more.
  for (int i = 1; i < options_.ioThreads; ++i) threads.emplace_back([this] { io_.run(); });
  io_.run();
  for (auto& t : threads) t.join();
  // Waits for requests still on handler threads, which use the board and this object.
  handlers_.join();
  return 0;
}

// Runs route and turns its exceptions into answers: 503 for the database, 500 for the rest. The
// details go to the log, and the client gets a general text.
void Server::handle(Request request, std::function<void(Answer)> respond,
                    asio::any_io_executor strand) {
  bool deferred = false;
  Answer answer;
  try {
    answer = route(request, deferred, respond, strand);
  } catch (const DbError& e) {
    std::fprintf(stderr, "vendra-board: database: %s\n", e.what());
    answer = refuse(503, "the board's database cannot be reached now; retry later");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vendra-board: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                 e.what());
    answer = refuse(500, "internal error");
  }
  // A deferred request is answered by its timer or its check.
  if (!deferred) respond(std::move(answer));
}

// Picks the board's method by path and HTTP method. The order counts: /healthz is answered before
// any limit, the address limit comes before the key's form is looked at, and files are tried only
// for paths outside /v1.
Answer Server::route(Request& r, bool& deferred, const std::function<void(Answer)>& respond,
                     const asio::any_io_executor& strand) {
  const bool get = r.method == "GET";
  if (r.path == "/healthz") return get ? board_.health() : refuse(405, "GET only");
  if (!addressLimits_.allow(r.address, options_.addressRatePerMinute)) {
    Answer a = refuse(429, "too many requests from this address: retry in a minute");
    a.headers["Retry-After"] = "60";
    return a;
  }
  if (r.badAuthorization) return refuse(401, "the Authorization header is \"Bearer KEY\"");
  const auto parts = segments(r.path);
  // An empty body counts as {}, and nullopt means malformed: parse is told not to throw and gives
  // a discarded value.
  const auto jsonBody = [&r]() -> std::optional<json> {
    if (r.body.empty()) return json::object();
    json parsed = json::parse(r.body, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  };
  // Gives the refusal when the player is over the limit, else nullopt. Without a key only the
  // address limit holds.
  const auto playerLimited = [&]() -> std::optional<Answer> {
    if (r.key.empty()) return std::nullopt;
    // The bucket is named by the key's hash, so the limiter's table does not hold the keys
    // themselves.
    if (playerLimits_.allow(sha256Hex(r.key), options_.playerRatePerMinute)) return std::nullopt;
    Answer a = refuse(429, "too many games and sessions from this player: retry in a minute");
    a.headers["Retry-After"] = "60";
    return a;
  };
  if (parts.size() >= 2 && parts[0] == "v1") {
    const std::string_view what = parts[1];
    if (what == "sessions" && parts.size() == 2) {
      if (r.method != "POST") return refuse(405, "POST only");
      // Taken before the body is parsed, so malformed requests use up the player's tokens too.
      if (auto limited = playerLimited()) return *limited;
      const auto body = jsonBody();
      if (!body) return refuse(400, "malformed JSON");
      return board_.openSession(r.key, *body);
    }
    if (what == "sessions" && parts.size() == 4 && parts[3] == "games") {
      if (r.method != "POST") return refuse(405, "POST only");
      const auto session = idOf(parts[2]);
      if (!session) return refuse(404, "no such session");
      if (auto limited = playerLimited()) return *limited;
      // Remembers whether submit took a queue place through the callback, so that a refusal gives
      // back only a place that was taken.
      bool reserved = false;
      const auto submitted = board_.submit(*session, r.key, r.token, r.contentType, r.body, [&] {
        reserved = checkers_.reserve();
        return reserved;
      });
      if (submitted.refusal) {
        if (reserved) checkers_.unreserve();
        return *submitted.refusal;
      }
      // From here the answer comes from the timer or the checker, whichever is first.
      deferred = true;
      const std::int64_t game = submitted.game;
      // The check's answer, or 202 with the game's address when it takes long.
      auto timer = std::make_shared<asio::steady_timer>(strand);
      timer->expires_after(std::chrono::milliseconds(options_.checkWaitMs));
      timer->async_wait([timer, respond, game](beast::error_code e) {
        // Cancelled: the check was done first and has its own answer.
        if (e) return;
        Answer a;
        a.status = 202;
        a.body = json{{"game", game}, {"status", "checking"}};
        a.headers["Location"] = "/v1/games/" + std::to_string(game);
        a.headers["Retry-After"] = "1";
        respond(std::move(a));
      });
      // The place reserved above passes to the queued job, and the checker gives it back.
      checkers_.enqueue(game, std::move(r.body), [respond, timer, strand](Answer a) {
        // done runs on a checker thread and a timer must not be used by two threads at once, so
        // the cancel is posted. If the timer has already fired, the answered flag drops the second
        // answer.
        asio::post(strand, [timer] { timer->cancel(); });
        // The submission made a new game, so success is reported as 201; other statuses pass
        // unchanged.
        if (a.status == 200) a.status = 201;
        respond(std::move(a));
      });
      // A placeholder, ignored because deferred is set.
      return {};
    }
    if (what == "players" && parts.size() == 3 && parts[2] == "me") {
      if (r.key.empty()) return refuse(401, "a player's key is needed (Authorization: Bearer KEY)");
      if (r.method == "PUT") {
        const auto body = jsonBody();
        if (!body) return refuse(400, "malformed JSON");
        return board_.setName(r.key, *body);
      }
      if (r.method == "DELETE") return board_.deletePlayer(r.key);
      return refuse(405, "PUT or DELETE only");
    }
    if (what == "board" && parts.size() == 2) {
      if (!get) return refuse(405, "GET only");
      const std::string period = r.query.contains("period") ? r.query["period"] : "all";
      int limit = 10;
      if (r.query.contains("limit")) {
        const auto n = idOf(r.query["limit"]);
        if (!n || *n > 1000) return refuse(400, "limit is from 1 to 100");
        limit = static_cast<int>(*n);
      }
      bool around = false;
      if (r.query.contains("around")) {
        // A value other than "me" is refused, not ignored, so that a caller does not take the
        // plain board for the one it asked for.
        if (r.query["around"] != "me") return refuse(400, "around takes only \"me\"");
        around = true;
      }
      return board_.board(period, limit, around, r.key);
    }
    if (what == "daily" && parts.size() == 2) {
      if (!get) return refuse(405, "GET only");
      return board_.daily();
    }
    if (what == "games" && (parts.size() == 3 || (parts.size() == 4 && parts[3] == "replay"))) {
      if (!get) return refuse(405, "GET only");
      const auto id = idOf(parts[2]);
      if (!id) return refuse(404, "no such game");
      // The parts were checked above: three mean the game itself, four its replay.
      return parts.size() == 3 ? board_.game(*id) : board_.replay(*id);
    }
    return refuse(404, "no such address");
  }
  // Without --web, or for a method other than GET, the path falls through to the 404.
  if (options_.web && get) return staticFile(*options_.web, r.path);
  return refuse(404, "no such address");
}

}  // namespace

int serve(Board& board, const ServerOptions& options, const PictureLoader& pictures) {
  // Lives until run has returned; its destructor then stops and joins the checkers, so board must
  // outlive this call.
  Server server(board, options, pictures);
  return server.run();
}

}  // namespace vendra::board
