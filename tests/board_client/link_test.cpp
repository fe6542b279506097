// The game's side of the board over a fake transport and a clock of the
// test's own: sessions, sending, the outbox, leaving, and a board that
// answers late, badly or not at all.
#include "board_client/link.h"

#include <gtest/gtest.h>

#include <map>

#include "board_client/words.h"
#include "fake_transport.h"

namespace vendra::board {
namespace {

using testing::FakeTransport;

const std::string kKey(64, 'k');
// The answer online() gives. Tests that bring in a later session give it another id, such as s2 or
// d1, so that the id in a path tells which session a game went under.
const std::string kSessionAnswer =
    R"({"session": "s1", "token": "token-0123456789abcdef", "seed": 4242, "daily": false})";

// What outlives a Link within one test: the transport, the kept games and the saved outbox. The
// ports write here through `this`, so a Fixture must stay where it is and outlive the Links it
// makes. A second Link made from the same Fixture plays the program's next start.
struct Fixture {
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
  std::map<std::string, std::string> kept;  // the kept games by name
  std::string savedOutbox;
  int saves = 0;
  bool forgotten = false;
  // The tests pass this, or this plus an offset, as the moment of a call; nothing moves it on, so
  // no test has to sleep.
  std::int64_t now = 1000;

  // Sending is still off on the Link returned: a test that wants requests calls setSending(true)
  // first.
  Link make(Outbox outbox = {}) {
    LinkPorts ports;
    ports.saveOutbox = [this](const std::string& text) {
      savedOutbox = text;
      ++saves;
    };
    // A name that is not in `kept` gives nullopt, as for a waiting game whose file is gone.
    ports.readKept = [this](const std::string& name) -> std::optional<std::string> {
      const auto it = kept.find(name);
      if (it == kept.end()) return std::nullopt;
      return it->second;
    };
    ports.forgetKey = [this] { forgotten = true; };
    return Link(Client(transport, kKey), std::move(outbox), std::move(ports));
  }
  std::size_t requests() const { return transport->started.size(); }
  const Request& last() const { return transport->last(); }
};

// A link with sending on and its session answered.
Link online(Fixture& f) {
  Link link = f.make();
  link.setSending(true);
  link.beginSession(false, f.now);
  // Answered before sessionStart is first called, so no wait is involved. On a fresh Fixture this
  // is request 0, which is why the tests below count their own requests from 1.
  f.transport->answer(f.requests() - 1, 201, kSessionAnswer);
  EXPECT_EQ(link.sessionStart(f.now), Link::Start::online);
  return link;
}

TEST(Link, OffByDefaultAsksNothingAndSendsNothing) {
  Fixture f;
  Link link = f.make();
  link.beginSession(false, f.now);
  EXPECT_EQ(link.sessionStart(f.now), Link::Start::offline);
  // Both occasions for a request are tried, a session beginning and a game ending, and then an
  // update in case one of them was put off.
  link.gameEnded("a.replay", "file");
  link.update(f.now);
  EXPECT_EQ(f.requests(), 0u);
  EXPECT_EQ(link.rankLine(), "");
}

TEST(Link, AnOnlineGameIsSentAndItsRankShown) {
  Fixture f;
  Link link = online(f);
  ASSERT_TRUE(link.session());
  EXPECT_EQ(link.session()->seed, 4242u);
  EXPECT_EQ(f.transport->started[0].request.bearer, kKey);

  // The send starts within gameEnded itself, with no update between. The session issued for the
  // game gives the path its id and the request its token.
  link.gameEnded("a.replay", "the kept file");
  ASSERT_EQ(f.requests(), 2u);
  EXPECT_EQ(f.last().path, "/v1/sessions/s1/games");
  EXPECT_EQ(f.last().body, "the kept file");
  EXPECT_EQ(f.last().sessionToken, "token-0123456789abcdef");
  EXPECT_EQ(link.rankLine(), "sending...");
  link.update(f.now);
  EXPECT_EQ(link.rankLine(), "sending...");  // nothing waits for the answer

  // The period is a date, so the rank within it reads as today's, and all_time_rank follows: 12
  // and 340 become "12th today, 340th of all time".
  f.transport->answer(
      1, 201,
      R"({"game": "g1", "score": 1250, "level": 3, "rank": 12, "period": "2027-01-03",
                         "daily": "ranked", "all_time_rank": 340})");
  link.update(f.now);
  EXPECT_EQ(link.rankLine(), "12th today, 340th of all time");
  EXPECT_EQ(link.verdict()->score, 1250);
  EXPECT_FALSE(link.takeMessage());
  EXPECT_TRUE(link.outbox().empty());
}

TEST(Link, NoSessionWithinASecondPlaysOfflineAndALateAnswerIsIgnored) {
  Fixture f;
  Link link = f.make();
  link.setSending(true);
  link.beginSession(false, f.now);
  // The wait ends at exactly one second: 999 ms after the ask the Link is still asking, at 1000 ms
  // it is offline.
  EXPECT_EQ(link.sessionStart(f.now + 999), Link::Start::asking);
  EXPECT_EQ(link.sessionStart(f.now + 1000), Link::Start::offline);
  EXPECT_TRUE(link.takeMessage());
  f.transport->answer(0, 201, kSessionAnswer);
  // The Link has already said offline, so the game may have begun from another seed; turning
  // online now would tie it to a seed it was not played from.
  EXPECT_EQ(link.sessionStart(f.now + 1500), Link::Start::offline);
  EXPECT_FALSE(link.session());
  // An offline game is kept as always, and not sent: the board issued no seed for it.
  link.gameEnded("a.replay", "file");
  EXPECT_EQ(f.requests(), 1u);
}

TEST(Link, ABoardThatStaysDownIsToldOnceUntilItAnswersAgain) {
  Fixture f;
  Link link = f.make();
  link.setSending(true);
  // Three ways of being down: no HTTP answer, an error status, and a 201 whose body is not JSON.
  // The clock stands still, so it is the answer and not the wait that ends each ask.
  const std::pair<int, std::string> answers[] = {{0, ""}, {500, "junk"}, {201, "{not json"}};
  for (const auto& [status, body] : answers) {
    link.beginSession(false, f.now);
    f.transport->answer(f.requests() - 1, status, body);
    EXPECT_EQ(link.sessionStart(f.now), Link::Start::offline);
  }
  EXPECT_TRUE(link.takeMessage());
  EXPECT_FALSE(link.takeMessage());
  // A session that comes clears the way for a new message: the failure after it counts as a new
  // one and is told again, with the transport's reason in it.
  link.beginSession(false, f.now);
  f.transport->answer(f.requests() - 1, 201, kSessionAnswer);
  EXPECT_EQ(link.sessionStart(f.now), Link::Start::online);
  link.beginSession(false, f.now);
  f.transport->fail(f.requests() - 1, "connection refused");
  EXPECT_EQ(link.sessionStart(f.now), Link::Start::offline);
  const auto message = link.takeMessage();
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("connection refused"), std::string::npos);
}

TEST(Link, AGameNotSentWaitsAndIsSentAgainAtMostThreeTimes) {
  Fixture f;
  Link link = online(f);
  f.kept["a.replay"] = "file a";
  link.gameEnded("a.replay", "file a");
  // A 503 may pass, so the game stays in the outbox with one try counted. A 400, as in
  // AGameRefusedForGoodIsNotSentAgain, takes it off the list.
  f.transport->answer(1, 503, R"({"error": "busy, retry"})");
  link.update(f.now);
  EXPECT_EQ(link.rankLine(), kNotSentWords);
  ASSERT_EQ(link.outbox().waiting().size(), 1u);
  EXPECT_EQ(link.outbox().waiting()[0].tries, 1);
  // The saved line holds the kept name, the session's id, its token and the tries spent: what a
  // later start needs to send the game again.
  EXPECT_NE(f.savedOutbox.find("a.replay s1 token-0123456789abcdef 1"), std::string::npos);
  // Not asked again and again: the next try comes with the next game.
  link.update(f.now + 5'000);
  EXPECT_EQ(f.requests(), 2u);

  // The next game ends: it goes first, then the waiting one, read from its kept file.
  f.kept["b.replay"] = "file b";
  link.gameEnded("b.replay", "file b");
  ASSERT_EQ(f.requests(), 3u);
  EXPECT_EQ(f.last().body, "file b");
  f.transport->answer(2, 201, R"({"game": "g2", "score": 5, "level": 1, "rank": 9})");
  // This one update takes in the answer for b and, with the way free again, starts the waiting
  // game.
  link.update(f.now);
  ASSERT_EQ(f.requests(), 4u);
  EXPECT_EQ(f.last().body, "file a");
  EXPECT_EQ(link.rankLine(), "9th of all time");  // the waiting game's answer does not touch it
  f.transport->fail(3, "timed out");
  link.update(f.now);
  EXPECT_EQ(link.outbox().waiting()[0].tries, 2);

  // The third round: request 4 is this game and request 5 the last try of a.replay. c.replay is
  // not in f.kept and still goes, because a game that has just ended is sent from the text handed
  // to gameEnded.
  link.gameEnded("c.replay", "file c");
  f.transport->answer(4, 201, R"({"game": "g3", "score": 5, "level": 1, "rank": 9})");
  link.update(f.now);
  f.transport->fail(5, "timed out");
  link.update(f.now);
  // Three tries: it leaves the list, and stays among the kept games.
  EXPECT_TRUE(link.outbox().empty());
  EXPECT_EQ(f.kept.count("a.replay"), 1u);
}

TEST(Link, AGameStillGoingWhenTheProgramEndsIsSentOnceAtTheNextStart) {
  Fixture f;
  f.kept["a.replay"] = "file a";
  f.kept["b.replay"] = "file b";
  {
    // The Link is destroyed at the end of this block with its request unanswered, so what the next
    // start knows is what was saved through the port before then.
    Link link = online(f);
    link.gameEnded("a.replay", "file a");  // the board never answers it
    link.gameEnded("b.replay", "file b");  // waits behind it
    link.update(f.now);
    link.update(f.now);
    ASSERT_EQ(f.requests(), 2u);  // one send at a time, none twice
  }                               // the player quits with the send in flight
  const Outbox saved = Outbox::fromText(f.savedOutbox);
  // Both games are in the saved text although neither has been answered: the one in flight and the
  // one waiting behind it.
  ASSERT_EQ(saved.waiting().size(), 2u);
  EXPECT_EQ(saved.waiting()[0].keptName, "a.replay");
  EXPECT_EQ(saved.waiting()[0].tries, 0);  // the try that never ended is not counted

  Link again = f.make(saved);  // the next start
  again.setSending(true);
  // Two updates in a row start one request: while a.replay is in flight, b.replay has to wait.
  again.update(f.now);
  again.update(f.now);
  ASSERT_EQ(f.requests(), 3u);
  EXPECT_EQ(f.last().path, "/v1/sessions/s1/games");
  EXPECT_EQ(f.last().body, "file a");
  f.transport->answer(2, 201, R"({"game": "g1", "score": 5, "level": 1, "rank": 9})");
  again.update(f.now);
  ASSERT_EQ(f.requests(), 4u);
  EXPECT_EQ(f.last().body, "file b");
  f.transport->answer(3, 201, R"({"game": "g2", "score": 5, "level": 1, "rank": 9})");
  again.update(f.now);
  again.update(f.now);
  EXPECT_EQ(f.requests(), 4u);
  EXPECT_TRUE(again.outbox().empty());
  // The saved text is emptied along with the list in memory; otherwise another start would send
  // both games again.
  EXPECT_TRUE(Outbox::fromText(f.savedOutbox).empty());
}

TEST(Link, ASessionThatCannotWaitTakesTheOneAskedForAhead) {
  Fixture f;
  Link link = online(f);
  // Nothing ahead yet: a session beginning now is played offline.
  EXPECT_EQ(link.beginSessionNow(f.now), Link::Start::offline);
  // The ask ahead falls due ten seconds after the session began: at 9,999 ms there is none, at
  // 10,000 ms it goes out.
  link.update(f.now + 9'999);
  EXPECT_EQ(f.requests(), 1u);  // not at once beside the game's start
  link.update(f.now + 10'000);
  ASSERT_EQ(f.requests(), 2u);
  EXPECT_EQ(f.last().path, "/v1/sessions");
  f.transport->answer(1, 201, R"({"session": "s2", "token": "token-0123456789abcdef", "seed": 9})");
  // The answer is taken in by this update, before the session is needed.
  link.update(f.now + 10'000);
  EXPECT_EQ(link.beginSessionNow(f.now + 20'000), Link::Start::online);
  EXPECT_EQ(link.session()->id, "s2");
  EXPECT_EQ(link.session()->seed, 9u);

  // One asked ahead but kept too long is not used: its games would be flagged.
  link.update(f.now + 30'000);
  f.transport->answer(2, 201, R"({"session": "s3", "token": "token-0123456789abcdef", "seed": 3})");
  link.update(f.now + 30'000);
  // s3 was asked for at f.now + 30'000 and is wanted exactly kSessionAheadMilliseconds later: at
  // the limit itself it is already too old.
  EXPECT_EQ(link.beginSessionNow(f.now + 30'000 + kSessionAheadMilliseconds), Link::Start::offline);
  // A failed ask ahead is not repeated at once.
  link.update(f.now + 40'000 + kSessionAheadMilliseconds);
  // Read after the update, so asked - 1 is the latest request, the one that fails next. One
  // millisecond after that failure no new request may follow.
  const std::size_t asked = f.requests();
  f.transport->fail(asked - 1, "timed out");
  link.update(f.now + 40'001 + kSessionAheadMilliseconds);
  EXPECT_EQ(f.requests(), asked);
}

TEST(Link, AGameRefusedForGoodIsNotSentAgain) {
  Fixture f;
  Link link = online(f);
  link.gameEnded("a.replay", "file");
  // The board has judged the file itself, so sending it again could not help: no try is kept, and
  // the board's reason goes into the message.
  f.transport->answer(1, 400, R"({"error": "the file does not replay"})");
  link.update(f.now);
  EXPECT_EQ(link.rankLine(), kRefusedWords);
  EXPECT_TRUE(link.outbox().empty());
  const auto message = link.takeMessage();
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("the file does not replay"), std::string::npos);
}

TEST(Link, TheGamesLeftFromAnEarlierStartAreSentOnceAtStart) {
  Fixture f;
  Outbox box;
  // Both games come with one try already spent. gone.replay is left out of f.kept, so its file
  // cannot be read when its turn comes.
  box.add(Waiting{"a.replay", BoardSession{"s1", "token-0123456789abcdef", 0, false}, 1});
  box.add(Waiting{"gone.replay", BoardSession{"s2", "token-0123456789abcdef", 0, false}, 1});
  f.kept["a.replay"] = "file a";
  // The list goes through its text and back, as it does between two starts of the program.
  Link link = f.make(Outbox::fromText(box.text()));
  link.update(f.now);
  EXPECT_EQ(f.requests(), 0u);  // sending is off
  link.setSending(true);
  link.setHidden(true);
  link.update(f.now);
  EXPECT_EQ(f.requests(), 0u);  // nothing while the page is hidden
  link.setHidden(false);
  link.update(f.now);
  ASSERT_EQ(f.requests(), 1u);
  EXPECT_EQ(f.last().path, "/v1/sessions/s1/games");
  EXPECT_EQ(f.last().body, "file a");
  f.transport->answer(0, 201, R"({"game": "g1", "score": 5, "level": 1, "rank": 9})");
  link.update(f.now);
  // The second's file is not among the kept games: a try spent each time,
  // and after the last it leaves the list, unsent.
  link.update(f.now);
  EXPECT_EQ(f.requests(), 1u);
  ASSERT_EQ(link.outbox().waiting().size(), 1u);
  // One try is spent for this start, from 1 to 2, however many updates follow. The next start
  // below spends the third, and the game leaves the list.
  EXPECT_EQ(link.outbox().waiting()[0].tries, 2);
  Link again = f.make(Outbox::fromText(f.savedOutbox));  // the next start
  again.setSending(true);
  again.update(f.now);
  EXPECT_TRUE(again.outbox().empty());
  EXPECT_EQ(Outbox::fromText(f.savedOutbox).waiting().size(), 0u);
  EXPECT_EQ(f.requests(), 1u);
}

TEST(Link, AGameStillBeingCheckedIsAskedForAgain) {
  Fixture f;
  Link link = online(f);
  link.gameEnded("a.replay", "file");
  // A 202 is no failure: the board has the game but no verdict yet, so the Link asks for the
  // verdict and does not send the file again.
  f.transport->answer(1, 202, R"({"game": "g5", "status": "checking"})");
  link.update(f.now);
  EXPECT_EQ(link.rankLine(), kCheckingWords);
  // The question is due one second after the 202: nothing at 500 ms, one request at 1000 ms, and
  // that one to the game's own path.
  link.update(f.now + 500);
  EXPECT_EQ(f.requests(), 2u);
  link.update(f.now + 1000);
  ASSERT_EQ(f.requests(), 3u);
  EXPECT_EQ(f.last().path, "/v1/games/g5");
  f.transport->answer(2, 200,
                      R"({"game": "g5", "score": 70, "level": 1, "rank": 1, "period": "2027-01-03",
                         "all_time_rank": 2})");
  link.update(f.now + 1000);
  EXPECT_EQ(link.rankLine(), "1st today, 2nd of all time");
  EXPECT_TRUE(link.outbox().empty());
}

TEST(Link, NothingIsSentWhileWatching) {
  Fixture f;
  Link link = online(f);
  // The Link still holds an online session here, so without this a watched game that ends would go
  // out under it as if it had been played. The one request counted below is the ask made by
  // online().
  link.setWatching(true);
  link.gameEnded("a.replay", "file");
  link.beginSession(false, f.now);
  link.update(f.now);
  EXPECT_EQ(f.requests(), 1u);
  EXPECT_EQ(link.rankLine(), "");
}

TEST(Link, TheGameSessionAfterAWatchedGameHasItsSession) {
  // A watch that comes before anything was asked ahead (a short first game)
  // and one that comes after: the session that follows asks anew, or takes
  // the one asked ahead at once.
  for (const bool aheadCame : {false, true}) {
    SCOPED_TRACE(aheadCame ? "asked ahead" : "nothing ahead");
    Fixture f;
    Link link = online(f);
    // With this step s2 is in hand before the watch begins; without it s2 is asked for after the
    // watch. Both ways meet in the same checks at the end.
    if (aheadCame) {
      link.update(f.now + kAheadDelayMilliseconds);
      ASSERT_EQ(f.requests(), 2u);
      f.transport->answer(1, 201,
                          R"({"session": "s2", "token": "token-0123456789abcdef", "seed": 9})");
      link.update(f.now + kAheadDelayMilliseconds);
    }
    const std::size_t before = f.requests();
    link.setWatching(true);
    // Long enough to ask ahead and to retry: nothing goes while watching.
    link.update(f.now + 5 * kAheadDelayMilliseconds);
    EXPECT_EQ(f.requests(), before);
    link.setWatching(false);
    link.beginSession(false, f.now + 5 * kAheadDelayMilliseconds);
    if (aheadCame) {
      EXPECT_EQ(f.requests(), before);
    } else {
      ASSERT_EQ(f.requests(), before + 1);
      EXPECT_EQ(f.last().path, "/v1/sessions");
      EXPECT_EQ(link.sessionStart(f.now + 5 * kAheadDelayMilliseconds), Link::Start::asking);
      f.transport->answer(before, 201,
                          R"({"session": "s2", "token": "token-0123456789abcdef", "seed": 9})");
    }
    ASSERT_EQ(link.sessionStart(f.now + 5 * kAheadDelayMilliseconds), Link::Start::online);
    EXPECT_EQ(link.session()->id, "s2");
    link.gameEnded("b.replay", "file b");
    EXPECT_EQ(f.last().path, "/v1/sessions/s2/games");
  }
}

TEST(Link, AGameWaitingIsNotSentWhileWatching) {
  Fixture f;
  Outbox box;
  box.add(Waiting{"a.replay", BoardSession{"s1", "token-0123456789abcdef", 0, false}, 1});
  f.kept["a.replay"] = "file a";
  Link link = f.make(Outbox::fromText(box.text()));
  link.setSending(true);
  // Watching holds back the games left waiting as well as new ones. The game keeps its place in
  // the list and goes at the first update after the watch.
  link.setWatching(true);
  link.update(f.now);
  EXPECT_EQ(f.requests(), 0u);
  link.setWatching(false);
  link.update(f.now);
  ASSERT_EQ(f.requests(), 1u);
  EXPECT_EQ(f.last().path, "/v1/sessions/s1/games");
}

TEST(Link, TheDaysChallengeFromTheMenuScreenKeepsTheSessionUnderWayUntilItComes) {
  const std::string dailyAnswer =
      R"({"session": "d1", "token": "token-0123456789abcdef", "seed": 77, "daily": true})";
  const struct {
    const char* what;
    int status;  // 0: no answer within the second
    Link::Start start;
  } cases[] = {
      {"the day's session", 201, Link::Start::online},
      {"the board busy", 503, Link::Start::offline},
      {"no answer in time", 0, Link::Start::offline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Link link = online(f);
    link.askDaily(f.now);
    ASSERT_EQ(f.requests(), 2u);
    EXPECT_EQ(f.last().body, R"({"daily":true})");
    EXPECT_EQ(link.dailyStart(f.now + 10), Link::Start::asking);
    EXPECT_EQ(link.session()->id, "s1") << "the session under way stays meanwhile";
    // Status 0 leaves the request unanswered, so the next call, made exactly when the wait ends,
    // gives up. In the other cases the answer is already there and decides, even at that last
    // moment.
    if (c.status != 0) f.transport->answer(1, c.status, c.status == 201 ? dailyAnswer : "{}");
    EXPECT_EQ(link.dailyStart(f.now + kSessionWaitMilliseconds), c.start);
    ASSERT_TRUE(link.session());
    if (c.start == Link::Start::online) {
      EXPECT_EQ(link.session()->seed, 77u);
      EXPECT_TRUE(link.session()->daily);
      EXPECT_FALSE(link.takeMessage());
      continue;
    }
    // Not come: said once, and a game of the session under way still goes.
    EXPECT_EQ(link.session()->id, "s1");
    const std::optional<std::string> said = link.takeMessage();
    ASSERT_TRUE(said);
    EXPECT_NE(said->find("day's challenge cannot start"), std::string::npos) << *said;
    // Long after the wait the answer is still offline; the failed ask does not go back to asking.
    EXPECT_EQ(link.dailyStart(f.now + 5000), Link::Start::offline);
    link.gameEnded("a.replay", "file");
    EXPECT_EQ(f.last().path, "/v1/sessions/s1/games");
  }
  // Sending off: nothing asked, and said.
  Fixture f;
  Link off = f.make();
  off.askDaily(f.now);
  EXPECT_EQ(f.requests(), 0u);
  // With nothing asked there is nothing to wait for, so this is offline at the very moment of
  // asking.
  EXPECT_EQ(off.dailyStart(f.now), Link::Start::offline);
  EXPECT_TRUE(off.takeMessage());
}

TEST(Link, LeavingForgetsTheKeyOnlyOnceTheBoardHasDeletedThePlayer) {
  Fixture f;
  Link link = online(f);
  // The key is how the board knows the player, so it has to last until the deletion is confirmed;
  // forgotten earlier, it could not be used to ask again after a failure.
  link.leave();
  ASSERT_EQ(f.requests(), 2u);
  EXPECT_EQ(f.last().method, Request::Method::del);
  f.transport->fail(1, "timed out");
  // The exchange has already failed, but the Link takes that in at its next update, so until then
  // there is nothing to tell.
  EXPECT_FALSE(link.takeLeaveAnswer()) << "no answer yet";
  link.update(f.now);
  EXPECT_FALSE(f.forgotten);
  EXPECT_TRUE(link.sending());
  ASSERT_TRUE(link.takeMessage());
  // Three results are kept apart: false for a try that failed, true for a player deleted, and
  // nothing when there is no news or it has been told.
  EXPECT_EQ(link.takeLeaveAnswer(), std::optional<bool>(false));
  EXPECT_FALSE(link.takeLeaveAnswer()) << "told once";

  link.leave();
  // A 204 comes without a body, so the status alone has to count as success.
  f.transport->answer(2, 204, "");
  link.update(f.now);
  EXPECT_EQ(link.takeLeaveAnswer(), std::optional<bool>(true));
  EXPECT_TRUE(f.forgotten);
  EXPECT_FALSE(link.sending());
  EXPECT_FALSE(link.client().hasKey());
  EXPECT_TRUE(link.takeMessage());
  link.setSending(true);
  link.beginSession(false, f.now);
  EXPECT_EQ(f.requests(), 3u);  // no key: nothing asked until a new one is made
}

TEST(Outbox, KeptAsTextAndReadBackDefensively) {
  Outbox box;
  box.add(Waiting{"20270103-064900-000-1.replay",
                  BoardSession{"s1", "token-0123456789abcdef", 0, false}, 1});
  box.add(Waiting{"b.replay", BoardSession{"s2", "token-0123456789abcdef", 0, false}, 2});
  box.add(
      Waiting{"../evil", BoardSession{"s3", "token-0123456789abcdef", 0, false}, 1});  // refused
  box.add(Waiting{"c.replay", BoardSession{"s4", "token-0123456789abcdef", 0, false},
                  kMaxTries});  // spent
  // Each added line breaks one rule: the first is not a game's line, the second has a token of
  // five characters, the third has a try count that is no number. A bad line is dropped by itself,
  // and the two good games before it are kept.
  const Outbox back = Outbox::fromText(
      box.text() + "garbage line\nd.replay s5 short 1\ne.replay s6 token-0123456789abcdef x\n");
  ASSERT_EQ(back.waiting().size(), 2u);
  EXPECT_EQ(back.waiting()[1].keptName, "b.replay");
  EXPECT_EQ(back.waiting()[1].tries, 2);
  // The game's line is well formed here, but the text does not begin as text() begins it, so
  // nothing in it is taken.
  EXPECT_TRUE(Outbox::fromText("something else\na.replay s1 token-0123456789abcdef 1\n").empty());
  EXPECT_TRUE(Outbox::fromText("").empty());

  Outbox full;
  // The loop adds one game more than fits, from g0 to g followed by kMaxWaiting. The oldest, g0,
  // makes way, so the list stays at its limit and g1 stands first.
  for (std::size_t i = 0; i <= kMaxWaiting; ++i) {
    full.add(Waiting{"g" + std::to_string(i) + ".replay",
                     BoardSession{"s", "token-0123456789abcdef", 0, false}, 1});
  }
  EXPECT_EQ(full.waiting().size(), kMaxWaiting);
  EXPECT_EQ(full.waiting().front().keptName, "g1.replay");
}

}  // namespace
}  // namespace vendra::board
