// The desktop's transport, on libcurl, which is opened (dlopen) by the first
// transport's worker rather than linked: a game that never uses a board
// never loads it, nor the thirty-odd libraries it brings, and a machine
// without it plays as always, its board unreachable.
#include "board_client/http_transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <map>
#include <vector>

namespace vendra::board {

// The libcurl functions the transport calls, found in the library by name.
struct HttpTransport::Curl {
  // decltype reads each signature from curl's header without calling or linking the function. A
  // function added here also needs its line in openCurl(), or its pointer stays null.
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

namespace {

// Either `curl` is set and `problem` is empty, or the other way round.
struct Opened {
  std::optional<HttpTransport::Curl> curl;
  std::string problem;  // without `curl`: why, in a few words
};

// Keeps only the first name not found, so a run of calls sharing one `missing` can be judged once
// at the end.
template <typename Function>
void find(void* library, const char* symbol, Function& into, std::string& missing) {
  into = reinterpret_cast<Function>(dlsym(library, symbol));
  if (!into && missing.empty()) missing = symbol;
}

Opened openCurl(const std::string& name) {
  // RTLD_NOW resolves the library's symbols here, so a broken dependency shows as a failed open
  // and not in the middle of a transfer. RTLD_LOCAL keeps its names out of later lookups by other
  // libraries.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return {std::nullopt, "no " + name + ": install libcurl4"};
  HttpTransport::Curl curl{};
  std::string missing;
// One word gives both the symbol and the member: easy_init looks up "curl_easy_init" and stores it
// in curl.easy_init.
#define VENDRA_FIND_CURL(function) find(library, "curl_" #function, curl.function, missing)
  VENDRA_FIND_CURL(global_init);
  VENDRA_FIND_CURL(easy_init);
  VENDRA_FIND_CURL(easy_cleanup);
  VENDRA_FIND_CURL(easy_setopt);
  VENDRA_FIND_CURL(easy_getinfo);
  VENDRA_FIND_CURL(easy_strerror);
  VENDRA_FIND_CURL(multi_init);
  VENDRA_FIND_CURL(multi_cleanup);
  VENDRA_FIND_CURL(multi_add_handle);
  VENDRA_FIND_CURL(multi_remove_handle);
  VENDRA_FIND_CURL(multi_perform);
  VENDRA_FIND_CURL(multi_poll);
  VENDRA_FIND_CURL(multi_wakeup);
  VENDRA_FIND_CURL(multi_info_read);
  VENDRA_FIND_CURL(slist_append);
  VENDRA_FIND_CURL(slist_free_all);
#undef VENDRA_FIND_CURL
  if (!missing.empty()) {
    dlclose(library);
    return {std::nullopt, name + " lacks " + missing};
  }
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return {std::nullopt, name + " did not start"};
  // Never closed: libcurl and the TLS library under it stay for the
  // process's life, as a linked library would.
  return {curl, {}};
}

// Each library is opened once for the process, by the first transport
// that asks for it. The table is never destroyed, so that no transport's
// thread can outlive what it calls.
const Opened& curlLibrary(const std::string& name) {
  static std::mutex mutex;
  static auto* const opened = new std::map<std::string, Opened>;
  // Held through the opening itself, so two transports starting together cannot both load and
  // initialise the library; the second waits and finds the entry. A failure is kept as well, and
  // is not tried again in this process.
  std::lock_guard lock(mutex);
  const auto known = opened->find(name);
  if (known != opened->end()) return known->second;
  // The reference outlives the lock because a std::map never moves its entries when others are
  // added.
  return opened->emplace(name, openCurl(name)).first->second;
}

}  // namespace

// The checks run from the scheme inwards and the first that fails gives the reason; `problem` may
// be null. The scheme is matched in lower case only.
std::optional<std::string> checkedAddress(std::string_view url, std::string* problem) {
  const auto refuse = [&](const char* why) -> std::optional<std::string> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    return refuse("a board's address begins with http:// or https://");
  }
  if (url.size() > 512) return refuse("a board's address is at most 512 characters");
  for (const char c : url) {
    // A plain char may be negative, so the range test is made on the unsigned value: it refuses
    // control characters, the space, and whatever lies beyond ASCII.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127 || c == '?' || c == '#' || c == '@' || c == '\\') {
      return refuse("a board's address has no spaces, user, query or fragment");
    }
  }
  // Without a '/' find() gives npos and the whole rest is the host. A rest such as ":80/x" is
  // refused, as it has a port but no host.
  const std::string_view host = rest.substr(0, rest.find('/'));
  if (host.empty() || host.front() == ':') return refuse("a board's address names its host");
  // run() appends each request's path directly to this, so the ending slashes go: a path of "/b//"
  // becomes "/b". The host is known not to be empty, so the loop stops there at the latest.
  std::string address(url);
  while (address.back() == '/') address.pop_back();
  return address;
}

// One request with all that libcurl points into while it runs: the body, the answer and the header
// list. It lives on the heap and is passed on by unique_ptr, so those addresses hold until the
// transfer is over.
struct HttpTransport::Job {
  Request request;
  std::shared_ptr<Exchange> exchange;
  std::string url;
  std::string answer;
  bool tooLong = false;
  const Curl* curl = nullptr;  // set with `easy`
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;

  ~Job() {
    // The handle goes before the list, since it refers to the headers until it is cleaned up.
    if (easy) curl->easy_cleanup(easy);
    if (headers) curl->slist_free_all(headers);
  }
};

namespace {

std::size_t takeAnswer(char* data, std::size_t size, std::size_t count, void* user) {
  auto& answer = *static_cast<std::string*>(user);
  // An answer of exactly kMaxAnswerBytes still fits; the first piece that would pass it is dropped
  // whole.
  const std::size_t bytes = size * count;
  // Returning less than given ends the transfer with a write error.
  if (answer.size() + bytes > kMaxAnswerBytes) return 0;
  answer.append(data, bytes);
  return bytes;
}

}  // namespace

HttpTransport::HttpTransport(std::string address, std::string library)
    : address_(std::move(address)), library_(std::move(library)) {
  // The thread starts last, when the members it uses are all built, and opens libcurl itself, so
  // the constructor does not wait for the loading.
  worker_ = std::thread([this] { run(); });
}

HttpTransport::~HttpTransport() {
  void* multi = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex the worker takes on each pass. If there is no multi handle to wake yet,
    // the worker sees the flag on its first pass.
    stopping_ = true;
    multi = multi_;
  }
  if (multi) curl_->multi_wakeup(static_cast<CURLM*>(multi));
  worker_.join();
  // Read afresh, as the worker may have made the handle after the copy above was taken. After
  // join() no lock is needed, and the worker's easy handles are already gone, as they must be
  // before this cleanup.
  if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

// Fails at once when libcurl is unusable or the limit is reached, otherwise queues the job and
// wakes the worker. The caller gets an exchange in each case. With 32 requests active, the next
// one is refused.
std::shared_ptr<Exchange> HttpTransport::start(Request request) {
  auto exchange = std::make_shared<Exchange>();
  void* multi = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!unusable_.empty()) {
      exchange->finish(Response{0, {}, unusable_});
      return exchange;
    }
    if (stopping_ || active_ >= kMaxRequests) {
      exchange->finish(Response{0, {}, "too many requests at once"});
      return exchange;
    }
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->exchange = exchange;
    queue_.push_back(std::move(job));
    ++active_;
    multi = multi_;
  }
  // Before the worker has its multi handle it has not yet looked at the
  // queue, so there is nobody to wake.
  if (multi) curl_->multi_wakeup(static_cast<CURLM*>(multi));
  return exchange;
}

void HttpTransport::run() {
  const Opened& opened = curlLibrary(library_);
  const Curl* curl = opened.curl ? &*opened.curl : nullptr;
  CURLM* multi = curl ? curl->multi_init() : nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!multi) {
      // Every request, those already asked and those to come, fails with
      // the one reason.
      unusable_ = curl ? "libcurl did not start" : opened.problem;
      for (auto& job : queue_) job->exchange->finish(Response{0, {}, unusable_});
      queue_.clear();
      active_ = 0;
      return;
    }
    curl_ = curl;
    multi_ = multi;
  }
  // Belongs to this thread alone, so it needs no lock; queue_, active_ and stopping_ are what it
  // shares with the callers.
  std::vector<std::unique_ptr<Job>> running;
  // Leaves the job in `running`; the caller erases it afterwards, which frees its handle.
  const auto finish = [&](Job* job, Response response) {
    curl->multi_remove_handle(multi, job->easy);
    job->exchange->finish(std::move(response));
    std::lock_guard lock(mutex_);
    --active_;
  };
  for (;;) {
    std::deque<std::unique_ptr<Job>> added;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      // The whole queue is taken in one swap, so the libcurl work below runs without the lock and
      // start() is not held up by it.
      added.swap(queue_);
      stopping = stopping_;
    }
    if (stopping) {
      for (auto& job : added) running.push_back(std::move(job));
      for (auto& job : running) {
        // Jobs taken in this same pass have no handle yet, hence the test.
        if (job->easy) curl->multi_remove_handle(multi, job->easy);
        job->exchange->finish(Response{0, {}, "the game is closing"});
      }
      return;
    }
    for (auto& owned : added) {
      Job* job = owned.get();
      running.push_back(std::move(owned));
      job->url = address_ + job->request.path;
      job->curl = curl;
      job->easy = curl->easy_init();
      if (!job->easy) {
        job->exchange->finish(Response{0, {}, "out of memory"});
        running.pop_back();
        std::lock_guard lock(mutex_);
        --active_;
        continue;
      }
      CURL* easy = job->easy;
      // easy_setopt is variadic, so nothing converts its arguments: number options need a real
      // long (1L, not 1), and the _LARGE ones a curl_off_t.
      curl->easy_setopt(easy, CURLOPT_URL, job->url.c_str());
      curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      // Keeps libcurl from using signals for its timeouts, which does not suit a program with
      // several threads.
      curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                        static_cast<long>(job->request.timeoutMilliseconds));
      // Connecting gets at most a second of the whole limit: 5000 allows 1000 for it, 300 allows
      // 300.
      curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                        static_cast<long>(std::min(job->request.timeoutMilliseconds, 1000)));
      curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeAnswer);
      curl->easy_setopt(easy, CURLOPT_WRITEDATA, &job->answer);
      // Ties the handle to its job; the loop that collects finished transfers gets back from one
      // to the other through it.
      curl->easy_setopt(easy, CURLOPT_PRIVATE, job);
      curl->easy_setopt(easy, CURLOPT_USERAGENT, "vendra");
      // Stops an answer whose announced length is too big before its body comes; takeAnswer()
      // counts the bytes of those that announce none.
      curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
      switch (job->request.method) {
        case Request::Method::get:
          break;
        case Request::Method::post:
          curl->easy_setopt(easy, CURLOPT_POST, 1L);
          break;
        case Request::Method::put:
          curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
          break;
        case Request::Method::del:
          curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
          break;
      }
      if (job->request.method != Request::Method::get) {
        // The size is given because a body may hold zero bytes, at which libcurl would otherwise
        // stop. POSTFIELDS alone would make the request a POST; the custom verb set above replaces
        // that word for PUT and DELETE.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(job->request.body.size()));
        // libcurl keeps this pointer and makes no copy, so the body must stay untouched in the job
        // until the transfer ends.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, job->request.body.data());
      }
      const auto header = [&](const std::string& line) {
        job->headers = curl->slist_append(job->headers, line.c_str());
      };
      header("Accept: application/json");
      header("Expect:");  // the body goes at once, without waiting for "100 Continue"
      if (!job->request.contentType.empty()) header("Content-Type: " + job->request.contentType);
      if (!job->request.bearer.empty()) header("Authorization: Bearer " + job->request.bearer);
      if (!job->request.sessionToken.empty())
        header("Vendra-Session-Token: " + job->request.sessionToken);
      curl->easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
      if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
        job->exchange->finish(Response{0, {}, "the request could not start"});
        running.pop_back();
        std::lock_guard lock(mutex_);
        --active_;
      }
    }
    int stillRunning = 0;
    // Does what can be done without blocking; handles just added begin their transfer here.
    curl->multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
      Response response;
      // CURLE_OK means that an HTTP answer came, whatever its status: a 404 arrives as status 404
      // with its body and no failure text.
      if (message->data.result == CURLE_OK) {
        long status = 0;
        curl->easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(job->answer);
      } else if (message->data.result == CURLE_OPERATION_TIMEDOUT) {
        response.failure = "timed out";
      } else if (message->data.result == CURLE_WRITE_ERROR ||
                 message->data.result == CURLE_FILESIZE_EXCEEDED) {
        response.failure = "an answer too long";
      } else {
        response.failure = curl->easy_strerror(message->data.result);
      }
      // The message is no longer valid once its handle is removed, so everything needed from it is
      // read before this call.
      finish(job, std::move(response));
      std::erase_if(running, [&](const std::unique_ptr<Job>& j) { return j.get() == job; });
    }
    // Sleeps until a socket stirs, a libcurl timer is due, a wakeup comes or a second has passed.
    // A wakeup sent before the sleep begins is remembered and ends it at once, so a request queued
    // since the swap above is not left lying.
    curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace vendra::board
