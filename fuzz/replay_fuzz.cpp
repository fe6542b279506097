// Fuzzing the replay reader and player: any bytes as a replay file, read as
// vendra-sim --replay reads it and, when it reads well, played through a
// session on a game started on pictures made in memory.
//
// Invariant, checked for every input:
// - reading ends either in a replay or in a ReplayError whose message is one
//   line starting with the file's name;
// - a replay read keeps the file's rules: ticks never go down and stay in
//   bounds, key codes and coordinates are in range, the end comes after
//   every line;
// - written out again in the recorder's form, a replay reads back the same;
// - played, it ends as its outcome says: a finished replay at its end line, a
//   replay cut short at its last line's tick, a mismatch at the tick of the
//   checksum that differed, and no more checksums matched than it holds; the
//   outcome's description is one line;
// - nothing else escapes: no error from the game while it plays (libFuzzer
//   reports an escaped exception as a crash), and AddressSanitizer and
//   UndefinedBehaviorSanitizer see no fault.
//
// A replay is played for at most kTickBudget ticks, so that a file whose
// lines stand a day apart stays fast; the outcome is checked only when it
// ended within them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/replay.h"
#include "session/session.h"
#include "support/test_support.h"

namespace {

using vendra::replay::Line;
using vendra::replay::Player;
using vendra::replay::Reader;
using vendra::replay::Replay;

constexpr int kTickBudget = 100;
constexpr const char* kName = "fuzz.replay";

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "replay_fuzz: invariant broken: %s\n", what.c_str());
  std::abort();
}

void checkRules(const Replay& replay) {
  using namespace vendra::replay;
  std::uint32_t last = 0;
  for (const Line& line : replay.lines) {
    if (line.tick < last || line.tick > kMaxTick) broken("a tick out of order or out of bounds");
    last = line.tick;
    if (line.kind != Line::Kind::input) continue;
    const vendra::Input& input = line.input;
    const bool key =
        input.kind == vendra::Input::Kind::keyDown || input.kind == vendra::Input::Kind::keyUp;
    if (key && (input.a < 0 || input.a > kMaxKeyCode)) broken("a key code out of range");
    if (input.kind == vendra::Input::Kind::mouseMove &&
        (input.a < kMinCoordinate || input.a > kMaxCoordinate || input.b < kMinCoordinate ||
         input.b > kMaxCoordinate))
      broken("a coordinate out of range");
  }
  if (replay.endTick && (*replay.endTick < last || *replay.endTick > kMaxTick))
    broken("an end before the last line or out of bounds");
}

// Plays the replay through a session, as vendra-sim --replay does, with no
// error handler: an error the game raises escapes to libFuzzer, which
// reports it.
void checkPlay(const std::string_view text, const Replay& replay) {
  auto game = vendra::testing::startedGame(replay.seed);
  vendra::Session session(std::move(game));
  session.replay(std::make_unique<Reader>(text, kName));
  for (int i = 0; i < kTickBudget && session.tick(); ++i) {
  }
  if (session.replayFailure())
    broken("a replay read whole failed as it played: " + *session.replayFailure());
  const Player& player = session.player();
  if (player.outcome() == Player::Outcome::playing) return;

  std::size_t checks = replay.endTick ? 1 : 0;
  for (const Line& line : replay.lines) checks += line.kind == Line::Kind::check;
  if (player.checksMatched() > checks) broken("more checksums matched than the file holds");
  if (session.tick() || player.outcome() == Player::Outcome::playing)
    broken("a replay that is over played on");
  switch (player.outcome()) {
    case Player::Outcome::finished:
      if (player.ticks() != replay.endTick) broken("finished away from the end line");
      if (player.checksMatched() != checks) broken("finished with a checksum unmatched");
      break;
    case Player::Outcome::cutShort:
      if (!replay.cutShort() ||
          player.ticks() != (replay.lines.empty() ? 0 : replay.lines.back().tick))
        broken("cut short away from the last line");
      if (player.checksMatched() != checks) broken("cut short with a checksum unmatched");
      break;
    case Player::Outcome::mismatch:
      if (player.mismatchTick() != player.ticks() ||
          player.expectedChecksum() == player.actualChecksum())
        broken("a mismatch that is none");
      break;
    case Player::Outcome::closed:
      if (!session.closed()) broken("closed while the game is open");
      break;
    case Player::Outcome::playing:
      break;
  }
  const std::string said = vendra::replay::describeOutcome(player);
  if (said.empty() || said.find('\n') != std::string::npos) broken("a description not one line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Replay replay;
  try {
    replay = vendra::replay::parseReplay(text, kName);
  } catch (const vendra::replay::ReplayError& e) {
    const std::string_view message = e.what();
    if (!message.starts_with(std::string(kName) + ": ") ||
        message.find('\n') != std::string_view::npos)
      broken("a refusal that is not one line naming the file: " + std::string(message));
    return 0;
  }
  checkRules(replay);

  const std::string again = vendra::replay::replayText(replay);
  try {
    const Replay reread = vendra::replay::parseReplay(again, kName);
    if (reread.lines != replay.lines || reread.seed != replay.seed ||
        reread.gameVersion != replay.gameVersion || reread.endTick != replay.endTick ||
        reread.endChecksum != replay.endChecksum || reread.droppedPartialLine)
      broken("written out again, the replay reads back otherwise:\n" + again);
  } catch (const vendra::replay::ReplayError& e) {
    broken(std::string("written out again, the replay is refused: ") + e.what());
  }

  checkPlay(text, replay);
  return 0;
}
