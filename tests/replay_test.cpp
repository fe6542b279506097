// Replays: recording a session and playing it back gives the same game,
// checksums find where two runs part ways, and bad files are refused with a
// message naming the line and the fault.
#include "replay/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bot/bot.h"
#include "game/state_checksum.h"
#include "replay/checksum_text.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::replay {
namespace {

using vendra::testing::startedGame;

// A session of some hundreds of ticks played by the bot and recorded once
// for the whole suite: its text, the inputs made, and the recording game's
// state.
constexpr std::uint32_t kSeed = 20240611;
// Not a multiple of 100, so the last periodic check (tick 2000) and the end line (tick 2050) stand
// at different ticks. The literal "2050" and the count of 22 checksums in the tests below depend
// on this value.
constexpr std::uint32_t kTicks = 2050;

// `calls` is filled by the bot's callback and not read back from `text`, so comparing the two
// tests the recorder against an independent list. The session is kept after the recording so that
// its final game state can be compared with a replayed one.
struct Recording {
  std::string text;
  std::vector<Line> calls;
  std::unique_ptr<Session> session;
  const Game& game() const { return session->game(); }
};

// The static local is built on the first call and shared by every later one, so a test may run
// alone or in any order. The tests get a const reference and must edit copies of the text, as a
// change here would leak into the others.
const Recording& botRecording() {
  static const Recording recording = [] {
    Recording r;
    r.session = std::make_unique<Session>(startedGame(kSeed));
    Session& session = *r.session;
    // Recording has to start before the first input or tick. The seed given here goes into the
    // header, and replayText() starts its game from that number, so it must be the one
    // startedGame() was given or the replay would begin from another game.
    session.record("1.0.2", kSeed);
    bot::Bot bot(kSeed, false);
    // Each round makes the bot's inputs first and then one tick, so inputs made while ticks() is t
    // carry tick t. The loop stops when ticks() reaches 2050, so no input has a tick above 2049.
    while (session.ticks() < kTicks) {
      bot.act(session.game(), [&](const Input& input) {
        r.calls.push_back(Line::call(static_cast<std::uint32_t>(session.ticks()), input));
        session.input(input);
      });
      session.tick();
    }
    // finishRecording() writes the end line with the final checksum, so it has to come before the
    // text is taken; without it the text would read as a replay cut short.
    session.finishRecording();
    r.text = session.takeRecorded();
    return r;
  }();
  return recording;
}

// A replay played to its end through a session on a fresh game started with
// its seed.
struct Replayed {
  // The session's reader goes on looking at `text` while the replay plays, so the string must stay
  // where it is and outlive the session. Declaring `text` before `session` has the session
  // destroyed first, and holding the whole struct by unique_ptr keeps the string from being moved,
  // which for a short string would move its characters too.
  Replay replay;
  std::string text;
  std::unique_ptr<Session> session;
  int steps = 0;
  const Player& player() const { return session->player(); }
  const Game& game() const { return session->game(); }
};

// The text is read twice: parseReplay() reads it whole, which gives the seed needed to start the
// game, and then a Reader feeds the session as it ticks. A text that parseReplay() refuses throws
// before any session is made, so callers pass well-formed or cut-off texts.
std::unique_ptr<Replayed> replayText(const std::string& text) {
  auto r = std::make_unique<Replayed>();
  r->text = text;
  r->replay = parseReplay(r->text, "test.replay");
  r->session = std::make_unique<Session>(startedGame(r->replay.seed));
  // The reader is given the member and not the parameter `text`, which may be a temporary of the
  // caller and be gone once this function returns.
  r->session->replay(std::make_unique<Reader>(r->text, "test.replay"));
  while (r->session->tick()) ++r->steps;
  EXPECT_FALSE(r->session->tick()) << "a replay that is over stays over";
  // This is checked for replays that mismatch, are cut short or close early as well, since their
  // tests come through here too. Those endings are told by the player's outcome() and do not count
  // as a replay failure.
  EXPECT_FALSE(r->session->replayFailure());
  return r;
}

// The text with the first occurrence of `from` replaced by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // ASSERT_NE cannot be used in a function that returns a value, so the failure is noted and the
  // text comes back unchanged. The test of `at` below is needed because replace() throws when
  // given npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The text with `lines` put in after the last line of tick `tick`.
std::string insertedAfterTick(const std::string& text, std::uint32_t tick,
                              const std::string& lines) {
  // The search begins at the check line of tick 0, past the header, because header lines do not
  // begin with a number and std::stoul would throw on them. The text must therefore hold a check
  // at tick 0, as a recorded one does.
  std::size_t at = text.find("\n0 check ") + 1;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // Stops at the first line with a later tick, so the new lines follow everything already at
    // `tick`. With moves at 147 and 154 and a tick of 150, they go in just before the line of 154.
    // Comment lines have no tick and are stepped over.
    if (text[at] != '#' && std::stoul(text.substr(at, text.find(' ', at) - at)) > tick) break;
    // Relies on every line ending with a newline, the last one included, as in a finished
    // recording.
    at = end + 1;
  }
  return text.substr(0, at) + lines + text.substr(at);
}

// The checksum line the recording holds at `tick`, without its newline.
std::string checkLineAt(const Recording& recording, std::uint32_t tick) {
  // The leading newline ties the match to the start of a line; without it a search for tick 400
  // could also match inside "1400 check ".
  const std::string head = "\n" + std::to_string(tick) + " check ";
  const std::size_t at = recording.text.find(head);
  EXPECT_NE(at, std::string::npos) << head;
  // Skips the newline of `head` and takes the rest of it plus the digits. For tick 400 that is the
  // 10 characters of "400 check " and 16 digits, 26 in all.
  return recording.text.substr(at + 1, head.size() - 1 + kChecksumDigits);
}

TEST(ReplayRoundTrip, PlaysBackToTheSameStateWithEveryChecksumMatched) {
  const Recording& recording = botRecording();
  // The session plays: it starts a game and flies, firing.
  ASSERT_EQ(recording.game().GameState, gsPlaying);
  ASSERT_GT(std::count_if(recording.calls.begin(), recording.calls.end(),
                          [](const Line& call) { return call.input == Input::keyDown(kKeySpace); }),
            5);

  const auto replayed = replayText(recording.text);
  const Player& player = replayed->player();
  EXPECT_EQ(replayed->replay.gameVersion, "1.0.2");
  EXPECT_EQ(replayed->replay.seed, kSeed);
  EXPECT_FALSE(replayed->replay.droppedPartialLine);
  EXPECT_EQ(replayed->replay.endTick, kTicks);
  EXPECT_EQ(player.outcome(), Player::Outcome::finished) << describeOutcome(player);
  EXPECT_EQ(player.ticks(), kTicks);
  // The tick() that meets the end returns false and plays nothing, so the count of true results
  // equals the ticks played.
  EXPECT_EQ(replayed->steps, static_cast<int>(kTicks));
  // A check before every hundredth tick, 0 and the last included, and the end.
  EXPECT_EQ(player.checksMatched(), kTicks / kCheckInterval + 1 + 1);
  // Compares the whole states, so a difference that the checksums did not show would still fail
  // here.
  EXPECT_TRUE(replayed->game().state() == recording.game().state());
  // 2050 / 100 gives 20 checks after the one at tick 0, which makes 21, and the end line's
  // checksum is the 22nd.
  EXPECT_EQ(describeOutcome(player), "replay finished at tick 2050: 22 checksums matched");
}

TEST(ReplayRoundTrip, TheFileHoldsEveryCallInOrderWithItsTick) {
  const Recording& recording = botRecording();
  const Replay replay = parseReplay(recording.text, "test.replay");
  // The inputs are split from the checks because the bot's list holds inputs alone. The end line
  // is in neither vector: the parser puts it in endTick and endChecksum, so 21 checks are expected
  // here and not 22.
  std::vector<Line> calls, checks;
  for (const Line& line : replay.lines)
    (line.kind == Line::Kind::check ? checks : calls).push_back(line);
  EXPECT_EQ(calls, recording.calls);
  ASSERT_EQ(checks.size(), kTicks / kCheckInterval + 1);
  for (std::size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(checks[i].tick, i * kCheckInterval);
  EXPECT_EQ(replay.endChecksum, stateChecksum(recording.game()));
  EXPECT_TRUE(recording.text.starts_with("vendra-replay 1\ngame 1.0.2\nseed 20240611\n0 check "));
  EXPECT_TRUE(recording.text.ends_with("\n2050 end " + checksumText(replay.endChecksum) + "\n"));
}

// Pins the exact text for a short session. The move comes before any tick and gets tick 0, after
// the check that record() writes first. The three inputs after 99 ticks get tick 99, the 100th
// tick brings the check at 100, and one more tick puts the end line at 101.
TEST(Recorder, WritesEachLineBeforeTheCallAndChecksAfterTheTicks) {
  Session session(startedGame(7));
  session.record("v", 7);
  const std::string start = checksumText(stateChecksum(session.game()));
  session.input(Input::mouseMove(-3, 32767));
  for (int i = 0; i < 99; ++i) session.tick();
  session.input(Input::keyDown(65535));
  session.input(Input::keyUp(0));
  session.input(Input::click());
  session.tick();
  // Must be read between the 100th and the 101st tick, since the check line holds the state just
  // after the 100th.
  const std::string at100 = checksumText(stateChecksum(session.game()));
  session.tick();
  session.finishRecording();
  const std::string end = checksumText(stateChecksum(session.game()));
  EXPECT_EQ(session.takeRecorded(),
            "vendra-replay 1\ngame v\nseed 7\n0 check " + start +
                "\n0 move -3 32767\n99 down 65535\n99 up 0\n99 click\n100 check " + at100 +
                "\n101 end " + end + "\n");
  EXPECT_EQ(session.game().MouseX, -3);

  // After the end nothing more is kept, but the game still gets the calls.
  session.finishRecording();
  // finishRecording() has now been called twice and the text was already taken once. The second
  // call must not write another end line, nor may this move or the tick after it add to the text.
  session.input(Input::mouseMove(5, 6));
  session.tick();
  EXPECT_EQ(session.takeRecorded(), "");
  EXPECT_EQ(session.game().MouseX, 5);
}

TEST(ReplayMismatch, AChangedChecksumIsFoundAtItsTick) {
  const Recording& recording = botRecording();
  const std::string line = checkLineAt(recording, 400);
  const std::string wrong = "400 check 0123456789abcdef";
  // Only the expected value in the file is changed and the game runs as recorded, so the replay
  // must stop at this check with the checks at 0, 100, 200 and 300 matched.
  const auto replayed = replayText(edited(recording.text, line + "\n", wrong + "\n"));
  const Player& player = replayed->player();
  EXPECT_EQ(player.outcome(), Player::Outcome::mismatch);
  EXPECT_EQ(player.mismatchTick(), 400u);
  EXPECT_EQ(player.ticks(), 400u);
  EXPECT_EQ(player.checksMatched(), 4u);
  EXPECT_EQ(player.expectedChecksum(), 0x0123456789abcdefu);
  // The line cut out of the recording ends in the true checksum, and the replayed game has to
  // arrive at that same value by itself.
  EXPECT_EQ(checksumText(player.actualChecksum()), line.substr(line.size() - kChecksumDigits));
  EXPECT_EQ(describeOutcome(player),
            "checksum differs at tick 400 (expected 0123456789abcdef, got " +
                line.substr(line.size() - kChecksumDigits) + ")");
}

// A changed input shows at the first check after it; a changed end
// checksum at the end.
TEST(ReplayMismatch, AChangedInputShowsAtTheNextCheck) {
  const Recording& recording = botRecording();
  const Replay replay = parseReplay(recording.text, "test.replay");
  // A pointer move that no other overwrites before the next check.
  const Line* move = nullptr;
  // Looks for the last pointer move before some check, since a later move would overwrite the
  // changed position and could hide the change. With moves at 237, 280 and 310, 237 is taken
  // first, 280 replaces it because it is not past the check at 300, and 310 ends the search with
  // 280 chosen.
  for (const Line& line : replay.lines) {
    if (line.kind != Line::Kind::input || line.input.kind != Input::Kind::mouseMove) continue;
    // `(tick / 100 + 1) * 100` is the next check after a tick: 237 / 100 is 2, which gives 300.
    // Dropping the candidate here lets the next statement take the present line in its place, so
    // the order of these three tests matters.
    if (move && line.tick <= (move->tick / 100 + 1) * 100) move = nullptr;
    if (!move && line.tick > 150 && line.tick % 100 != 0) move = &line;
    if (move && line.tick > (move->tick / 100 + 1) * 100) break;
  }
  ASSERT_NE(move, nullptr);
  // The newlines at both ends make the match a whole line, so neither a longer tick number ending
  // in these digits nor a longer y beginning with them can be hit.
  const std::string original = "\n" + std::to_string(move->tick) + " move " +
                               std::to_string(move->input.a) + " " + std::to_string(move->input.b) +
                               "\n";
  const std::string changed = "\n" + std::to_string(move->tick) + " move " +
                              std::to_string(move->input.a + 1) + " " +
                              std::to_string(move->input.b) + "\n";
  const auto replayed = replayText(edited(recording.text, original, changed));
  EXPECT_EQ(replayed->player().outcome(), Player::Outcome::mismatch);
  EXPECT_EQ(replayed->player().mismatchTick(), (move->tick / 100 + 1) * 100);

  const std::string endLine = "2050 end " + checksumText(stateChecksum(recording.game())) + "\n";
  const auto badEnd = replayText(edited(recording.text, endLine, "2050 end 0000000000000000\n"));
  EXPECT_EQ(badEnd->player().outcome(), Player::Outcome::mismatch);
  EXPECT_EQ(badEnd->player().mismatchTick(), kTicks);
  // The inputs are untouched here, so all 21 checks from 0 to 2000 match and only the end line
  // differs.
  EXPECT_EQ(badEnd->player().checksMatched(), kTicks / kCheckInterval + 1);
}

TEST(ReplayCutShort, ReplaysUpToItsLastLineAndStops) {
  const Recording& recording = botRecording();
  // Cut in the middle of the check line at 500: that line is dropped.
  const std::string line = checkLineAt(recording, 500);
  const std::size_t at = recording.text.find(line);
  // Eight characters of the line are kept, which leaves "500 chec" without a newline at the end of
  // the file.
  const std::string cut = recording.text.substr(0, at + 8);
  const auto replayed = replayText(cut);
  EXPECT_TRUE(replayed->replay.cutShort());
  EXPECT_TRUE(replayed->replay.droppedPartialLine);
  const Player& player = replayed->player();
  EXPECT_EQ(player.outcome(), Player::Outcome::cutShort) << describeOutcome(player);
  // With the partial check gone, the replay stops at the tick of the last line that was kept, not
  // at 500.
  EXPECT_EQ(player.ticks(), replayed->replay.lines.back().tick);
  EXPECT_EQ(player.checksMatched(), 5u);  // 0 to 400
  EXPECT_EQ(describeOutcome(player),
            "replay cut short at tick " + std::to_string(player.ticks()) +
                " (the file ends there without its end line): 5 checksums matched");

  // Cut right after that line: it is kept and compared.
  const auto whole = replayText(recording.text.substr(0, at + line.size() + 1));
  // The `+ 1` in the substr() call takes in the newline, and that is what makes the last line
  // whole. The check at 500 now counts, so the matches go from five to six.
  EXPECT_FALSE(whole->replay.droppedPartialLine);
  EXPECT_EQ(whole->player().outcome(), Player::Outcome::cutShort);
  EXPECT_EQ(whole->player().ticks(), 500u);
  EXPECT_EQ(whole->player().checksMatched(), 6u);
}

TEST(ReplayCutShort, AHeaderAloneIsAValidReplayOfNothing) {
  // The three header lines are enough for a valid file: neither a check at tick 0 nor an end line
  // is demanded.
  const auto replayed = replayText("vendra-replay 1\ngame x\nseed 5\n");
  EXPECT_TRUE(replayed->replay.lines.empty());
  EXPECT_EQ(replayed->player().outcome(), Player::Outcome::cutShort);
  EXPECT_EQ(replayed->player().ticks(), 0u);
  EXPECT_EQ(replayed->steps, 0);
}

// The session a click on Exit ends: the recording's end line follows the
// click at the same tick.
std::string exitSession() {
  Session session(startedGame(3));
  session.record("1.0.2", 3);
  for (int i = 0; i < 130; ++i) session.tick();
  // This point lies on Exit. The move gets tick 130 and the click after the next tick gets 131.
  session.input(Input::mouseMove(740, 560));
  session.tick();
  session.input(Input::click());
  // The game closes inside the input call, with no further tick, so the end line written next has
  // the click's own tick, 131.
  EXPECT_TRUE(session.closed());
  session.finishRecording();
  return session.takeRecorded();
}

TEST(ReplayClosed, AnExitClickRecordedEndsTheReplayCleanly) {
  const auto replayed = replayText(exitSession());
  // The click closes the game, but the end line at the same tick is still reached and compared, so
  // this counts as finished and not as closed.
  EXPECT_EQ(replayed->player().outcome(), Player::Outcome::finished);
  EXPECT_EQ(replayed->player().ticks(), 131u);
  EXPECT_TRUE(replayed->game().Closed);
}

TEST(ReplayClosed, AnExitClickBeforeTheRecordingsEndPartsWays) {
  // Three hundred ticks on the menu, the pointer wandering off the buttons;
  // then a click on Exit put in at tick 150.
  Session session(startedGame(9));
  session.record("1.0.2", 9);
  for (int i = 0; i < 300; ++i) {
    // Moves come at ticks 0, 7, 14 and so on up to 294, so x runs from 300 to 594 while y stays at
    // 200.
    if (i % 7 == 0) session.input(Input::mouseMove(300 + i, 200));
    session.tick();
  }
  session.finishRecording();
  const std::string text = session.takeRecorded();
  // The unedited text must play to its end first; only then can the early close below be put down
  // to the two lines added.
  ASSERT_EQ(replayText(text)->player().outcome(), Player::Outcome::finished);

  // The added click closes the game at tick 150 while lines up to tick 300 are still waiting, so
  // the outcome is closed. By then the checks at 0 and 100 have matched.
  const auto replayed = replayText(insertedAfterTick(text, 150, "150 move 740 560\n150 click\n"));
  EXPECT_EQ(replayed->player().outcome(), Player::Outcome::closed);
  EXPECT_EQ(replayed->player().ticks(), 150u);
  EXPECT_TRUE(replayed->game().Closed);
  EXPECT_EQ(describeOutcome(replayed->player()),
            "the game closed at tick 150, before the recording's end: 2 checksums matched");
}

// Files that read well: comments and blank lines wherever they may stand,
// and a last line cut short.
TEST(ReplayReader, AcceptsCommentsBlankLinesAndDropsAPartialLastLine) {
  const Replay replay = parseReplay(
      "vendra-replay 1\n# made by hand\n\ngame 1.0.2-rc1+x\n#\nseed 4294967295\n"
      "0 move -32768 32767\n# a comment \xc3\xa9 in UTF-8\n\n0 down 0\n0 down 0\n7 click\n"
      // UTF-8 at the edges of what is allowed: U+00A0 (after the C1
      // controls), U+D7FF and U+E000 (around the surrogates), U+FFFF, a
      // plane of four bytes, U+10FFFF.
      "#\xc2\xa0\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf \xf0\x9f\x9b\xa9 \xf4\x8f\xbf\xbf\n"
      "9 check ffffffffffffffff\n12 up 65535\n12 end 0000000000000001\n# after the end\n\n",
      "good.replay");
  EXPECT_EQ(replay.gameVersion, "1.0.2-rc1+x");
  EXPECT_EQ(replay.seed, 4294967295u);
  const std::vector<Line> expected = {
      Line::call(0, Input::mouseMove(-32768, 32767)),
      Line::call(0, Input::keyDown(0)),
      Line::call(0, Input::keyDown(0)),
      Line::call(7, Input::click()),
      Line::check(9, ~0ull),
      Line::call(12, Input::keyUp(65535)),
  };
  // Comments and blank lines leave no trace in the list, and the repeated "0 down 0" stays as two
  // entries, since the order and number of calls are part of the replay.
  EXPECT_EQ(replay.lines, expected);
  EXPECT_EQ(replay.endTick, 12u);
  EXPECT_EQ(replay.endChecksum, 1u);
  EXPECT_FALSE(replay.droppedPartialLine);

  // "6 do" would be an unknown word in a whole line, but without its newline it is dropped unread
  // and the replay is kept up to tick 5. A header line cut off this way is refused instead, as the
  // "seed_line_cut_short" case shows.
  const Replay cut = parseReplay("vendra-replay 1\ngame a\nseed 0\n5 down 3\n6 do", "cut.replay");
  EXPECT_TRUE(cut.droppedPartialLine);
  EXPECT_TRUE(cut.cutShort());
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_EQ(cut.lines[0].tick, 5u);
}

// A bad file and the one-line message it must give.
struct BadFile {
  // `text` is a std::string because some cases hold zero bytes, which would end a C string early.
  // `message` leaves out the file name, which the test puts in front.
  const char* name;
  std::string text;
  std::string message;
};

const std::string kHeader = "vendra-replay 1\ngame 1.0.2\nseed 1\n";

// Texts with zero bytes are built with an explicit length, or they would stop at the first one.
// Byte positions in the messages count from 1: in "# a" followed by 0x80 the stray byte is number
// 4. That literal is split before the "b", which would otherwise be read as part of the hex
// escape.
std::vector<BadFile> badFiles() {
  // Twelve characters and 200 more make 212, over the limit of 200. It is tried with and without a
  // newline, as the limit holds even for a partial last line that would otherwise be dropped.
  const std::string longLine = "0 move 1 2 #" + std::string(200, 'x');
  // The wording depends on the kind of fault. A well-formed number outside its range, such as -1
  // or one of 23 digits, is called out of range and quoted in full, while "+7", "07" and "-0" are
  // refused for how they are written.
  return {
      {"empty", "", "the file is empty: not a replay file"},
      {"header_cut_short", "vendra-rep", "truncated: no header line"},
      {"no_game_line", "vendra-replay 1\n", "truncated: no game line"},
      {"no_seed_line", "vendra-replay 1\ngame 1.0.2\n# c\n\n", "truncated: no seed line"},
      {"seed_line_cut_short", "vendra-replay 1\ngame 1.0.2\nseed 12", "truncated: no seed line"},
      {"wrong_name", "vendra-replai 1\n",
       "line 1: not a replay file (the first line must be \"vendra-replay 1\")"},
      {"comment_first", "# hello\nvendra-replay 1\n",
       "line 1: not a replay file (the first line must be \"vendra-replay 1\")"},
      {"wrong_version", "vendra-replay 2\ngame 1\nseed 1\n",
       "line 1: format version 2 is not supported (only 1)"},
      {"version_with_leading_zero", "vendra-replay 01\n",
       "line 1: not a replay file (the first line must be \"vendra-replay 1\")"},
      {"garbage", "{\"seed\": 1, \"steps\": []}\n",
       "line 1: not a replay file (the first line must be \"vendra-replay 1\")"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
       "line 1: not a replay file (the first line must be \"vendra-replay 1\")"},
      {"binary_in_body", kHeader + "0 click\n3 do\x01wn 5\n",
       "line 5: byte 0x01 is not printable text"},
      {"nul_in_comment", kHeader + std::string("# a\0b\n", 6),
       "line 4: byte 0x00 is not printable text"},
      {"non_ascii_in_body", kHeader + "0 d\xc3\xb6wn 5\n",
       "line 4: byte 0xc3 is not printable text"},
      // A comment is UTF-8 text: where it stops being, counted in bytes.
      {"comment_stray_continuation_byte",
       kHeader + "0 click\n# a\x80"
                 "b\n",
       "line 5: byte 4 (0x80) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_in_the_header_latin1", "vendra-replay 1\n# caf\xe9\ngame 1\nseed 1\n",
       "line 2: byte 6 (0xe9) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_overlong_slash", kHeader + "# \xc0\xaf\n",
       "line 4: byte 3 (0xc0) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_overlong_three_bytes", kHeader + "# \xc3\xa9\xe0\x80\xaf\n",
       "line 4: byte 5 (0xe0) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_surrogate", kHeader + "# \xed\xa0\x80\n",
       "line 4: byte 3 (0xed) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_beyond_u10ffff", kHeader + "# \xf4\x90\x80\x80\n",
       "line 4: byte 3 (0xf4) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_five_byte_form", kHeader + "#\xf8\x88\x80\x80\x80\n",
       "line 4: byte 2 (0xf8) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_sequence_cut_short", kHeader + "# \xe2\x82x\n",
       "line 4: byte 3 (0xe2) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_sequence_cut_by_the_newline", kHeader + "# caf\xc3\n0 click\n",
       "line 4: byte 6 (0xc3) is not UTF-8 text: a comment must be UTF-8"},
      {"comment_c1_control", kHeader + "# \xc2\xa0\xc2\x9b[2J\n",
       "line 4: character U+009B is not printable text"},
      {"carriage_return", "vendra-replay 1\ngame 1.0.2\r\n",
       "line 2: a carriage return: lines must end with a newline alone"},
      {"game_line_missing", "vendra-replay 1\nseed 1\n",
       "line 2: expected \"game VERSION\", found \"seed 1\""},
      {"game_version_empty", "vendra-replay 1\ngame \n",
       "line 2: expected \"game VERSION\", found \"game \""},
      {"game_version_with_space", "vendra-replay 1\ngame 1 2\n",
       "line 2: the game's version \"1 2\" has a space"},
      {"seed_line_missing", "vendra-replay 1\ngame 1\n0 click\n",
       "line 3: expected \"seed N\", found \"0 click\""},
      {"seed_too_large", "vendra-replay 1\ngame 1\nseed 4294967296\n",
       "line 3: seed 4294967296 is out of range 0..4294967295"},
      {"seed_negative", "vendra-replay 1\ngame 1\nseed -1\n",
       "line 3: seed -1 is out of range 0..4294967295"},
      {"seed_with_plus", "vendra-replay 1\ngame 1\nseed +1\n",
       "line 3: seed \"+1\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"key_out_of_range", kHeader + "0 down 70000\n",
       "line 4: key code 70000 is out of range 0..65535"},
      {"key_negative", kHeader + "0 up -1\n", "line 4: key code -1 is out of range 0..65535"},
      {"x_out_of_range", kHeader + "0 move -32769 0\n",
       "line 4: x -32769 is out of range -32768..32767"},
      {"y_out_of_range", kHeader + "0 move 0 32768\n",
       "line 4: y 32768 is out of range -32768..32767"},
      {"tick_backwards", kHeader + "40 click\n12 click\n", "line 5: tick 12 comes after tick 40"},
      {"tick_above_the_bound", kHeader + "5760001 click\n",
       "line 4: tick 5760001 is out of range 0..5760000"},
      {"tick_overflow", kHeader + "99999999999999999999999 click\n",
       "line 4: tick 99999999999999999999999 is out of range 0..5760000"},
      {"tick_leading_zero", kHeader + "07 click\n",
       "line 4: tick \"07\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"tick_plus_sign", kHeader + "+7 click\n",
       "line 4: tick \"+7\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"minus_zero", kHeader + "0 move -0 1\n",
       "line 4: x \"-0\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"key_leading_zero", kHeader + "0 down 032\n",
       "line 4: key code \"032\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"no_tick", kHeader + "click\n",
       "line 4: tick \"click\" is not a plain decimal number (no \"+\", no leading zeros)"},
      {"line_too_long", kHeader + longLine + "\n", "line 4: longer than 200 characters"},
      {"partial_line_too_long", kHeader + longLine, "line 4: longer than 200 characters"},
      {"line_after_end", kHeader + "3 end 0000000000000000\n# fine\n3 click\n",
       "line 6: nothing but comments may follow the end line (line 4)"},
      {"two_end_lines", kHeader + "3 end 0000000000000000\n4 end 0000000000000000\n",
       "line 5: nothing but comments may follow the end line (line 4)"},
      {"unknown_word", kHeader + "3 jump\n",
       "line 4: unknown word \"jump\" (a line is down, up, move, click, check or end)"},
      {"word_in_capitals", kHeader + "3 CLICK\n",
       "line 4: unknown word \"CLICK\" (a line is down, up, move, click, check or end)"},
      {"nothing_after_tick", kHeader + "3\n", "line 4: nothing after the tick"},
      {"missing_value", kHeader + "3 move 5\n",
       "line 4: \"move\" takes 2 values (T move X Y), not 1"},
      {"extra_value", kHeader + "3 down 5 6\n", "line 4: \"down\" takes 1 value (T down K), not 2"},
      {"click_with_value", kHeader + "3 click 1\n",
       "line 4: \"click\" takes 0 values (T click), not 1"},
      {"many_values", kHeader + "3 click 1 2 3 4 5 6\n",
       "line 4: \"click\" takes 0 values (T click), not 6"},
      {"end_without_checksum", kHeader + "3 end\n",
       "line 4: \"end\" takes 1 value (T end H), not 0"},
      {"two_spaces", kHeader + "3  click\n",
       "line 4: fields are separated by one space, with none at either end"},
      {"trailing_space", kHeader + "3 click \n",
       "line 4: fields are separated by one space, with none at either end"},
      {"tab", kHeader + "3\tclick\n", "line 4: byte 0x09 is not printable text"},
      {"hex_upper_case", kHeader + "0 check 0123456789ABCDEF\n",
       "line 4: checksum \"0123456789ABCDEF\" is not 16 lower-case hex digits"},
      {"hex_too_short", kHeader + "0 check 123\n",
       "line 4: checksum \"123\" is not 16 lower-case hex digits"},
      {"hex_not_hex", kHeader + "0 end 0123456789abcdeg\n",
       "line 4: checksum \"0123456789abcdeg\" is not 16 lower-case hex digits"},
  };
}

TEST(ReplayReader, RefusesEveryBadFileWithItsMessage) {
  for (const BadFile& bad : badFiles()) {
    // Adds the case's name to any failure in this round, since all cases share the same lines of
    // code.
    SCOPED_TRACE(bad.name);
    try {
      parseReplay(bad.text, "bad.replay");
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the other files.
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_EQ(std::string(e.what()), "bad.replay: " + bad.message);
    }
  }
}

TEST(ReplayReader, ReadsAFileAndRefusesWhatIsNoReplayFile) {
  const vendra::testing::TempDir dir;
  const auto path = dir.path() / "good.replay";
  const std::string text = exitSession();
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before it is read back.
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(readReplayFile(path).lines, parseReplay(text, "x").lines);

  const auto big = dir.path() / "big.replay";
  std::ofstream(big, std::ios::binary) << text;
  // Growing the file fills it with zero bytes up to one byte over the limit. Those bytes would be
  // refused as text as well, so the expected message also shows that the size is looked at first.
  std::filesystem::resize_file(big, kMaxFileSize + 1);
  const auto missing = dir.path() / "missing.replay";
  // Each path fails for its own reason before any content matters: absent, a folder, too large,
  // and a device that is neither folder nor regular file. The messages begin with the path as
  // given, and the first one ends in the system's own error text.
  const struct {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {missing, missing.string() + ": cannot be read: No such file or directory"},
      {dir.path(), dir.path().string() + ": is a folder, not a replay file"},
      {big, big.string() + ": larger than a replay file may be (256 MiB)"},
      {"/dev/null", "/dev/null: not a regular file, not a replay file"},
  };
  for (const auto& c : cases) {
    try {
      readReplayFile(c.file);
      ADD_FAILURE() << c.file << " accepted";
    } catch (const ReplayError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A reader looks at the text it is given line by line as the replay plays:
// a temporary string (what takeRecorded() hands over, passed on as it is)
// is gone before the next tick, so it is refused when the program is built.
// The text in a variable, a literal or a view is taken.
static_assert(!std::is_constructible_v<Reader, std::string, std::string>);
// A const temporary does not bind to `std::string&&`, but it does bind to `const std::string&` and
// converts to a view, so refusing plain temporaries would not cover it and it needs a check of its
// own.
static_assert(!std::is_constructible_v<Reader, const std::string&&, std::string>);
static_assert(std::is_constructible_v<Reader, std::string&, std::string>);
static_assert(std::is_constructible_v<Reader, const std::string&, std::string>);
// A char pointer converts to both std::string and std::string_view. This would fail if the two
// were ambiguous or if the refusal of temporary strings caught literals, whose characters last as
// long as the program.
static_assert(std::is_constructible_v<Reader, const char*, std::string>);
static_assert(std::is_constructible_v<Reader, std::string_view, std::string>);

}  // namespace
}  // namespace vendra::replay
