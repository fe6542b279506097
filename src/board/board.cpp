// The board's rules (see board.h).
#include "board/board.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <ctime>

#include "board/crypto.h"
#include "board/names.h"
#include "board/schema.h"

namespace vendra::board {

using nlohmann::json;

// The reason goes into the body as "error", so a caller can still add headers or members to the
// answer, as submit and gameAnswer do.
Answer refuse(int status, std::string reason) {
  Answer a;
  a.status = status;
  a.body = json{{"error", std::move(reason)}};
  return a;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Whole seconds are enough for a date: 86400000 ms is second 86400, which gives 1970-01-02.
// gmtime_r fills a local tm, where gmtime would share one buffer between threads.
std::string utcDate(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  // Three ints of at most 11 characters, two dashes and the closing zero come to 36, so the text
  // fits whatever the date.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

namespace {

// A player's key: made by the client, at least 128 random bits.
bool goodKey(std::string_view key) {
  // 22 characters of a 64-letter alphabet can hold 132 bits, while 21 would hold only 126, short
  // of the 128 asked for. The upper bound keeps an oversized header from being hashed.
  if (key.size() < 22 || key.size() > 128) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

// CRYPTO_memcmp takes the same time wherever the first difference lies, so the timing tells
// nothing about a stored hash. It reads a.size() bytes from both strings, hence the sizes are
// compared first.
bool sameHash(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The caller passes the positions of the name and deleted columns in its own SELECT. Deletion is
// looked at first, because deletePlayer also clears the name and the player would otherwise show
// as "anonymous".
std::string shownName(const Row& row, std::size_t nameAt, std::size_t deletedAt) {
  if (row.integer(deletedAt) != 0) return std::string(kDeletedPlayer);
  return row.null(nameAt) ? "anonymous" : row.text(nameAt);
}

// The counts of scores come at two grains: each score, and each run of
// kBucket scores (under the period's name with "/bucket"), so that a rank
// sums a few hundred rows however many games and scores there are.
constexpr std::int64_t kBucket = 1024;
// Rounds down on both sides of zero, so that run b holds the scores from b * 1024 to b * 1024 +
// 1023. Plain division would put -1 in run 0; here -1 and -1024 give -1, and -1025 gives -2.
std::int64_t bucketOf(std::int64_t score) {
  return score >= 0 ? score / kBucket : -((-score + kBucket - 1) / kBucket);
}
// The same rounding as bucketOf, written in SQL for countAllScores. The two must agree, and both
// must follow kBucket: otherwise counts made in bulk and counts changed by countScore would land
// in different runs.
constexpr std::string_view kBucketSql =
    "CASE WHEN score >= 0 THEN score / 1024 ELSE -((1023 - score) / 1024) END";

Answer noPlayer() {
  return refuse(401, "a player's key is needed (Authorization: Bearer KEY)");
}

}  // namespace

// Empties the table, then fills it at both grains, each for the all-time board and for every day
// with ranked games. The conditions match those of onBoard; if they differed, rankOf would add up
// games that the boards do not list.
void countAllScores(Connection& c) {
  const std::string bucket(kBucketSql);
  c.query("DELETE FROM score_counts");
  for (const std::string& grain : {std::string("score"), bucket}) {
    const std::string suffix = grain == "score" ? "" : " || '/bucket'";
    c.query("INSERT INTO score_counts (period, score, n) SELECT 'all'" + suffix + ", " + grain +
            ", COUNT(*) FROM games WHERE status = 'accepted' AND removed = 0 GROUP BY " + grain);
    c.query("INSERT INTO score_counts (period, score, n) SELECT daily_date" + suffix + ", " +
            grain +
            ", COUNT(*) FROM games WHERE status = 'accepted' AND removed = 0 AND ranked_daily = 1 "
            "GROUP BY daily_date, " +
            grain);
  }
}

// secret_ stays empty here and is read by prepare, so prepare has to run before the day's seed is
// asked for.
Board::Board(Pool& pool, Rules rules, std::string gameVersion)
    : pool_(pool), rules_(rules), gameVersion_(std::move(gameVersion)), worker_(randomHex(8)) {}

void Board::prepare() {
  auto c = pool_.take();
  const bool pg = c->engine() == Engine::postgresql;
  // Several servers may start at once on one PostgreSQL: one makes the
  // tables, the others wait for it.
  if (pg) c->query("SELECT pg_advisory_lock(8470)");
  try {
    c->execScript(schema(c->engine()));
    c->execScript(kIndexes);
    // The counts of scores, made from the games when the table is new.
    if (c->query("SELECT 1 FROM score_counts LIMIT 1").empty()) countAllScores(*c);
    // Each start offers a new secret, but one already stored wins, and the value is read back
    // rather than taken from `fresh`. Servers on one database thus share the secret and give the
    // same seed for a day.
    const std::string fresh = randomHex(32);
    c->query("INSERT INTO meta (key, value) VALUES ('daily_secret', $1) ON CONFLICT DO NOTHING",
             {fresh});
    secret_ = c->query("SELECT value FROM meta WHERE key = 'daily_secret'").at(0).text(0);
  } catch (...) {
    if (pg) c->query("SELECT pg_advisory_unlock(8470)");
    throw;
  }
  if (pg) c->query("SELECT pg_advisory_unlock(8470)");
}

// Finds the player by the hash of the key; the key itself is not stored. Gives nullopt for a
// malformed key, or for an unknown one when `create` is false. A deleted player's hash is gone, so
// the old key counts as unknown and with `create` makes a new player.
std::optional<std::int64_t> Board::player(std::string_view key, bool create) {
  if (!goodKey(key)) return std::nullopt;
  const std::string hash = sha256Hex(key);
  auto c = pool_.take();
  auto rows = c->query("SELECT id FROM players WHERE key_hash = $1", {hash});
  if (!rows.empty()) return rows[0].integer(0);
  if (!create) return std::nullopt;
  // On a conflict the insert returns no row instead of failing, so two first requests with one key
  // both end with the same player's id.
  rows = c->query(
      "INSERT INTO players (key_hash, created_ms) VALUES ($1, $2) ON CONFLICT (key_hash) DO "
      "NOTHING RETURNING id",
      {hash, nowMs()});
  if (!rows.empty()) return rows[0].integer(0);
  // Made by another request at the same moment.
  rows = c->query("SELECT id FROM players WHERE key_hash = $1", {hash});
  if (rows.empty()) return std::nullopt;
  return rows[0].integer(0);
}

Answer Board::openSession(std::string_view key, const json& request) {
  if (!request.is_object())
    return refuse(400, "the body is a JSON object: {} or {\"daily\": true}");
  bool daily = false;
  // Unknown fields are refused rather than passed over, so a misspelt "daily" does not quietly
  // open an ordinary session.
  for (const auto& [name, value] : request.items()) {
    if (name != "daily") return refuse(400, "unknown field \"" + name + "\"");
    if (!value.is_boolean()) return refuse(400, "\"daily\" is true or false");
    daily = value.get<bool>();
  }
  // player takes a connection of its own, so it is called before this method takes one; the other
  // methods here keep the same order.
  const auto id = player(key, true);
  if (!id) return noPlayer();
  // One reading of the clock serves the date, the seed and the expiry. With two, a request at
  // midnight could store one day and carry the seed of another.
  const std::int64_t now = nowMs();
  const std::string token = randomHex(32);
  const std::string day = utcDate(now);
  const std::uint32_t seed = daily ? daySeed(secret_, day) : randomSeed();
  auto c = pool_.take();
  // Only the token's hash is stored, so the answer below is the one place the client can get the
  // token. A null daily_date marks an ordinary session, and check relies on that.
  const auto rows = c->query(
      "INSERT INTO sessions (player_id, token_hash, seed, daily_date, issued_ms) "
      "VALUES ($1, $2, $3, $4, $5) RETURNING id",
      {*id, sha256Hex(token), std::int64_t{seed}, daily ? Value{day} : Value{nullptr}, now});
  Answer a;
  a.status = 201;
  a.body = json{{"session", rows.at(0).integer(0)},
                {"token", token},
                {"seed", seed},
                {"daily", daily},
                {"issued", now},
                {"expires", now + rules_.sessionLifetimeMs}};
  if (daily) a.body["date"] = day;
  return a;
}

Answer Board::setName(std::string_view key, const json& request) {
  // The order matters: size and members mean something only for an object, and operator[] on a
  // const json needs the member to be there.
  if (!request.is_object() || !request.contains("name") || !request["name"].is_string() ||
      request.size() != 1)
    return refuse(400, "the body is {\"name\": \"...\"}");
  // Checked before the player is looked up, so a refused name does not create a player.
  const NameCheck name = checkName(request["name"].get<std::string>());
  if (!name.name) return refuse(422, name.problem);
  const auto id = player(key, true);
  if (!id) return noPlayer();
  auto c = pool_.take();
  c->query("UPDATE players SET name = $1 WHERE id = $2", {*name.name, *id});
  Answer a;
  a.body = json{{"name", *name.name}};
  return a;
}

Answer Board::deletePlayer(std::string_view key) {
  const auto id = player(key, false);
  if (!id) return refuse(404, "no player has this key");
  auto c = pool_.take();
  // The row stays because the games refer to it; they remain on the boards under the deleted
  // player's name. Clearing key_hash cuts the tie to the key for good.
  c->query("UPDATE players SET key_hash = NULL, name = NULL, deleted = 1 WHERE id = $1", {*id});
  Answer a;
  a.body = json{{"deleted", true}};
  return a;
}

Answer Board::daily() {
  const std::string day = utcDate(nowMs());
  Answer a;
  a.body = json{{"date", day}, {"seed", daySeed(secret_, day)}};
  return a;
}

namespace {
// The games of a board, in the form its partial index has them.
std::string onBoard(bool day) {
  return day ? "status = 'accepted' AND removed = 0 AND ranked_daily = 1 AND daily_date = $1"
             : "status = 'accepted' AND removed = 0 AND $1 = 'all'";
}
}  // namespace

// For score 5000 the run is 4, which ends before 5120. The sums take the runs above 4, then the
// scores 5001 to 5119, then the games at 5000 with a smaller id. With 3, 2 and 1 games found
// there, the rank is 7.
std::int64_t Board::rankOf(Connection& c, std::int64_t id, std::int64_t score,
                           const std::optional<std::string>& day) {
  // The games above: the runs of scores above this one's, the scores above
  // it within its run, then those level with it that came first.
  const std::string period = day ? *day : "all";
  const std::int64_t bucket = bucketOf(score);
  const auto rows = c.query(
      "SELECT (SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE period = $4 AND score > $5) + "
      "(SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE period = $1 AND score > $2 AND score "
      "< $6) + (SELECT COUNT(*) FROM games WHERE " +
          onBoard(day.has_value()) + " AND score = $2 AND id < $3)",
      {period, score, id, period + "/bucket", bucket, (bucket + 1) * kBucket});
  return rows.at(0).integer(0) + 1;
}

// Adds `change` to both grains, so a score counts once by itself and once in its run. Callers do
// this in the transaction that changes the game, or the counts and the games would drift apart. A
// count that falls to 0 keeps its row, which adds nothing to a rank.
void countScore(Connection& c, const std::string& period, std::int64_t score, int change) {
  for (const auto& [name, key] :
       {std::pair{period, score}, std::pair{period + "/bucket", bucketOf(score)}})
    c.query(
        "INSERT INTO score_counts (period, score, n) VALUES ($1, $2, $3) ON CONFLICT (period, "
        "score) DO UPDATE SET n = score_counts.n + $3",
        {name, key, std::int64_t{change}});
}

namespace {
// entry reads these by position, with the name at 5 and the deletion mark at 6, so a change of
// order here needs the same change there.
constexpr std::string_view kEntryColumns =
    "g.id, g.score, g.level, g.ticks, g.date, p.name, p.deleted";
json entry(const Row& row, std::int64_t rank) {
  return json{{"rank", rank},
              {"name", shownName(row, 5, 6)},
              {"score", row.integer(1)},
              {"level", row.integer(2)},
              {"ticks", row.integer(3)},
              {"date", row.text(4)},
              {"game", row.integer(0)}};
}
// The digits are checked before std::stoi, which would throw on other text. The day is held to 1
// to 31 without regard to the month.
bool goodDate(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
  const int month = std::stoi(d.substr(5, 2)), dayOf = std::stoi(d.substr(8, 2));
  return month >= 1 && month <= 12 && dayOf >= 1 && dayOf <= 31;
}
}  // namespace

// Gives the top of a board, or with `aroundMe` the stretch around the player's best game. A key is
// optional for the top. An unknown key is refused only with `aroundMe`; otherwise the answer just
// has no "me".
Answer Board::board(const std::string& period, int limit, bool aroundMe, std::string_view key) {
  std::optional<std::string> day;
  if (period != "all") {
    if (!goodDate(period)) return refuse(400, "period is \"all\" or a date YYYY-MM-DD");
    day = period;
  }
  if (limit < 1 || limit > 100) return refuse(400, "limit is from 1 to 100");
  std::optional<std::int64_t> me;
  if (!key.empty()) {
    me = player(key, false);
    if (!me && aroundMe) return refuse(404, "no player has this key");
  } else if (aroundMe) {
    return noPlayer();
  }
  auto c = pool_.take();
  const std::string from = std::string("SELECT ") + std::string(kEntryColumns) +
                           " FROM games g JOIN players p ON p.id = g.player_id WHERE g." +
                           onBoard(day.has_value()) + " ";
  // Every query reads the board's index in order, from its top or from
  // the player's best: none counts or skips its way down.
  const auto read = [&](const std::string& where, const std::string& order, std::int64_t n,
                        std::vector<Value> values) {
    values.insert(values.begin(), period);
    values.push_back(n);
    return c->query(
        from + where + " ORDER BY " + order + " LIMIT $" + std::to_string(values.size()), values);
  };
  json result{{"period", period}, {"entries", json::array()}};
  std::optional<Row> best;
  if (me) {
    // The same order as the board, so the first row is the player's highest score and, among
    // equals, the earliest game.
    const auto rows = read("AND g.player_id = $2", "g.score DESC, g.id", 1, {*me});
    if (!rows.empty()) best = rows[0];
  }
  std::optional<std::int64_t> bestRank;
  if (best) bestRank = rankOf(*c, best->integer(0), best->integer(1), day);
  Rows rows;
  std::int64_t firstRank = 1;
  // A known player with no game on this board gets the top instead, and "me" is null.
  if (aroundMe && best) {
    const std::int64_t score = best->integer(1), id = best->integer(0);
    // Nearest first: those level with it that came before, then the
    // higher scores from the lowest up.
    Rows above = read("AND g.score = $2 AND g.id < $3", "g.id DESC", limit / 2, {score, id});
    if (static_cast<int>(above.size()) < limit / 2)
      for (Row& r : read("AND g.score > $2", "g.score ASC, g.id DESC",
                         limit / 2 - static_cast<std::int64_t>(above.size()), {score}))
        above.push_back(std::move(r));
    // Places not filled above go to the games below. With limit 10 and a best at rank 3, two games
    // lie above and eight rows follow, the player's own first. With limit 1 nothing is read above
    // and the own game is the single row.
    const std::int64_t below = limit - static_cast<std::int64_t>(above.size());
    Rows rest = read("AND g.score = $2 AND g.id >= $3", "g.id", below, {score, id});
    if (static_cast<std::int64_t>(rest.size()) < below)
      for (Row& r : read("AND g.score < $2", "g.score DESC, g.id",
                         below - static_cast<std::int64_t>(rest.size()), {score}))
        rest.push_back(std::move(r));
    // `above` was read from the nearest game upwards, so it is turned round to run from best to
    // worst. Moving the rows out leaves the vector's size as it was, and the first rank is worked
    // out from it: 3 - 2 = 1.
    rows.assign(std::make_move_iterator(above.rbegin()), std::make_move_iterator(above.rend()));
    for (Row& r : rest) rows.push_back(std::move(r));
    firstRank = *bestRank - static_cast<std::int64_t>(above.size());
  } else {
    rows = read("", "g.score DESC, g.id", limit, {});
  }
  for (std::size_t i = 0; i < rows.size(); ++i)
    result["entries"].push_back(entry(rows[i], firstRank + static_cast<std::int64_t>(i)));
  if (me) result["me"] = best ? entry(*best, *bestRank) : json(nullptr);
  Answer a;
  a.body = std::move(result);
  return a;
}

// Builds the answer from the stored row alone, so a client that asks later gets the same verdict
// as the one whose request ran the check. A removed game answers like one that never existed.
Answer Board::gameAnswer(Connection& c, std::int64_t id) {
  const auto rows = c.query(
      "SELECT status, error_code, error, score, level, ticks, flagged, ranked_daily, daily_date, "
      "date, removed FROM games WHERE id = $1",
      {id});
  if (rows.empty() || rows[0].integer(10) != 0) return refuse(404, "no such game");
  const Row& r = rows[0];
  const std::string status = r.text(0);
  if (status == "checking") {
    Answer a;
    a.status = 202;
    a.body = json{{"game", id}, {"status", "checking"}};
    a.headers["Location"] = "/v1/games/" + std::to_string(id);
    a.headers["Retry-After"] = "1";
    return a;
  }
  if (status == "refused") {
    // The status and reason that check stored become the HTTP answer again, so asking for a
    // refused game gives its error code and not 200.
    Answer a = refuse(static_cast<int>(r.integer(1)), r.text(2));
    a.body["game"] = id;
    a.body["status"] = "refused";
    return a;
  }
  // A ranked game is placed on its day's board first; a practice game of the day has only its
  // all-time rank.
  const bool ranked = r.integer(7) != 0;
  const std::optional<std::string> day = ranked ? std::optional(r.text(8)) : std::nullopt;
  Answer a;
  a.body = json{{"game", id},
                {"status", "accepted"},
                {"score", r.integer(3)},
                {"level", r.integer(4)},
                {"rank", rankOf(c, id, r.integer(3), day)},
                {"period", day ? *day : "all"},
                {"ticks", r.integer(5)},
                {"date", r.text(9)},
                {"flagged", r.integer(6) != 0}};
  if (!r.null(8)) a.body["daily"] = ranked ? "ranked" : "practice";
  // A ranked game of the day is on the all-time board too: its rank there.
  if (day) a.body["all_time_rank"] = rankOf(c, id, r.integer(3), std::nullopt);
  return a;
}

Answer Board::game(std::int64_t id) {
  auto c = pool_.take();
  return gameAnswer(*c, id);
}

Answer Board::replay(std::int64_t id) {
  auto c = pool_.take();
  const auto rows = c->query(
      "SELECT replay FROM games WHERE id = $1 AND status = 'accepted' AND removed = 0", {id});
  if (rows.empty() || rows[0].null(0)) return refuse(404, "no such game");
  Answer a;
  // The size limit bounds what unpacking may produce, as it does wherever a stored file is read
  // back.
  a.text = inflate(rows[0].text(0), rules_.maxReplayBytes);
  a.contentType = "text/plain; charset=utf-8";
  a.headers["Content-Disposition"] =
      "attachment; filename=\"game-" + std::to_string(id) + ".replay\"";
  return a;
}

Answer Board::health() {
  auto c = pool_.take();
  // The query makes the answer depend on the database and not just on this process being up.
  c->query("SELECT 1");
  Answer a;
  a.body = json{{"ok", true}};
  return a;
}

// The checks run from the cheap to the costly, and nothing is written until all have passed. The
// caller goes on to check() with the returned id and the same text.
Board::Submitted Board::submit(std::int64_t sessionId, std::string_view key, std::string_view token,
                               std::string_view contentType, const std::string& text,
                               const std::function<bool()>& reserve) {
  const auto me = player(key, false);
  if (!me) return {noPlayer(), 0};
  if (token.empty())
    return {refuse(401, "the session's token is needed (Vendra-Session-Token: TOKEN)"), 0};
  auto c = pool_.take();
  const auto rows = c->query(
      "SELECT player_id, token_hash, seed, issued_ms, prefix_length, prefix_hash FROM sessions "
      "WHERE id = $1",
      {sessionId});
  if (rows.empty()) return {refuse(404, "no such session"), 0};
  const Row& s = rows[0];
  // The token and the key together: either alone is useless.
  if (s.integer(0) != *me || !sameHash(s.text(1), sha256Hex(token)))
    return {refuse(403, "this session's token and this player's key do not belong together"), 0};
  const std::int64_t now = nowMs();
  if (now - s.integer(3) > rules_.sessionLifetimeMs)
    return {refuse(410, "the session has expired: open a new one"), 0};
  // Parameters after the semicolon are dropped: "text/plain; charset=utf-8" counts as
  // "text/plain". With no semicolon, find gives npos and the whole text is kept.
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  if (type != "text/plain") return {refuse(415, "the replay file is sent as text/plain"), 0};
  if (auto refusal = checkHeader(text, static_cast<std::uint32_t>(s.integer(2)), gameVersion_))
    return {refuse(refusal->status, refusal->reason), 0};
  const std::int64_t prefixLength = s.integer(4);
  // The length is compared first, so a shorter file is refused without hashing. A session with no
  // accepted game yet has length 0 and skips this.
  if (prefixLength > 0 && (static_cast<std::int64_t>(text.size()) < prefixLength ||
                           sha256Hex(std::string_view(text).substr(0, prefixLength)) != s.text(5)))
    return {refuse(409, "the file does not begin with this session's earlier file"), 0};
  // Asked last, so that a file refused above does not take a place in the queue.
  if (!reserve()) {
    Answer busy = refuse(503, "busy: too many games are being checked; retry in a few seconds");
    busy.headers["Retry-After"] = "5";
    return {busy, 0};
  }
  // The game and its job are stored together: a game left "checking" without a job would not be
  // found by claimOrphan. The job starts out claimed by this worker, so other servers leave it
  // alone until the claim runs out.
  const std::int64_t id = inTransaction(*c, [&] {
    const auto inserted = c->query(
        "INSERT INTO games (session_id, player_id, status, submitted_ms, date, replay, "
        "replay_size) VALUES ($1, $2, 'checking', $3, $4, $5, $6) RETURNING id",
        {sessionId, *me, now, utcDate(now), Blob{deflate(text)},
         static_cast<std::int64_t>(text.size())});
    const std::int64_t game = inserted.at(0).integer(0);
    c->query("INSERT INTO jobs (game_id, claimed_by, claimed_until_ms) VALUES ($1, $2, $3)",
             {game, worker_, now + rules_.claimTimeoutMs});
    return game;
  });
  return {std::nullopt, id};
}

Answer Board::check(std::int64_t id, const std::string& text, const PictureLoader& pictures) {
  // The replay runs before a connection is taken or a row locked, so a long game does not hold up
  // the database.
  const Verified v = verify(text, pictures, rules_.tickBudget);
  auto c = pool_.take();
  // All decisions are made under row locks in one transaction. The game's lock lets one of two
  // checkers settle it, and the session's lock makes two games of one session settle one after the
  // other, so each sees the last_end_tick and prefix the other left.
  inTransaction(*c, [&] {
    const auto games = c->query(
        "SELECT status, session_id, player_id, submitted_ms FROM games WHERE id = $1 FOR UPDATE",
        {id});
    if (games.empty() || games[0].text(0) != "checking") {
      // Settled by another process meanwhile: its verdict stands.
      c->query("DELETE FROM jobs WHERE game_id = $1", {id});
      return;
    }
    const std::int64_t sessionId = games[0].integer(1), playerId = games[0].integer(2);
    const std::int64_t submitted = games[0].integer(3);
    const auto sessions = c->query(
        "SELECT issued_ms, prefix_length, prefix_hash, last_end_tick, daily_date FROM sessions "
        "WHERE id = $1 FOR UPDATE",
        {sessionId});
    const Row& s = sessions.at(0);
    // Refusals return normally instead of throwing, so the verdict and the job's removal are kept
    // by the transaction, and gameAnswer then reads them back.
    const auto settleRefused = [&](int code, const std::string& why) {
      c->query(
          "UPDATE games SET status = 'refused', error_code = $1, error = $2, ticks = $3 WHERE "
          "id = $4",
          {std::int64_t{code}, why, std::int64_t{v.ticks}, id});
      c->query("DELETE FROM jobs WHERE game_id = $1", {id});
    };
    if (v.refusal) return settleRefused(v.refusal->status, v.refusal->reason);
    // Measured to the moment of submission, not to now, so time spent waiting in the queue does
    // not count as play. At factor 1.0, 4000 ticks need 60000 ms since the session was issued.
    const Timing time = timing(submitted - s.integer(0), v.ticks, rules_.playTimeFactor);
    if (time.tooEarly)
      return settleRefused(422, "the game arrived sooner than its " + std::to_string(v.ticks) +
                                    " ticks of play allow");
    // If the session's last accepted game ended at tick 9000, a game starting at 0 is refused and
    // one starting at 9000 or later goes on.
    if (v.game.startTick < s.integer(3))
      return settleRefused(409, "this game of the session was taken already");
    // submit compared this already, but another game of the session may have been accepted since
    // and made the prefix longer.
    const std::int64_t prefixLength = s.integer(1);
    if (prefixLength > 0 &&
        (static_cast<std::int64_t>(text.size()) < prefixLength ||
         sha256Hex(std::string_view(text).substr(0, prefixLength)) != s.text(2)))
      return settleRefused(409, "the file does not begin with this session's earlier file");
    const std::optional<std::string> day = s.null(4) ? std::nullopt : std::optional(s.text(4));
    bool ranked = false;
    if (day) {
      if (!v.fixedStart)
        return settleRefused(422,
                             "the day's game begins with a click on Start before the "
                             "first tick");
      // The player's own games are left out of the search, so sending one's own inputs again is
      // not refused here.
      if (!c->query("SELECT 1 FROM games WHERE status = 'accepted' AND daily_date = $1 AND "
                    "inputs_hash = $2 AND player_id <> $3 LIMIT 1",
                    {*day, v.inputsHash, playerId})
               .empty())
        return settleRefused(409, "the same inputs as another player's game of the day");
      // Two sessions of one player have separate session locks. This lock on the player makes
      // their checks take turns, so that both cannot find the day still free and both be ranked.
      c->query("SELECT id FROM players WHERE id = $1 FOR UPDATE", {playerId});
      // Ranked is the player's first accepted game of the day that starts at tick 0; later ones
      // are accepted as practice. The search does not look at `removed`, so a removed ranked game
      // still uses up the day.
      ranked = v.game.startTick == 0 &&
               c->query(
                    "SELECT 1 FROM games WHERE status = 'accepted' AND ranked_daily = 1 AND "
                    "daily_date = $1 AND player_id = $2 LIMIT 1",
                    {*day, playerId})
                   .empty();
    }
    const bool flagged = time.flagged;
    c->query(
        "UPDATE games SET status = 'accepted', score = $1, level = $2, ticks = $3, start_tick = "
        "$4, end_tick = $5, daily_date = $6, ranked_daily = $7, inputs_hash = $8, flagged = $9 "
        "WHERE id = $10 AND status = 'checking'",
        {std::int64_t{v.game.score}, std::int64_t{v.game.level}, std::int64_t{v.ticks},
         std::int64_t{v.game.startTick}, std::int64_t{v.game.endTick},
         day ? Value{*day} : Value{nullptr}, std::int64_t{ranked}, v.inputsHash,
         std::int64_t{flagged}, id});
    // Every accepted game counts on the all-time board, and a ranked one on its day's board as
    // well. removeGame undoes exactly these steps.
    countScore(*c, "all", v.game.score, 1);
    if (ranked) countScore(*c, *day, v.game.score, 1);
    // From here on the session's next file must begin with this prefix, and its game must not
    // start before this one's end.
    c->query(
        "UPDATE sessions SET prefix_length = $1, prefix_hash = $2, last_end_tick = $3 WHERE id = "
        "$4",
        {static_cast<std::int64_t>(v.prefixLength), v.prefixHash, std::int64_t{v.game.endTick},
         sessionId});
    c->query("DELETE FROM jobs WHERE game_id = $1", {id});
  });
  return gameAnswer(*c, id);
}

// Meant to be called again and again: each call takes at most one job, the lowest game id whose
// claim has run out. nullopt means there is nothing to check now.
std::optional<std::pair<std::int64_t, std::string>> Board::claimOrphan() {
  auto c = pool_.take();
  const std::int64_t now = nowMs();
  const auto claimed = inTransaction(*c, [&]() -> std::optional<std::int64_t> {
    // SKIP LOCKED passes over a job that another server is just claiming, so two servers neither
    // wait for each other nor take the same one. A claim made at 1000000 with 30000 ms is free
    // again after 1030000.
    const auto rows = c->query(
        "SELECT game_id FROM jobs WHERE claimed_until_ms < $1 ORDER BY game_id LIMIT 1 FOR "
        "UPDATE SKIP LOCKED",
        {now});
    if (rows.empty()) return std::nullopt;
    const std::int64_t game = rows[0].integer(0);
    c->query("UPDATE jobs SET claimed_by = $1, claimed_until_ms = $2 WHERE game_id = $3",
             {worker_, now + rules_.claimTimeoutMs, game});
    return game;
  });
  if (!claimed) return std::nullopt;
  const auto rows = c->query("SELECT replay FROM games WHERE id = $1", {*claimed});
  if (rows.empty() || rows[0].null(0)) return std::nullopt;
  return std::pair{*claimed, inflate(rows[0].text(0), rules_.maxReplayBytes)};
}

// The name belongs to the player, so it disappears from all of that player's games at once. The
// key still works, and setName can set a name again.
int Board::hideName(std::int64_t game) {
  auto c = pool_.take();
  const auto rows = c->query("SELECT player_id FROM games WHERE id = $1", {game});
  if (rows.empty()) {
    std::fprintf(stderr, "vendra-board: no game %lld\n", static_cast<long long>(game));
    return 1;
  }
  c->query("UPDATE players SET name = NULL WHERE id = $1", {rows[0].integer(0)});
  std::printf("game %lld: its player's name is hidden (shown as \"anonymous\")\n",
              static_cast<long long>(game));
  return 0;
}

int Board::removeGame(std::int64_t game) {
  auto c = pool_.take();
  const bool found = inTransaction(*c, [&] {
    const auto rows = c->query(
        "SELECT status, removed, score, ranked_daily, daily_date FROM games WHERE id = $1 FOR "
        "UPDATE",
        {game});
    if (rows.empty()) return false;
    const Row& r = rows[0];
    // Only an accepted game not yet removed was counted, so a second removal of the same game does
    // not take its score off twice.
    if (r.text(0) == "accepted" && r.integer(1) == 0) {
      // Off the boards' counts of scores too.
      std::vector<std::string> periods{"all"};
      if (r.integer(3) != 0) periods.push_back(r.text(4));
      for (const std::string& period : periods) countScore(*c, period, r.integer(2), -1);
    }
    // The row stays with its status and inputs hash while the file is dropped. The boards, game()
    // and replay() pass over it from then on.
    c->query("UPDATE games SET removed = 1, replay = NULL WHERE id = $1", {game});
    return true;
  });
  if (!found) {
    std::fprintf(stderr, "vendra-board: no game %lld\n", static_cast<long long>(game));
    return 1;
  }
  std::printf("game %lld removed\n", static_cast<long long>(game));
  return 0;
}

// Flagged games are accepted and stay on the boards; this list lets the operator judge them. The
// time shown drops the fraction, so 61999 ms is printed as 61 s.
int Board::listFlagged() {
  auto c = pool_.take();
  const auto rows = c->query(
      "SELECT g.id, g.score, g.ticks, g.submitted_ms - s.issued_ms, p.name, p.deleted FROM games "
      "g JOIN sessions s ON s.id = g.session_id JOIN players p ON p.id = g.player_id WHERE "
      "g.flagged = 1 AND g.removed = 0 ORDER BY g.id");
  for (const Row& r : rows)
    std::printf("game %s: score %s, %s ticks, sent %s s after its session was issued, by %s\n",
                r.text(0).c_str(), r.text(1).c_str(), r.text(2).c_str(),
                std::to_string(r.integer(3) / 1000).c_str(), shownName(r, 4, 5).c_str());
  return 0;
}

// Replays each accepted game and reports differences without changing what is stored. Returns 1
// when at least one game differs, so a script can tell.
int Board::recheckAll(const PictureLoader& pictures) {
  auto c = pool_.take();
  std::int64_t after = 0, checked = 0, differ = 0;
  for (;;) {
    // Reads on from the last id seen, 100 rows at a time, so the stored files are not all in
    // memory at once and games accepted or removed meanwhile do not shift the pages.
    const auto rows = c->query(
        "SELECT id, score, level, ticks, replay FROM games WHERE status = 'accepted' AND removed "
        "= 0 AND id > $1 ORDER BY id LIMIT 100",
        {after});
    if (rows.empty()) break;
    for (const Row& r : rows) {
      after = r.integer(0);
      ++checked;
      const Verified v =
          verify(inflate(r.text(4), rules_.maxReplayBytes), pictures, rules_.tickBudget);
      if (v.refusal) {
        ++differ;
        std::printf("game %lld: %s\n", static_cast<long long>(after), v.refusal->reason.c_str());
      } else if (v.game.score != r.integer(1) || v.game.level != r.integer(2) ||
                 v.ticks != r.integer(3)) {
        ++differ;
        std::printf("game %lld: replays to score %d, level %d, %u ticks; stored %s, %s, %s\n",
                    static_cast<long long>(after), v.game.score, v.game.level, v.ticks,
                    r.text(1).c_str(), r.text(2).c_str(), r.text(3).c_str());
      }
    }
  }
  std::printf("%lld games checked, %lld differ\n", static_cast<long long>(checked),
              static_cast<long long>(differ));
  return differ == 0 ? 0 : 1;
}

}  // namespace vendra::board
