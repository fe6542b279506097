// The desktop's transport, on libcurl.
#include "board_client/http_transport.h"

#include <curl/curl.h>

#include <vector>

namespace vendra::board {

namespace {

std::once_flag curlStarted;

}  // namespace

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
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127 || c == '?' || c == '#' || c == '@' || c == '\\') {
      return refuse("a board's address has no spaces, user, query or fragment");
    }
  }
  const std::string_view host = rest.substr(0, rest.find('/'));
  if (host.empty() || host.front() == ':') return refuse("a board's address names its host");
  std::string address(url);
  while (address.back() == '/') address.pop_back();
  return address;
}

struct HttpTransport::Job {
  Request request;
  std::shared_ptr<Exchange> exchange;
  std::string url;
  std::string answer;
  bool tooLong = false;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;

  ~Job() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

std::size_t takeAnswer(char* data, std::size_t size, std::size_t count, void* user) {
  auto& answer = *static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  // Returning less than given ends the transfer with a write error.
  if (answer.size() + bytes > kMaxAnswerBytes) return 0;
  answer.append(data, bytes);
  return bytes;
}

}  // namespace

HttpTransport::HttpTransport(std::string address) : address_(std::move(address)) {
  std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  worker_ = std::thread([this] { run(); });
}

HttpTransport::~HttpTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<Exchange> HttpTransport::start(Request request) {
  auto exchange = std::make_shared<Exchange>();
  {
    std::lock_guard lock(mutex_);
    if (!multi_ || stopping_ || active_ >= kMaxRequests) {
      exchange->finish(Response{0, {}, "too many requests at once"});
      return exchange;
    }
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->exchange = exchange;
    queue_.push_back(std::move(job));
    ++active_;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return exchange;
}

void HttpTransport::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;
  std::vector<std::unique_ptr<Job>> running;
  const auto finish = [&](Job* job, Response response) {
    curl_multi_remove_handle(multi, job->easy);
    job->exchange->finish(std::move(response));
    std::lock_guard lock(mutex_);
    --active_;
  };
  for (;;) {
    std::deque<std::unique_ptr<Job>> added;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      added.swap(queue_);
      stopping = stopping_;
    }
    if (stopping) {
      for (auto& job : added) running.push_back(std::move(job));
      for (auto& job : running) {
        if (job->easy) curl_multi_remove_handle(multi, job->easy);
        job->exchange->finish(Response{0, {}, "the game is closing"});
      }
      return;
    }
    for (auto& owned : added) {
      Job* job = owned.get();
      running.push_back(std::move(owned));
      job->url = address_ + job->request.path;
      job->easy = curl_easy_init();
      if (!job->easy) {
        job->exchange->finish(Response{0, {}, "out of memory"});
        running.pop_back();
        std::lock_guard lock(mutex_);
        --active_;
        continue;
      }
      CURL* easy = job->easy;
      curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(job->request.timeoutMilliseconds));
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(std::min(job->request.timeoutMilliseconds, 1000)));
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeAnswer);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job->answer);
      curl_easy_setopt(easy, CURLOPT_PRIVATE, job);
      curl_easy_setopt(easy, CURLOPT_USERAGENT, "vendra");
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
      switch (job->request.method) {
        case Request::Method::get:
          break;
        case Request::Method::post:
          curl_easy_setopt(easy, CURLOPT_POST, 1L);
          break;
        case Request::Method::put:
          curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
          break;
        case Request::Method::del:
          curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
          break;
      }
      if (job->request.method != Request::Method::get) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(job->request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->request.body.data());
      }
      const auto header = [&](const std::string& line) {
        job->headers = curl_slist_append(job->headers, line.c_str());
      };
      header("Accept: application/json");
      header("Expect:");  // the body goes at once, without waiting for "100 Continue"
      if (!job->request.contentType.empty()) header("Content-Type: " + job->request.contentType);
      if (!job->request.bearer.empty()) header("Authorization: Bearer " + job->request.bearer);
      if (!job->request.sessionToken.empty())
        header("Vendra-Session-Token: " + job->request.sessionToken);
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
      if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        job->exchange->finish(Response{0, {}, "the request could not start"});
        running.pop_back();
        std::lock_guard lock(mutex_);
        --active_;
      }
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
      Response response;
      if (message->data.result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(job->answer);
      } else if (message->data.result == CURLE_OPERATION_TIMEDOUT) {
        response.failure = "timed out";
      } else if (message->data.result == CURLE_WRITE_ERROR ||
                 message->data.result == CURLE_FILESIZE_EXCEEDED) {
        response.failure = "an answer too long";
      } else {
        response.failure = curl_easy_strerror(message->data.result);
      }
      finish(job, std::move(response));
      std::erase_if(running, [&](const std::unique_ptr<Job>& j) { return j.get() == job; });
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace vendra::board
