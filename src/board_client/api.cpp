// The board's requests and the defensive reading of its answers.
#include "board_client/api.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace vendra::board {

namespace {

using nlohmann::json;

// A board's JSON answer is a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
// Counts the board's own words alone; the sentence around them comes on top of it.
constexpr std::size_t kMaxShownReason = 100;

// Text from the board made safe to show on one line: printable ASCII only
// (the game's lettering has no other), runs of spaces made one, cut short.
std::string shownLine(std::string_view text, std::size_t limit) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A character beyond ASCII becomes one space per byte, and the next line folds those together:
    // "a", a two-byte letter, "b" comes out as "a b".
    const char shown = u >= 32 && u < 127 ? c : ' ';
    // With `out` still empty this also drops leading spaces; a single trailing one can remain,
    // which the loop below removes.
    if (shown == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += shown;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // The limit includes the three dots: at 40, a line of 50 becomes 37 characters and "...".
  // `limit` must be at least 3, or the unsigned subtraction wraps; the callers here pass 10 or
  // more.
  if (out.size() > limit) out = out.substr(0, limit - 3) + "...";
  return out;
}

Failure failure(Failure::Kind kind, int status, std::string message) {
  return Failure{kind, status, std::move(message)};
}

// Keeps the status as it came, so a 200 with an unreadable body is a garbled failure of status
// 200. Being other than `refused`, it counts as retryable.
Failure garbled(int status) {
  return failure(Failure::Kind::garbled, status, "The board's answer made no sense.");
}

std::optional<json> parsed(const std::string& body) {
  // Tested before parsing, so an oversized body costs no parse.
  if (body.size() > kMaxJsonBytes) return std::nullopt;
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
  // next line makes nothing. Arrays and bare values go the same way, so callers can look members
  // up by name at once.
  json value = json::parse(body, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// The failure a response that is not a success stands for.
Failure failureOf(const Response& response) {
  const int status = response.status;
  // Status 0 stands for no HTTP answer at all; the text then comes from the transport and not from
  // a body.
  if (status == 0) {
    std::string why = shownLine(response.failure, 40);
    return failure(
        Failure::Kind::unreachable, 0,
        why.empty() ? "The board did not answer." : "The board did not answer (" + why + ").");
  }
  // Stays empty when the body is not a JSON object or has no string "error", and the status number
  // is shown in its place.
  std::string reason;
  if (const auto body = parsed(response.body)) {
    const auto error = body->find("error");
    if (error != body->end() && error->is_string())
      reason = shownLine(error->get<std::string>(), kMaxShownReason);
  }
  // With 503 and no reason the line ends in " (503)."; with the reason "wrong seed" it ends in ":
  // wrong seed.".
  const std::string said =
      reason.empty() ? " (" + std::to_string(status) + ")." : ": " + reason + ".";
  // 408 and 429 are 4xx too, so this test has to come before the one for 400 and up. Otherwise
  // they would be refused for good, and retryable() would say no to a game that could still be
  // sent.
  if (status == 408 || status == 429 || status >= 500) {
    return failure(Failure::Kind::busy, status, "The board could not take it now" + said);
  }
  if (status >= 400) return failure(Failure::Kind::refused, status, "The board refused it" + said);
  // What remains is below 400 and no success, a redirect for instance. It is garbled and so may be
  // tried again.
  return failure(Failure::Kind::garbled, status,
                 "The board answered " + std::to_string(status) + ".");
}

bool success(const Response& response) {
  return response.status >= 200 && response.status < 300;
}

// The empty value is what makes ok() false. T cannot be deduced from the failure, so callers name
// it.
template <class T>
Outcome<T> failed(Failure f) {
  return Outcome<T>{std::nullopt, std::move(f)};
}

template <class T>
Outcome<T> succeeded(T value) {
  // The failure is a default one, whose kind reads `unreachable`; it means something only when
  // ok() is false.
  return Outcome<T>{std::move(value), {}};
}

// An integer member within [low, high]; nothing when absent, of another
// type or out of range.
std::optional<std::int64_t> integer(const json& object, const char* name, std::int64_t low,
                                    std::int64_t high) {
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  std::int64_t value = 0;
  // The parser stores non-negative integers as unsigned and negative ones as signed, and
  // is_number_integer() is true of both, so the unsigned case must come first. A number written
  // 5.0 is a float and gives nothing.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    // Without this, 2^64 - 1 would turn into -1 in the cast and pass as a score.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    value = static_cast<std::int64_t>(u);
  } else if (it->is_number_integer()) {
    value = it->get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Strict about the type: 1 or "true" gives nothing, which the callers here take as false.
std::optional<bool> boolean(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> string(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An id given as a string or a number; nothing unless plain.
std::optional<std::string> id(const json& object, const char* name) {
  std::optional<std::string> text = string(object, name);
  if (!text) {
    // The number 42 becomes "42". A negative one is out of range and gives nothing, and a string
    // is kept as it is even if it fails the check below.
    if (const auto number = integer(object, name, 0, std::numeric_limits<std::int64_t>::max())) {
      text = std::to_string(*number);
    }
  }
  // Both forms pass the same check, so an id read here can go into a request's path later.
  if (!text || !plainId(*text)) return std::nullopt;
  return text;
}

// A name as shown: control characters left out, at most 64 bytes of valid
// UTF-8 (the parser checked it), cut between characters.
std::string shownName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The first byte tells the length: 0xC3 begins two bytes, 0xE2 three, 0xF0 four. The loop
    // steps by whole characters, so in valid UTF-8 it never lands on a continuation byte.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Measured on what was kept, not on what was read. With 63 bytes in `out`, a two-byte
    // character would make 65, so the name ends at 63.
    if (out.size() + length > 64) break;
    // A dropped control character leaves no space behind: "a", a tab, "b" becomes "ab".
    if (length > 1 || (lead >= 32 && lead != 127)) out.append(name, i, length);
    i += length;
  }
  return out;
}

// Up to 2^53 every whole number is exact in a double as well. It bounds scores both ways, and
// ranks and ticks from above.
constexpr std::int64_t kMaxScore = std::int64_t{1} << 53;
// These two limits are given to integer() where the result is then narrowed, so those casts lose
// nothing.
constexpr std::int64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// All or nothing for the members a line needs: one that is missing, mistyped or out of range drops
// the whole entry. readBoard() then skips that entry, or shows no own best if it was "me".
std::optional<Entry> readEntry(const json& item) {
  if (!item.is_object()) return std::nullopt;
  Entry entry;
  const auto rank = integer(item, "rank", 1, kMaxScore);
  const auto name = string(item, "name");
  const auto score = integer(item, "score", -kMaxScore, kMaxScore);
  const auto level = integer(item, "level", 0, kMaxInt32);
  const auto ticks = integer(item, "ticks", 0, kMaxScore);
  const auto game = id(item, "game");
  if (!rank || !name || !score || !level || !ticks || !game) return std::nullopt;
  entry.rank = *rank;
  entry.name = shownName(*name);
  entry.score = *score;
  entry.level = static_cast<std::int32_t>(*level);
  entry.ticks = static_cast<std::uint64_t>(*ticks);
  entry.game = *game;
  // The date is the one optional member; without it the entry stands with an empty date.
  if (const auto date = string(item, "date")) entry.date = shownLine(*date, 32);
  return entry;
}

// What is not set here keeps the defaults of Request; the callers add the key, token or timeout
// they need.
Request request(Request::Method method, std::string path) {
  Request r;
  r.method = method;
  r.path = std::move(path);
  return r;
}

Request jsonRequest(Request::Method method, std::string path, std::string body) {
  Request r = request(method, std::move(path));
  r.body = std::move(body);
  r.contentType = "application/json";
  return r;
}

}  // namespace

// Leaves out the query, the body, the key and the token: a board request of
// "/v1/board?period=all&limit=10" reads "GET /v1/board". Without a '?' find() gives npos and the
// whole path stays.
std::string describe(const Request& request) {
  // Indexed by the enum's value, so the order here must follow that of Request::Method.
  static constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE"};
  std::string path = request.path.substr(0, request.path.find('?'));
  return std::string(kMethods[static_cast<int>(request.method)]) + " " + path;
}

bool plainToken(std::string_view token) {
  if (token.size() < 16 || token.size() > 512) return false;
  for (const char c : token) {
    // Works whether char is signed or not: bytes from 0x80 up are then either negative or above
    // 127, and both are refused. Spaces and line breaks are refused too, so a token cannot end its
    // header line early.
    if (c <= 32 || c >= 127) return false;
  }
  return true;
}

bool plainId(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (const char c : text) {
    // Spelled out instead of isalnum(), which depends on the locale. No slash, dot, '?' or '%'
    // passes, so an id stays one segment of a path.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> checkedName(std::string_view name, std::string* problem) {
  // `problem` may be null, and it is written only on failure; a good name leaves it as it was.
  const auto say = [&](const char* why) -> std::optional<std::string> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return say("A name needs a letter or a digit.");
  std::size_t characters = 0;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes are not counted, so a two-byte letter is one character and the
    // limit of 16 is not one of bytes.
    if ((u & 0xC0) != 0x80) ++characters;
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == ' ' || c == '-' || c == '_' || c == '.';
    // Bytes from 0x80 up pass here without a look at which character they form.
    if (u < 0x80 && !ascii) return say("A name has only letters, digits, spaces and - _ .");
  }
  if (characters > 16) return say("A name has at most 16 characters.");
  // Compared after trimming and with case: "Deleted player" passes here.
  if (name == "deleted player") return say("That name is taken by the board.");
  return std::string(name);
}

Request sessionRequest(std::string_view key, bool daily) {
  // An ordinary session sends an empty object, leaving `daily` out instead of sending false.
  Request r =
      jsonRequest(Request::Method::post, "/v1/sessions", daily ? R"({"daily":true})" : "{}");
  r.bearer = key;
  // A game's session waits for no board: this short, else it plays offline.
  r.timeoutMilliseconds = 1000;
  return r;
}

Request submitRequest(std::string_view key, const BoardSession& session, std::string replay) {
  // `session.id` goes into the path as it is; readSession() has let only plain ids through.
  Request r = request(Request::Method::post, "/v1/sessions/" + session.id + "/games");
  r.body = std::move(replay);
  r.contentType = "text/plain; charset=utf-8";
  r.bearer = key;
  // Goes beside the key: the key tells the player, the token belongs to this one session.
  r.sessionToken = session.token;
  r.timeoutMilliseconds = 15000;
  return r;
}

Request gameRequest(std::string_view gameId) {
  // The id is not checked again here, so it must already satisfy plainId(), as those from
  // readEntry() and readVerdict() do. The same holds for replayRequest().
  return request(Request::Method::get, "/v1/games/" + std::string(gameId));
}

Request replayRequest(std::string_view gameId) {
  Request r = request(Request::Method::get, "/v1/games/" + std::string(gameId) + "/replay");
  r.timeoutMilliseconds = 15000;
  return r;
}

Request boardRequest(std::string_view period, int limit, std::string_view key, bool aroundMe) {
  // 0 or less asks for 1 and 500 asks for 100, the same bound at which readBoard() stops reading.
  limit = std::clamp(limit, 1, kMaxEntries);
  // The period is not escaped, so it must be one of the two plain forms the header gives.
  std::string path = "/v1/board?period=" + std::string(period) + "&limit=" + std::to_string(limit);
  if (aroundMe) path += "&around=me";
  Request r = request(Request::Method::get, std::move(path));
  // With the key the board also gives the player's own best ("me").
  r.bearer = key;
  return r;
}

Request dailyRequest() {
  return request(Request::Method::get, "/v1/daily");
}

Request nameRequest(std::string_view key, std::string_view name) {
  // Built by the JSON library so that quotes and backslashes in the name are escaped. dump()
  // throws on invalid UTF-8, so the name has to be valid.
  Request r =
      jsonRequest(Request::Method::put, "/v1/players/me", json{{"name", std::string(name)}}.dump());
  r.bearer = key;
  return r;
}

Request leaveRequest(std::string_view key) {
  // The path names no player: the key alone says who leaves. Its answer is for readLeft(), which
  // also takes an unknown key as done.
  Request r = request(Request::Method::del, "/v1/players/me");
  r.bearer = key;
  return r;
}

Outcome<BoardSession> readSession(const Response& response) {
  if (!success(response)) return failed<BoardSession>(failureOf(response));
  const auto body = parsed(response.body);
  if (!body) return failed<BoardSession>(garbled(response.status));
  const auto sessionId = id(*body, "session");
  const auto token = string(*body, "token");
  const auto seed = integer(*body, "seed", 0, kMaxUint32);
  // The token is checked on the way in because submitRequest() later hands it on as it is. One bad
  // member fails the whole session; only `daily` may be absent, and is then false.
  if (!sessionId || !token || !plainToken(*token) || !seed)
    return failed<BoardSession>(garbled(response.status));
  return succeeded(BoardSession{*sessionId, *token, static_cast<std::uint32_t>(*seed),
                                boolean(*body, "daily").value_or(false)});
}

Outcome<Verdict> readVerdict(const Response& response) {
  if (!success(response)) return failed<Verdict>(failureOf(response));
  const auto body = parsed(response.body);
  if (!body) return failed<Verdict>(garbled(response.status));
  Verdict verdict;
  const auto game = id(*body, "game");
  // Needed even while the game is being checked, since this id is what gameRequest() asks with
  // next.
  if (!game) return failed<Verdict>(garbled(response.status));
  verdict.game = *game;
  const auto status = string(*body, "status");
  // Either sign is enough. Score, level and ranks are not looked at and stay 0, so `checking` must
  // be tested before they are used.
  if (response.status == 202 || (status && *status == "checking")) {
    verdict.checking = true;
    return succeeded(std::move(verdict));
  }
  // The HTTP status is a success here, so failureOf() never saw it. The kind `refused` is what
  // stops further tries.
  if (status && *status == "refused") {
    // A game asked for again that the check refused.
    const auto error = string(*body, "error");
    return failed<Verdict>(
        failure(Failure::Kind::refused, response.status,
                "The board refused it" +
                    (error ? ": " + shownLine(*error, kMaxShownReason) + "." : std::string("."))));
  }
  const auto score = integer(*body, "score", -kMaxScore, kMaxScore);
  const auto level = integer(*body, "level", 0, kMaxInt32);
  if (!score || !level) return failed<Verdict>(garbled(response.status));
  verdict.score = *score;
  verdict.level = static_cast<std::int32_t>(*level);
  // `rank` is on the board `period` names: "all", or the day of a day's
  // challenge, whose ranked game is on the all-time board too and says its
  // rank there beside it.
  const std::int64_t rank = integer(*body, "rank", 1, kMaxScore).value_or(0);
  const std::string period = string(*body, "period").value_or("all");
  (period == "all" ? verdict.rank : verdict.dayRank) = rank;
  // With a day as period, rank 3 and all_time_rank 40 give dayRank 3 and rank 40. With "all" and
  // rank 40, rank is 40 and dayRank stays 0.
  if (period != "all") verdict.rank = integer(*body, "all_time_rank", 1, kMaxScore).value_or(0);
  const std::string daily = string(*body, "daily").value_or("");
  // Two forms are understood: the word in "daily" or a true "practice".
  verdict.practice = daily == "practice" || boolean(*body, "practice").value_or(false);
  verdict.flagged = boolean(*body, "flagged").value_or(false);
  return succeeded(std::move(verdict));
}

Outcome<Board> readBoard(const Response& response) {
  if (!success(response)) return failed<Board>(failureOf(response));
  const auto body = parsed(response.body);
  if (!body) return failed<Board>(garbled(response.status));
  const auto entries = body->find("entries");
  // An empty array is a good answer, a board without games; only a missing or mistyped list is
  // garbled.
  if (entries == body->end() || !entries->is_array())
    return failed<Board>(garbled(response.status));
  Board board;
  board.period = shownLine(string(*body, "period").value_or(""), 16);
  // The player's own best, when the key was sent: its line is marked.
  const auto me = body->find("me");
  // A null "me" is no object, so readEntry() gives nothing and the player simply has no line.
  if (me != body->end()) board.me = readEntry(*me);
  if (board.me) board.me->mine = true;
  for (const json& item : *entries) {
    // Counts the entries kept, so bad ones do not use up places.
    if (board.entries.size() == kMaxEntries) break;
    // One bad entry is left out; the rest of the board still shows.
    if (auto entry = readEntry(item)) {
      // Matched by the game's id, as two players may show the same name.
      if (board.me && entry->game == board.me->game) entry->mine = true;
      board.entries.push_back(std::move(*entry));
    }
  }
  return succeeded(std::move(board));
}

Outcome<Daily> readDaily(const Response& response) {
  if (!success(response)) return failed<Daily>(failureOf(response));
  const auto body = parsed(response.body);
  if (!body) return failed<Daily>(garbled(response.status));
  const auto date = string(*body, "date");
  const auto seed = integer(*body, "seed", 0, kMaxUint32);
  // Ten is the length of YYYY-MM-DD, and it is measured before shownLine() may shorten the text.
  if (!date || date->size() != 10 || !seed) return failed<Daily>(garbled(response.status));
  return succeeded(Daily{shownLine(*date, 10), static_cast<std::uint32_t>(*seed)});
}

Outcome<bool> readDone(const Response& response) {
  // The body is not looked at. The value is true whenever there is one, so ok() carries the whole
  // answer.
  if (!success(response)) return failed<bool>(failureOf(response));
  return succeeded(true);
}

Outcome<bool> readLeft(const Response& response) {
  if (response.status == 404) {
    // The board's refusal is its JSON line; any other 404 (not a board, a
    // proxy's page) says nothing of the player.
    const auto body = parsed(response.body);
    // Must come before readDone(), which would make this 404 a refusal and leave the player unable
    // to finish leaving.
    if (body && string(*body, "error")) return succeeded(true);
  }
  return readDone(response);
}

Outcome<std::string> readReplay(const Response& response) {
  if (!success(response)) return failed<std::string>(failureOf(response));
  if (response.body.empty()) return failed<std::string>(garbled(response.status));
  // Handed on unparsed; whether it is a replay is found out when it is about to be watched.
  return succeeded(response.body);
}

}  // namespace vendra::board
