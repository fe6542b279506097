// Replaying a kept file to find its last game (see check.h).
#include "keep/check.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <new>

#include "game/game.h"
#include "game/state_checksum.h"
#include "keep/table.h"
#include "replay/checksum_text.h"
#include "replay/words.h"
#include "session/session.h"

namespace vendra::keep {

// Replays a kept file through a Session that draws nothing and turns the outcome into a Verdict.
// The constructors read the player's name and start the session; step() ticks it, showing every
// tick to the GameWatch, until the replay stops, passes its budget or runs out of memory. Then
// finish() or fail() sets verdict_ and drops session_, so a set verdict_ means there is nothing
// left to run. The loader made here holds a pointer to its PictureCache, which must therefore
// outlive it.
PictureLoader PictureCache::loader() {
  return [this](const std::string& fileName) {
    auto found = pictures_.find(fileName);
    // If source_ throws, nothing is stored and the next request for that name asks it again.
    if (found == pictures_.end()) found = pictures_.emplace(fileName, source_(fileName)).first;
    return found->second;
  };
}

namespace {

// The keeper writes the player's name among a file's first lines: only
// they are looked at, whole lines only.
constexpr std::size_t kPlayerHead = 4096;

std::string playerInHead(std::string_view head) {
  // A head that fills the limit may end inside a line, so it is cut after its last line break.
  // With no break in the first 4096 bytes rfind gives npos, npos + 1 is 0, and the head is empty.
  if (head.size() >= kPlayerHead) head = head.substr(0, head.rfind('\n', kPlayerHead - 1) + 1);
  return playerOf(head);
}

std::string playerInFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kPlayerHead, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Shrinks to what was read: a short file leaves no padding, and one that cannot be opened gives
  // an empty head.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return playerInHead(head);
}

}  // namespace

KeptCheck::KeptCheck(std::string_view text, std::string name, const PictureLoader& pictures,
                     std::uint64_t tickBudget)
    : name_(std::move(name)), player_(playerInHead(text)), budget_(tickBudget) {
  try {
    // Uses name_, since the parameter has been moved from by now. A replay that cannot be opened
    // becomes a verdict, so the first step() returns true at once.
    start(std::make_unique<replay::Reader>(text, name_), pictures);
  } catch (const replay::ReplayError& error) {
    fail(error.what());
  }
}

KeptCheck::KeptCheck(const std::filesystem::path& file, const PictureLoader& pictures,
                     std::uint64_t tickBudget)
    : name_(file.string()), player_(playerInFile(file)), budget_(tickBudget) {
  try {
    start(std::make_unique<replay::Reader>(file), pictures);
  } catch (const replay::ReplayError& error) {
    fail(error.what());
  }
}

KeptCheck::~KeptCheck() = default;

void KeptCheck::start(std::unique_ptr<replay::Reader> reader, const PictureLoader& pictures) {
  auto game = std::make_unique<Game>();
  // The seed is taken while the reader is still held here; it moves into the session below.
  game->FormCreate(reader->header().seed, pictures);
  // An error the game raises is part of what was played: the replay goes
  // on, as it went on when the game was played, and the verdict says so.
  session_ = std::make_unique<Session>(std::move(game), [this](const std::string& message) {
    // Later messages are only counted.
    if (errors_++ == 0) firstError_ = message;
  });
  session_->drawPixels(false);
  session_->replay(std::move(reader));
}

void KeptCheck::fail(std::string problem) {
  // The ticks must be read before the session is dropped; they are 0 when the file failed before
  // there was one. noteErrors() writes into verdict_, so it comes after this.
  verdict_ = Verdict{false, std::move(problem), {}, session_ ? session_->player().ticks() : 0};
  noteErrors();
  session_.reset();
}

void KeptCheck::noteErrors() {
  if (errors_ == 0) return;
  verdict_->gameErrors =
      name_ + ": the game raised " +
      (errors_ == 1 ? std::string("an error") : std::to_string(errors_) + " errors") +
      " as it replayed (the first: " + firstError_ + ")";
}

bool KeptCheck::step(std::uint64_t ticks) {
  // session_ is gone once there is a verdict, so further calls must not reach it.
  if (verdict_) return true;
  try {
    for (std::uint64_t i = 0; i < ticks; ++i) {
      if (!session_->tick()) {
        finish();
        return true;
      }
      watch_.observe(session_->player().ticks(), session_->events(), session_->game());
      // Tested after the tick: a replay that ends exactly on the budget passes, one tick beyond it
      // fails.
      if (session_->player().ticks() > budget_) {
        fail(name_ + ": longer than " + std::to_string(budget_) + " ticks");
        return true;
      }
    }
  } catch (const std::bad_alloc&) {
    // Covers finish() as well as the ticks, since both run inside the try.
    fail(name_ + ": too large to check");
    return true;
  }
  return false;
}

void KeptCheck::finish() {
  // Read to the end before asking for a failure, so that trouble in the unplayed rest counts too.
  session_->readRestOfReplay();
  if (session_->replayFailure()) return fail(*session_->replayFailure());
  using Outcome = replay::Player::Outcome;
  const replay::Player& player = session_->player();
  switch (player.outcome()) {
    case Outcome::finished:
      break;
    case Outcome::cutShort:
      return fail(name_ + ": cut short (no end line)");
    case Outcome::mismatch:
      return fail(name_ + ": does not replay: " + replay::describeOutcome(player));
    case Outcome::closed:
    case Outcome::playing:
      return fail(name_ + ": does not replay: the game closed before the recording's end");
  }
  // A game still under way when the recording ends counts as well, with over left false.
  const std::optional<GameSpan> game = watch_.latest();
  if (!game) return fail(name_ + ": holds no game (Start is never clicked)");
  verdict_ = Verdict{true, {}, *game, player.ticks()};
  verdict_->player = player_;
  noteErrors();
  session_.reset();
}

Verdict checkKept(std::string_view text, const std::string& name, const PictureLoader& pictures,
                  std::uint64_t tickBudget) {
  KeptCheck check(text, name, pictures, tickBudget);
  // Ends because step() gives a verdict at the latest when the budget is passed.
  while (!check.step(kCheckTickBudget)) {
  }
  return check.verdict();
}

Verdict checkKept(const std::filesystem::path& file, const PictureLoader& pictures,
                  std::uint64_t tickBudget) {
  KeptCheck check(file, pictures, tickBudget);
  while (!check.step(kCheckTickBudget)) {
  }
  return check.verdict();
}

std::string endLine(std::uint32_t ticks, const Game& game) {
  std::string line = std::to_string(ticks);
  line.append(" ").append(replay::kEndWord).append(" ");
  replay::appendChecksum(line, stateChecksum(game));
  line.append("\n");
  return line;
}

}  // namespace vendra::keep

namespace vendra::keep {

void runLeadIn(Session& session, std::uint32_t ticks) {
  session.drawPixels(false);
  // The count is tested first, so no tick runs past the target, and a target of 0 runs none.
  while (session.ticks() < ticks && session.tick()) {
  }
  // Drawing comes back on even when the replay ended early.
  session.drawPixels(true);
}

}  // namespace vendra::keep
