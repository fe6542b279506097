// The board's requests and the defensive reading of its answers.
#include "board_client/api.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board_client/client.h"
#include "board_client/player_key.h"
#include "board_client/words.h"

namespace vendra::board {
namespace {

using Kind = Failure::Kind;

// Twenty-two characters, which readSession takes as a token, while the table's three-character one
// is refused. The request tests search logged text for this same string, so it has to be
// distinctive enough not to turn up there by chance.
constexpr const char* kToken = "t0k3n-0123456789abcdef";

// One answer and what must come of it. `kind` is compared only when `ok` is false; the rows that
// succeed still have to fill it, and the value they give is never looked at.
struct SessionCase {
  const char* what;
  int status;
  std::string body;
  bool ok;
  Kind kind;  // when not ok
};

class SessionAnswers : public ::testing::TestWithParam<SessionCase> {};

// Each row goes through readSession once. Whatever the body was, a failure must leave a message
// fit to show on a single line.
TEST_P(SessionAnswers, AreReadOrRefusedWithOneLine) {
  const SessionCase& c = GetParam();
  // Status 0 stands for no HTTP answer at all, so only that row carries a transport error; with
  // any other status the error stays empty and the status and body alone decide.
  const Outcome<BoardSession> outcome =
      readSession(Response{c.status, c.body, c.status == 0 ? "timed out" : ""});
  // An assertion that stops the test, because the lines below read `value` or `failure` according
  // to `c.ok` and would read the wrong one after a mismatch.
  ASSERT_EQ(outcome.ok(), c.ok) << c.what;
  if (c.ok) {
    EXPECT_EQ(outcome.value->token, kToken);
    return;
  }
  // The kind separates no answer (unreachable), 429 and the 5xx rows (busy), 401 (refused), and
  // everything that cannot be understood (garbled), a 302 included.
  EXPECT_EQ(outcome.failure.kind, c.kind) << c.what;
  EXPECT_FALSE(outcome.failure.message.empty());
  EXPECT_EQ(outcome.failure.message.find('\n'), std::string::npos);
  // The bound holds for the rows with huge bodies too, so a message can never be a copy of what
  // the board sent.
  EXPECT_LE(outcome.failure.message.size(), 160u);
}

// A complete, valid answer, kept apart because two rows use it: once as it is, and once with two
// megabytes of spaces behind it. Trailing spaces are legal JSON, so in that second row only the
// size can be the reason for refusing.
const std::string good =
    std::string(R"({"session": "s1", "token": ")") + kToken + R"(", "seed": 42, "daily": false})";

// The seed has to fit 32 unsigned bits: 4294967295 is taken, 4294967296 and -1 are not, nor is a
// fraction or a number in quotes. An id may come as a number, but not with characters that would
// change a request's path, since it is later put into one. The row of 100,000 nested brackets must
// come back as a failure and not exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionAnswers,
    ::testing::Values(
        SessionCase{"good", 201, good, true, Kind::garbled},
        SessionCase{
            "a number for an id", 201,
            std::string(R"({"session": 77, "token": ")") + kToken + R"(", "seed": 4294967295})",
            true, Kind::garbled},
        SessionCase{"no answer", 0, "", false, Kind::unreachable},
        SessionCase{"server error", 500, "<html>oops</html>", false, Kind::busy},
        SessionCase{"busy with a reason", 503, R"({"error": "busy, retry"})", false, Kind::busy},
        SessionCase{"too many", 429, "{}", false, Kind::busy},
        SessionCase{"refused", 401, R"({"error": "no such player"})", false, Kind::refused},
        SessionCase{"a redirect", 302, "", false, Kind::garbled},
        SessionCase{"junk", 201, "\x01\x02garbage{{{", false, Kind::garbled},
        SessionCase{"empty", 201, "", false, Kind::garbled},
        SessionCase{"an array", 201, "[1,2,3]", false, Kind::garbled},
        SessionCase{"no token", 201, R"({"session": "s1", "seed": 42})", false, Kind::garbled},
        SessionCase{"a token that breaks a header", 201,
                    R"({"session": "s1", "token": "abcdefghijklmnop\r\nX-Evil: 1", "seed": 42})",
                    false, Kind::garbled},
        SessionCase{"a short token", 201, R"({"session": "s1", "token": "abc", "seed": 42})", false,
                    Kind::garbled},
        SessionCase{
            "an id that climbs out of the path", 201,
            std::string(R"({"session": "../admin", "token": ")") + kToken + R"(", "seed": 42})",
            false, Kind::garbled},
        SessionCase{
            "a seed out of range", 201,
            std::string(R"({"session": "s1", "token": ")") + kToken + R"(", "seed": 4294967296})",
            false, Kind::garbled},
        SessionCase{"a negative seed", 201,
                    std::string(R"({"session": "s1", "token": ")") + kToken + R"(", "seed": -1})",
                    false, Kind::garbled},
        SessionCase{"a seed as text", 201,
                    std::string(R"({"session": "s1", "token": ")") + kToken + R"(", "seed": "42"})",
                    false, Kind::garbled},
        SessionCase{"a fractional seed", 201,
                    std::string(R"({"session": "s1", "token": ")") + kToken + R"(", "seed": 4.5})",
                    false, Kind::garbled},
        SessionCase{"nested deep", 201, std::string(100000, '[') + std::string(100000, ']'), false,
                    Kind::garbled},
        SessionCase{"over a megabyte", 201, good + std::string(2 * 1024 * 1024, ' '), false,
                    Kind::garbled}));

TEST(BoardAnswers, ARefusalSaysTheBoardsReasonOnOneSafeLine) {
  // The doubled backslashes leave JSON escapes in the body, so the newline and the control
  // character appear only once the reader has decoded the string. Cleaning must therefore happen
  // after parsing.
  const Outcome<Verdict> outcome = readVerdict(
      Response{409,
               "{\"error\": \"game already taken\\n\\u0007<script>" + std::string(300, 'x') + "\"}",
               {}});
  ASSERT_FALSE(outcome.ok());
  // Sending the same game again would get the same 409, so this failure must not invite a retry.
  EXPECT_FALSE(outcome.failure.retryable());
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test. Between "taken" and "<script>" a single space is left of the newline and the control
  // character; the tag itself stays, as plain text.
  EXPECT_EQ(outcome.failure.message.rfind("The board refused it: game already taken <script>", 0),
            0u)
      << outcome.failure.message;
  EXPECT_LE(outcome.failure.message.size(), 130u);
  // The 300 letters do not fit the 130 bytes allowed, and the dots show that the reason was cut.
  EXPECT_NE(outcome.failure.message.find("..."), std::string::npos);
}

TEST(BoardAnswers, VerdictsCheckedAndStillChecking) {
  // Without a `period` the rank counts as the all-time one, so dayRank stays 0, the value for no
  // rank. A score may be negative.
  const auto ranked =
      readVerdict(Response{201, R"({"game": "g9", "score": -3, "level": 2, "rank": 340})", {}});
  ASSERT_TRUE(ranked.ok());
  EXPECT_EQ(ranked.value->score, -3);
  EXPECT_EQ(ranked.value->rank, 340);
  EXPECT_EQ(ranked.value->dayRank, 0);
  EXPECT_FALSE(ranked.value->checking);

  // A ranked day's game: its rank on the day's board, and on the all-time
  // board beside it (a rank that is no rank is not shown).
  for (const auto& [allTime, expected] :
       std::vector<std::pair<std::string, std::int64_t>>{{R"(, "all_time_rank": 340)", 340},
                                                         {R"(, "all_time_rank": "340")", 0},
                                                         {R"(, "all_time_rank": 0)", 0},
                                                         {R"(, "all_time_rank": 3.5)", 0},
                                                         {"", 0}}) {
    // The period is a date, so `rank` 12 goes to dayRank and only `all_time_rank` can fill rank. A
    // bad value there, such as "340" in quotes or 3.5, costs that one rank and not the whole
    // verdict.
    const auto both = readVerdict(Response{
        201,
        R"({"game": 9, "score": 40, "level": 1, "rank": 12, "period": "2027-01-03", "daily": "ranked")" +
            allTime + "}",
        {}});
    ASSERT_TRUE(both.ok()) << allTime;
    EXPECT_EQ(both.value->dayRank, 12) << allTime;
    EXPECT_EQ(both.value->rank, expected) << allTime;
  }
  // On a plain game's answer the member says nothing: its rank is the all-time one.
  const auto plain = readVerdict(Response{
      201,
      R"({"game": 9, "score": 40, "level": 1, "rank": 7, "period": "all", "all_time_rank": 99})",
      {}});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value->rank, 7);

  // The board's own form: `rank` on the board `period` names, "daily" saying
  // whether a day's game was ranked.
  const auto daily =
      readVerdict(Response{201,
                           R"({"game": 9, "status": "accepted", "score": 40, "level": 1,
      "rank": 12, "period": "2027-01-03", "daily": "ranked", "flagged": false})",
                           {}});
  ASSERT_TRUE(daily.ok());
  EXPECT_EQ(daily.value->dayRank, 12);
  EXPECT_EQ(daily.value->rank, 0);
  EXPECT_FALSE(daily.value->practice);
  // A practice game is placed on the all-time board: its period is "all", so the 3 lands in rank,
  // and `practice` is set from the "daily" member.
  const auto practice =
      readVerdict(Response{201,
                           R"({"game": 9, "status": "accepted", "score": 40, "level": 1,
      "rank": 3, "period": "all", "daily": "practice"})",
                           {}});
  ASSERT_TRUE(practice.ok());
  EXPECT_TRUE(practice.value->practice);
  EXPECT_EQ(practice.value->rank, 3);
  // The HTTP status is 200, yet the outcome is a failure: the "status" member in the body has the
  // last word, and its "error" text must reach the message.
  const auto refused = readVerdict(
      Response{200, R"({"game": 9, "status": "refused", "error": "no game over"})", {}});
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.failure.retryable());
  EXPECT_NE(refused.failure.message.find("no game over"), std::string::npos);

  // While the board is still checking there is no score to give, so this answer is complete
  // without one, unlike the checked games below.
  const auto checking = readVerdict(Response{202, R"({"game": "g9", "status": "checking"})", {}});
  ASSERT_TRUE(checking.ok());
  EXPECT_TRUE(checking.value->checking);

  // A checked game must say its score: a board that leaves it out is not one.
  EXPECT_FALSE(readVerdict(Response{201, R"({"game": "g9", "rank": 1})", {}}).ok());
  // The game's id is as necessary as its score.
  EXPECT_FALSE(readVerdict(Response{201, R"({"score": 5, "level": 1})", {}}).ok());
}

TEST(BoardAnswers, ABoardKeepsItsGoodEntriesAndLeavesOutTheBadOnes) {
  // Five entries, of which two can be used. The second has its rank in quotes, the fourth an id
  // with a slash in it, and the last is not an object at all. The third shows what is tolerated: a
  // numeric id and a missing date.
  const std::string body = R"({"period": "2027-01-03", "entries": [
      {"rank": 1, "name": "Ann", "score": 1250, "level": 3, "ticks": 10740, "date": "2027-01-03T06:49:00Z", "game": "g1"},
      {"rank": "2", "name": "Bad", "score": 1, "level": 1, "ticks": 1, "date": "", "game": "g2"},
      {"rank": 3, "name": "<b>Bo\u0007b</b>", "score": 900, "level": 2, "ticks": 5000, "game": 33, "me": true},
      {"rank": 4, "name": "Cy", "score": 800, "level": 2, "ticks": 4000, "game": "g/4"},
      17],
    "me": {"rank": 1, "name": "Ann", "score": 1250, "level": 3, "ticks": 10740, "game": "g1"}})";
  const Outcome<Board> outcome = readBoard(Response{200, body, {}});
  ASSERT_TRUE(outcome.ok());
  const Board& board = *outcome.value;
  EXPECT_EQ(board.period, "2027-01-03");
  // An assertion that stops the test, since both entries are indexed below.
  ASSERT_EQ(board.entries.size(), 2u);
  EXPECT_EQ(board.entries[0].name, "Ann");
  EXPECT_EQ(board.entries[0].date, "2027-01-03T06:49:00Z");
  EXPECT_TRUE(board.entries[0].mine);  // the "me" the board gave
  ASSERT_TRUE(board.me);
  EXPECT_EQ(board.me->rank, 1);
  EXPECT_EQ(board.entries[1].name, "<b>Bob</b>");  // text, with its control character left out
  EXPECT_EQ(board.entries[1].game, "33");
  // This entry said "me": true of itself, which counts for nothing: the player's own entry is the
  // one matching the board's top-level "me", here g1.
  EXPECT_FALSE(board.entries[1].mine);
  // A missing list is a failure, while an empty one, as in the next answer, is a good board with
  // nobody on it.
  EXPECT_FALSE(readBoard(Response{200, R"({"period": "all"})", {}}).ok());
  const auto nobody =
      readBoard(Response{200, R"({"period": "all", "entries": [], "me": null})", {}});
  ASSERT_TRUE(nobody.ok());
  EXPECT_FALSE(nobody.value->me);
}

TEST(BoardAnswers, TheDailySeedAndTheAnswersWithNothingToRead) {
  const auto daily = readDaily(Response{200, R"({"date": "2027-01-03", "seed": 123456})", {}});
  ASSERT_TRUE(daily.ok());
  EXPECT_EQ(daily.value->seed, 123456u);
  // The seed alone is fine here; the date is what makes the answer unusable.
  EXPECT_FALSE(readDaily(Response{200, R"({"date": "today", "seed": 1})", {}}).ok());
  // Success needs no body, so an empty 204 must not be handed to the JSON reader as garbled.
  EXPECT_TRUE(readDone(Response{204, "", {}}).ok());
  EXPECT_FALSE(readDone(Response{404, "", {}}).ok());
  // Leaving: the board's own word that it knows no player by this key is
  // as good as done (nothing of the player is there); no other 404 is.
  EXPECT_TRUE(readLeft(Response{200, R"({"deleted": true})", {}}).ok());
  EXPECT_TRUE(readLeft(Response{404, R"({"error": "no player has this key"})", {}}).ok());
  EXPECT_FALSE(readLeft(Response{404, "<html>Not Found</html>", {}}).ok());
  EXPECT_FALSE(readLeft(Response{404, R"({"detail": "x"})", {}}).ok());
  // An "error" member excuses a 404 only; with a 401 the player may still be on the board.
  EXPECT_FALSE(readLeft(Response{401, R"({"error": "no key"})", {}}).ok());
  EXPECT_FALSE(readLeft(Response{0, "", "connection refused"}).ok());
  // An empty replay is a failure even with status 200. Otherwise the text is passed on unchanged,
  // its final newline included.
  EXPECT_FALSE(readReplay(Response{200, "", {}}).ok());
  EXPECT_EQ(*readReplay(Response{200, "vendra-replay 1\n", {}}).value, "vendra-replay 1\n");
}

TEST(BoardRequests, FollowTheBoardsContract) {
  // Sixty-four lower-case hex digits, the form validPlayerKey accepts.
  const std::string key(64, 'a');
  const BoardSession session{"s1", kToken, 42, false};
  // The two flags say which secrets a request carries. Of these rows only the submission has the
  // session's token; the public reads of games, replays and the daily seed carry neither.
  struct Row {
    Request request;
    Request::Method method;
    const char* path;
    bool withKey;
    bool withToken;
  };
  // The order matters, as the checks after the loop pick rows 0, 1, 2 and 9 by index. Among the
  // board requests, an empty key sends no bearer and a limit of 500 is brought down to 100.
  const Row rows[] = {
      {sessionRequest(key, false), Request::Method::post, "/v1/sessions", true, false},
      {sessionRequest(key, true), Request::Method::post, "/v1/sessions", true, false},
      {submitRequest(key, session, "file"), Request::Method::post, "/v1/sessions/s1/games", true,
       true},
      {gameRequest("g7"), Request::Method::get, "/v1/games/g7", false, false},
      {replayRequest("g7"), Request::Method::get, "/v1/games/g7/replay", false, false},
      {boardRequest("all", 10, key, false), Request::Method::get, "/v1/board?period=all&limit=10",
       true, false},
      {boardRequest("all", 10, "", false), Request::Method::get, "/v1/board?period=all&limit=10",
       false, false},
      {boardRequest("2027-01-03", 500, key, true), Request::Method::get,
       "/v1/board?period=2027-01-03&limit=100&around=me", true, false},
      {dailyRequest(), Request::Method::get, "/v1/daily", false, false},
      {nameRequest(key, "Ann \"x\""), Request::Method::put, "/v1/players/me", true, false},
      {leaveRequest(key), Request::Method::del, "/v1/players/me", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(row.request.method, row.method);
    EXPECT_EQ(row.request.path, row.path);
    EXPECT_EQ(row.request.bearer, row.withKey ? key : "");
    EXPECT_EQ(row.request.sessionToken, row.withToken ? kToken : "");
    // What a log may say of a request names neither the key nor the token.
    EXPECT_EQ(describe(row.request).find(key), std::string::npos);
    EXPECT_EQ(describe(row.request).find(kToken), std::string::npos);
  }
  EXPECT_EQ(rows[0].request.body, "{}");
  EXPECT_EQ(rows[1].request.body, R"({"daily":true})");
  // A session is asked for with a limit of one second.
  EXPECT_EQ(rows[0].request.timeoutMilliseconds, 1000);
  EXPECT_EQ(rows[2].request.body, "file");
  // Only the beginning is compared, so a charset may follow the type.
  EXPECT_EQ(rows[2].request.contentType.rfind("text/plain", 0), 0u);
  // The quotes in the name must be escaped, or they would end the JSON string early.
  EXPECT_EQ(rows[9].request.body, R"({"name":"Ann \"x\""})");
}

TEST(BoardRequests, NoAddressOrABadValueSendsNothing) {
  // A null transport stands for having no address. The call still returns a pending answer, and
  // the first poll already holds the failure, so callers need no separate path for being offline.
  Client offline(nullptr, std::string(64, 'a'));
  auto pending = offline.board("all", 10, false);
  const auto outcome = pending.poll();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->failure.kind, Kind::unreachable);
  // Once its outcome has been taken, the pending answer must not be polled for more.
  EXPECT_FALSE(pending.waiting());

  Client keyless(nullptr, "");
  EXPECT_FALSE(keyless.openSession(false).poll()->ok());
  // A period goes into the query string as it is, so the check is exact: "2027-01-03&x=1" would
  // add a parameter, and "2027-1-03" lacks the month's leading zero.
  for (const char* period : {"", "al", "2027-1-03", "2027-01-03&x=1", "all "})
    EXPECT_FALSE(validPeriod(period));
  EXPECT_TRUE(validPeriod("2027-01-03"));
}

TEST(Names, AreCheckedAsTheBoardChecksThem) {
  std::string problem;
  // Outer spaces are trimmed before the name is judged; the hyphen, underscore and full stop
  // inside it are allowed.
  EXPECT_EQ(*checkedName("  Ann-Marie_2.  ", &problem), "Ann-Marie_2.");
  EXPECT_EQ(*checkedName("Zoë", &problem), "Zoë");
  for (const char* bad :
       {"", "   ", "a<b", "name; DROP TABLE", "seventeen chars!!", "deleted player", "tab\there"}) {
    // Cleared for each name, so that the reason left by the one before cannot pass for this one's.
    problem.clear();
    EXPECT_FALSE(checkedName(bad, &problem)) << bad;
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST(PlayerKey, IsMadeOnceFrom256RandomBitsAndKept) {
  const std::string a = makePlayerKey();
  const std::string b = makePlayerKey();
  EXPECT_TRUE(validPlayerKey(a));
  EXPECT_NE(a, b);
  // A valid stored key comes back unchanged, which keeps the player the same from one start to the
  // next; only an unusable one is replaced.
  EXPECT_EQ(keptOrNewKey(a), a);
  EXPECT_TRUE(validPlayerKey(keptOrNewKey("not a key")));
  // The form is strict in both case and length: capitals are refused, and so are 63 digits.
  EXPECT_FALSE(validPlayerKey(std::string(64, 'A')));
  EXPECT_FALSE(validPlayerKey(std::string(63, 'a')));
  // No generator, no key (and so no board), rather than a guessable one.
  EXPECT_EQ(makePlayerKey([](std::span<unsigned char>) { return false; }), "");
  // A generator with known bytes fixes the encoding: i * 17 gives 0x00, 0x11, 0x22, 0x33, hence
  // "00112233", two digits a byte in order with leading zeros kept. From i = 16 on the product
  // exceeds 255 and the cast wraps it.
  const std::string fixed = makePlayerKey([](std::span<unsigned char> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 17);
    return true;
  });
  EXPECT_EQ(fixed.substr(0, 8), "00112233");
}

TEST(Words, OrdinalsAndTheRankLine) {
  // The ending follows the last digit, except that 11, 12 and 13 take "th". That goes by the last
  // two digits, so 111 is "111th" although 101 is "101st".
  const std::pair<int, const char*> ordinals[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {340, "340th"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(ordinal(n), text);
  // The same verdict is added to step by step with the earlier fields left set, so each check also
  // shows which one wins: checking over practice, and practice over the ranks.
  Verdict v;
  v.rank = 340;
  v.dayRank = 12;
  EXPECT_EQ(verdictWords(v), "12th today, 340th of all time");
  // A rank of 0 means none, and its half of the line disappears together with the comma.
  v.dayRank = 0;
  EXPECT_EQ(verdictWords(v), "340th of all time");
  v.practice = true;
  EXPECT_EQ(verdictWords(v), kPracticeWords);
  v.checking = true;
  EXPECT_EQ(verdictWords(v), kCheckingWords);
  EXPECT_EQ(utcDay(0), "1970-01-01");
  // The argument is in milliseconds: 20,821 whole days after 1970-01-01, and 6 hours 49 minutes
  // that are dropped.
  EXPECT_EQ(utcDay(1'798'958'940'000), "2027-01-03");
  // Seconds are cut off, not rounded, and a date without a time passes through as it is.
  EXPECT_EQ(dateWords("2027-01-03T06:49:12Z"), "2027-01-03 06:49");
  EXPECT_EQ(dateWords("2027-01-03"), "2027-01-03");
}

}  // namespace
}  // namespace vendra::board
