// The kept-games keeper (see keeper.h).
#include "keep/keeper.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <tuple>
#include <utility>

#include "game/game.h"
#include "game/world.h"
#include "replay/replay.h"
#include "session/session.h"

namespace vendra::keep {

struct Keeper::Pending {
  FoundGame game;
  std::uint64_t ran = 0;                           // ticks its check has run in slices not yet done
  std::optional<Fingerprint> read = std::nullopt;  // what the check reads: size, time, hash
  std::int64_t time = 0;                           // from its name
};

namespace {

std::int64_t systemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A file's size and modification time (nanoseconds of the file clock), or
// a text's size; nothing when the file cannot be looked at.
std::optional<std::pair<std::uint64_t, std::int64_t>> sizeAndTime(const FoundGame& game) {
  if (const auto* text = std::get_if<std::string>(&game.content)) return {{text->size(), 0}};
  const auto& file = std::get<std::filesystem::path>(game.content);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return {{size,
           std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()}};
}

std::optional<std::uint64_t> hashOf(const FoundGame& game, std::uint64_t size) {
  if (const auto* text = std::get_if<std::string>(&game.content)) return contentHash(*text);
  return fileHash(std::get<std::filesystem::path>(game.content), size);
}

std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

Keeper::Keeper(KeptStore& store, PictureLoader pictures, Say say, Options options)
    : store_(store),
      pictures_(std::move(pictures)),
      say_(std::move(say)),
      options_(std::move(options)),
      budget_(options_.startTicks, options_.startBytes) {
  if (!options_.clock) options_.clock = systemMilliseconds;
  if (!say_) say_ = [](Tell, const std::string&) {};
}

Keeper::~Keeper() = default;

// ---- the session being played ------------------------------------------------

void Keeper::sessionStarted() {
  sessionText_.clear();
  watch_ = {};
  keepAt_.reset();
  full_ = false;
  lastKept_.clear();
  overlay_.setRankLine({});
}

void Keeper::recorded(std::string_view text) {
  if (!full_) sessionText_.append(text);
}

void Keeper::afterTick(const Session& session) {
  takeNews();
  if (session.replaying()) return;  // a replay is not kept
  const auto ticks =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(session.ticks(), options_.tickBound));
  // A recording ends at its longest: later games cannot be kept.
  if (ticks >= options_.tickBound) full_ = true;
  // A game over runs on for a while, or until the player leaves its screen.
  const bool onGameOver = session.game().GameState == gsGameOver;
  if (keepAt_ && !onGameOver) keepRunOn();
  switch (watch_.observe(ticks, session.events(), session.game())) {
    case GameWatch::Change::started:
      keepAt_.reset();  // (kept above already)
      lastKept_.clear();
      overlay_.setRankLine({});
      break;
    case GameWatch::Change::ended:
      if (options_.runOn == 0)
        keep(session, true);
      else
        keepAt_ = ticks + options_.runOn;
      break;
    case GameWatch::Change::none:
      break;
  }
  if (!keepAt_) return;
  if (ticks >= *keepAt_) {
    keepAt_.reset();
    keep(session, true);
  } else {
    runOnLength_ = sessionText_.size();
    runOnEnd_ = endLine(ticks, session.game());
  }
}

void Keeper::keepRunOn() {
  keepAt_.reset();
  std::string text;
  text.reserve(runOnLength_ + runOnEnd_.size());
  text.append(sessionText_, 0, runOnLength_).append(runOnEnd_);
  keepText(std::move(text), true);
}

void Keeper::sessionEnds(const Session& session) {
  if (session.replaying()) return;
  if (keepAt_) {  // ended during a game over's run-on
    keepRunOn();
    return;
  }
  if (!watch_.current()) return;
  keep(session, false);
  watch_ = {};  // kept once
}

void Keeper::keep(const Session& session, bool over) {
  std::string text;
  text.reserve(sessionText_.size() + 64);
  text = sessionText_;
  text += endLine(static_cast<std::uint32_t>(session.ticks()), session.game());
  keepText(std::move(text), over);
}

void Keeper::keepText(std::string text, bool over) {
  if (full_ || !on_) return;
  // Two games kept within a millisecond (the page left right after a game
  // over, a clock set back) get names of their own.
  std::int64_t time = options_.clock();
  std::string name = keptName(time, options_.tag);
  while (std::find(mine_.begin(), mine_.end(), name) != mine_.end())
    name = keptName(++time, options_.tag);
  // The player's name right after the first line: a comment, which the
  // game never sees, so the file replays as recorded.
  // (None in a text that is only its end line.)
  if (const std::size_t firstLine = text.find('\n'); firstLine + 1 < text.size())
    text.insert(firstLine + 1, player_);
  lastKept_ = name;
  mine_.push_back(name);
  keptOver_ = over;
  store_.write(name, text);
  add(FoundGame{name, std::move(text)}, true);
  ++version_;
}

// ---- the store's news ----------------------------------------------------------

void Keeper::takeNews() {
  StoreNews news = store_.takeNews();
  bool changed = false;
  for (FoundGame& game : news.found) {
    add(std::move(game), false);
    changed = true;
  }
  if (news.foundAll && !foundAll_) {
    foundAll_ = true;
    changed = true;
  }
  for (const WriteFailure& failure : news.failed) {
    if (!writeFailed_ && !failure.problem.empty())
      say_(Tell::failure,
           failure.problem + "; the game goes on, and its games are not kept while this lasts");
    writeFailed_ = true;
    std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == failure.name; });
    std::erase_if(pending_, [&](const auto& p) { return p->game.name == failure.name; });
    if (check_ && checking_ == failure.name) check_.reset();
    if (failure.name == lastKept_) overlay_.setRankLine("this game could not be kept");
    changed = true;
  }
  for (const std::string& message : news.messages) say_(Tell::finding, message);
  if (changed) tell();
}

void Keeper::add(FoundGame game, bool first) {
  std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == game.name; });
  std::erase_if(pending_, [&](const auto& p) { return p->game.name == game.name; });
  const std::optional<std::int64_t> time = keptTime(game.name);
  KeptEntry entry{game.name, time.value_or(0), KeptEntry::State::unchecked, {}, {}};
  if (!time) {
    entry.state = KeptEntry::State::bad;
    entry.problem = game.name + ": not the name of a kept game";
    entries_.push_back(std::move(entry));
    return;
  }
  entries_.push_back(std::move(entry));
  auto pending = std::make_unique<Pending>(Pending{std::move(game)});
  pending->time = *time;
  // A game just kept is checked next, after the check under way.
  if (first)
    pending_.insert(pending_.begin(), std::move(pending));
  else
    pending_.push_back(std::move(pending));
}

// ---- the checks ------------------------------------------------------------------

bool Keeper::step() {
  if (options_.stepTime.count() <= 0) return work(false);
  const auto until = std::chrono::steady_clock::now() + options_.stepTime;
  bool more = false;
  do {
    more = work(false);
  } while (more && std::chrono::steady_clock::now() < until);
  return more;
}

bool Keeper::isMine(const std::string& name) const {
  return std::find(mine_.begin(), mine_.end(), name) != mine_.end();
}

// A slice of checking: replays of up to checkSlice ticks, and as many
// quick verdicts (a file that is no replay, one remembered) as fit beside
// them within a bound, told in one go.
bool Keeper::work(bool onlyMine) {
  constexpr std::size_t kVerdictsPerSlice = 256;
  constexpr std::uint64_t kBytesPerSlice = 4u << 20;
  const std::uint64_t bytesBefore = budget_.bytesSpent();
  std::uint64_t ticks = 0;
  std::size_t verdicts = 0;
  while (ticks < options_.checkSlice && verdicts < kVerdictsPerSlice &&
         budget_.bytesSpent() - bytesBefore < kBytesPerSlice) {
    if (!check_) {
      // This run's own games first, then those remembered (a hash each),
      // then the rest; the latest first in each (a time to come counts for
      // less): the games just played are listed soonest.
      const std::int64_t now = options_.clock();
      const auto order = [&](const std::unique_ptr<Pending>& p) {
        return std::tuple(isMine(p->game.name), p->game.remembered.has_value(), p->time <= now,
                          p->time);
      };
      auto next =
          std::max_element(pending_.begin(), pending_.end(),
                           [&](const auto& a, const auto& b) { return order(a) < order(b); });
      if (onlyMine && (next == pending_.end() || !isMine((*next)->game.name))) break;
      if (next == pending_.end()) break;
      // This start's budget spent: the list settles before more is replayed.
      if (!settledOnce_ && budget_.spent() && !(*next)->game.remembered &&
          !isMine((*next)->game.name))
        break;
      current_ = std::move(*next);
      pending_.erase(next);
      checking_ = current_->game.name;
      if (!cache_) cache_ = std::make_unique<PictureCache>(pictures_);
      if (recalled()) {
        ++verdicts;
        continue;
      }
      fingerprintCurrent();
      try {
        if (const auto* text = std::get_if<std::string>(&current_->game.content))
          check_ = std::make_unique<KeptCheck>(*text, checking_, cache_->loader());
        else
          check_ = std::make_unique<KeptCheck>(
              std::get<std::filesystem::path>(current_->game.content), cache_->loader());
      } catch (const std::exception& error) {
        // The pictures the check's game starts with could not be read.
        current_->read.reset();  // not remembered: the next start tries again
        verdict(Verdict{false, checking_ + ": cannot be checked: " + error.what(), {}, 0}, false);
        ++verdicts;
        continue;
      }
    }
    const std::uint64_t slice = options_.checkSlice - ticks;
    bool done = false;
    try {
      done = check_->step(slice);
    } catch (const std::exception& error) {
      current_->read.reset();
      verdict(Verdict{false, checking_ + ": cannot be checked: " + error.what(), {}, 0}, false);
      ++verdicts;
      continue;
    }
    if (!done) {
      current_->ran += slice;
      break;
    }
    const Verdict& found = check_->verdict();
    ticks += found.ticks > current_->ran ? found.ticks - current_->ran : 0;
    verdict(found);
    ++verdicts;
  }
  if (verdicts > 0 || (!settledOnce_ && settled())) tell();
  return check_ || !pending_.empty();
}

// The store's remembered verdict for the game about to be checked, taken
// when its bytes are still those: true when there is no replay to run.
bool Keeper::recalled() {
  const std::optional<KeptEntry>& said = current_->game.remembered;
  if (!said) return false;
  const auto facts = sizeAndTime(current_->game);
  if (!facts || !budget_.allowsHash(facts->first)) return false;
  const std::optional<KeptEntry> entry = recall(
      *said, facts->first, facts->second,
      [&] {
        budget_.hashed(facts->first);
        return hashOf(current_->game, facts->first);
      },
      checker());
  if (!entry) return false;
  for (KeptEntry& known : entries_)
    if (known.name == checking_) {
      known.state = entry->state;
      known.game = entry->game;
      known.problem = entry->problem;
      known.player = entry->player;
      known.print = entry->print;
      if (known.state == KeptEntry::State::bad && !settledOnce_) notListed_.push_back(known);
    }
  current_.reset();
  checking_.clear();
  return true;
}

// What the check about to run reads, so that its verdict can be
// remembered: nothing past this start's budget of hashing.
void Keeper::fingerprintCurrent() {
  const auto facts = sizeAndTime(current_->game);
  // One too large to be a replay is told so at once, from its size: not
  // worth its hash.
  if (!facts || facts->first > replay::kMaxFileSize || !budget_.allowsHash(facts->first)) return;
  budget_.hashed(facts->first);
  if (const auto content = hashOf(current_->game, facts->first))
    current_->read = Fingerprint{facts->first, facts->second, *content, 0};
}

const std::string& Keeper::checker() {
  if (!checker_) {
    if (!cache_) cache_ = std::make_unique<PictureCache>(pictures_);
    checker_ =
        checkerId(options_.version.empty() ? VENDRA_VERSION : options_.version, cache_->loader());
  }
  return *checker_;
}

void Keeper::verdict(const Verdict& verdict, bool ran) {
  budget_.replayed(verdict.ticks);
  if (!verdict.gameErrors.empty()) say_(Tell::finding, "kept game " + verdict.gameErrors);
  // A leftover write is a kept game when it replays, else nothing at all.
  if (ran && current_ && current_->game.leftover) {
    store_.leftover(checking_, verdict.good);
    if (!verdict.good) {
      std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == checking_; });
      check_.reset();
      current_.reset();
      checking_.clear();
      return;
    }
  }
  for (KeptEntry& entry : entries_) {
    if (entry.name != checking_) continue;
    if (verdict.good) {
      entry.state = KeptEntry::State::good;
      entry.game = verdict.game;
      entry.player = verdict.player;
    } else {
      entry.state = KeptEntry::State::bad;
      entry.problem = verdict.problem;
      // Before the list settles, every such file is told in one line.
      if (!settledOnce_)
        notListed_.push_back(entry);
      else
        say_(Tell::finding,
             "a kept game is not listed: " + verdict.problem + " (the file is left as it is)");
    }
    if (current_ && current_->read)
      fingerprint(entry, current_->read->size, current_->read->mtime, current_->read->content,
                  checker());
  }
  check_.reset();
  current_.reset();
  checking_.clear();
}

bool Keeper::settled() const {
  // Past the budget, what is remembered is still taken first: only the
  // replays wait. Once settled, the list stays so while the rest is checked.
  if (settledOnce_) return true;
  return foundAll_ && !check_ &&
         (pending_.empty() ||
          (budget_.spent() && std::none_of(pending_.begin(), pending_.end(), [](const auto& p) {
             return p->game.remembered.has_value();
           })));
}

void Keeper::tell() {
  ++version_;
  // The best known so far, at once; the rest are listed as they are checked.
  overlay_.setBestLines(bestLines(entries_, localTimeText));
  if (settled()) {
    if (!settledOnce_) {
      settledOnce_ = true;
      if (const auto line = notListedLine(notListed_)) say_(Tell::finding, *line);
      notListed_.clear();
      if (!pending_.empty())
        say_(Tell::finding, std::to_string(pending_.size()) +
                                " kept games are not checked yet: a start replays about a "
                                "second's worth before it lists them, the game checks on as it "
                                "runs, and what is found is remembered");
    }
    if (!lastKept_.empty())
      for (const KeptEntry& entry : entries_)
        if (entry.name == lastKept_ && entry.state != KeptEntry::State::unchecked)
          overlay_.setRankLine(rankLine(entries_, lastKept_));
    // Deleting only once every game is checked: the ranks need them all.
    for (const std::string& name : namesToDelete(entries_, Recency{options_.clock(), mine_})) {
      store_.remove(name);
      std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == name; });
    }
  }
  store_.listed(entries_, settled());
}

void Keeper::checkAll() {
  for (;;) {
    takeNews();
    while (!settled() && step()) {
    }
    if (settled()) return;
    // The store is still looking (a thread of its own).
    if (!check_ && pending_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void Keeper::finish() {
  takeNews();
  // A check of an earlier run's game waits for the next start.
  if (check_ && !isMine(checking_)) {
    current_->ran = 0;
    pending_.insert(pending_.begin(), std::move(current_));
    check_.reset();
    checking_.clear();
  }
  while (work(true) &&
         (check_ || std::any_of(pending_.begin(), pending_.end(),
                                [this](const auto& p) { return isMine(p->game.name); }))) {
  }
  store_.listed(entries_, settled());
}

void Keeper::forget(const std::string& name) {
  std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == name; });
  std::erase_if(pending_, [&](const auto& p) { return p->game.name == name; });
  if (check_ && checking_ == name) {
    check_.reset();
    current_.reset();
    checking_.clear();
  }
  tell();
}

std::optional<std::uint32_t> Keeper::startTick(std::string_view name) const {
  for (const KeptEntry& entry : entries_)
    if (entry.name == name && entry.state == KeptEntry::State::good) return entry.game.startTick;
  return std::nullopt;
}

std::string listJson(const std::vector<KeptEntry>& entries) {
  const std::vector<const KeptEntry*> best = bestFirst(entries);
  const std::size_t ranked = std::min(best.size(), kBestKept);
  std::vector<const KeptEntry*> shown(best.begin(),
                                      best.begin() + static_cast<std::ptrdiff_t>(ranked));
  std::vector<const KeptEntry*> rest;
  for (const KeptEntry& entry : entries)
    if (std::find(shown.begin(), shown.end(), &entry) == shown.end()) rest.push_back(&entry);
  std::stable_sort(rest.begin(), rest.end(),
                   [](const KeptEntry* a, const KeptEntry* b) { return a->time > b->time; });
  std::string json = "[";
  for (std::size_t i = 0; i < shown.size() + rest.size(); ++i) {
    const KeptEntry& entry = i < shown.size() ? *shown[i] : *rest[i - shown.size()];
    if (i > 0) json += ",";
    json += "{\"name\":" + jsonText(entry.name) + ",\"time\":" + std::to_string(entry.time);
    if (entry.state == KeptEntry::State::good)
      json += ",\"score\":" + std::to_string(entry.game.score) +
              ",\"level\":" + std::to_string(entry.game.level) +
              ",\"length\":" + jsonText(lengthText(entry.game.length())) +
              ",\"rank\":" + std::to_string(i < shown.size() ? i + 1 : 0);
    else if (entry.state == KeptEntry::State::unchecked)
      json += ",\"unchecked\":true";
    else
      json += ",\"problem\":" + jsonText(entry.problem);
    json += "}";
  }
  return json + "]";
}

}  // namespace vendra::keep
