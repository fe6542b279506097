// The board in the page.
#include "web/board.h"

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "board_client/board_play.h"
#include "board_client/player_key.h"
#include "board_client/words.h"
#include "menus/settings.h"
#include "web/board_transport.h"
#include "web/kept_games.h"

// What the page provides (page_board_library.js).
extern "C" {
// The page's Watch (host.cpp): takes the bytes over.
int vendraReplay(char* text, int size, const char* name);
void pageBoardKeep(const char* what, const char* text);
}

// The page's settings, as its menus keep them (src/web/host.cpp), and the
// page's own origin, which is the board's address.
// clang-format off
EM_JS(char*, pageBoardSettingsText, (), {
  let text = null;
  try { text = localStorage.getItem("vendra.settings"); } catch (e) {}
  return text === null ? 0 : allocateUTF8(text);
});
EM_JS(char*, pageBoardOrigin, (), {
  return allocateUTF8(location.origin);
});
EM_JS(void, pageBoardKeepSettings, (const char* text), {
  try { localStorage.setItem("vendra.settings", UTF8ToString(text)); } catch (e) {}
});
// clang-format on

namespace vendra::web {

namespace {

// The page's store with the texts of the games it wrote or found kept
// beside it, the latest few, for the games the board waits for: the page's
// storage is read only at start, as the keeper reads it.
class RememberingStore : public keep::KeptStore {
 public:
  explicit RememberingStore(keep::KeptStore& inner) : inner_(inner) {}
  void write(const std::string& name, std::string text) override {
    remember(name, text);
    inner_.write(name, std::move(text));
  }
  void remove(const std::string& name) override {
    texts_.erase(name);
    inner_.remove(name);
  }
  keep::StoreNews takeNews() override {
    keep::StoreNews news = inner_.takeNews();
    for (const keep::FoundGame& game : news.found) {
      if (const auto* text = std::get_if<std::string>(&game.content)) remember(game.name, *text);
    }
    return news;
  }
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override {
    inner_.listed(entries, settled);
  }
  std::optional<std::string> text(const std::string& name) const {
    const auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  }

 private:
  void remember(const std::string& name, const std::string& text) {
    // The names sort by the time they were kept: the oldest go first.
    texts_[name] = text;
    while (texts_.size() > board::kMaxWaiting) texts_.erase(texts_.begin());
  }
  keep::KeptStore& inner_;
  std::map<std::string, std::string> texts_;
};

struct PageBoard {
  RememberingStore remembering{pageStore()};
  std::unique_ptr<board::BoardPlay> board;
  bool asking = false;       // the first game session's, before the game starts
  bool askingDaily = false;  // the day's, from the menu screen
};

PageBoard* pageBoard = nullptr;

std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

keep::KeptStore& boardOrPageStore() {
  return pageBoard ? pageBoard->board->store() : static_cast<keep::KeptStore&>(pageStore());
}

void boardAttach(play::Play& play) {
  if (!pageBoard) return;
  pageBoard->board->attach(play);
  pageBoard->board->dailyStart(play);
}

void boardFrame() {
  if (!pageBoard) return;
  if (const std::optional<std::string> replay = pageBoard->board->frame(now())) {
    // A listed game to watch: played as the page's Watch plays a kept one,
    // which takes the bytes over.
    if (char* bytes = static_cast<char*>(std::malloc(replay->size() + 1))) {
      std::memcpy(bytes, replay->data(), replay->size());
      vendraReplay(bytes, static_cast<int>(replay->size()), "a game on the board");
    }
  }
  while (auto message = pageBoard->board->link().takeMessage()) {
    EM_ASM({ console.log("Vendra: board: " + UTF8ToString($0)); }, message->c_str());
  }
}

void boardShowPanels() {
  if (!pageBoard) return;
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  pageBoard->board->screen().open(board::utcDay(wall));
}

bool boardPanelPoint(int x, int y) {
  return pageBoard && pageBoard->board->screen().point(x, y);
}

void boardPanelDevice(Device device) {
  if (pageBoard) pageBoard->board->screen().steerBy(board::steeringOf(device));
}

bool boardPanelsOpen() {
  return pageBoard && pageBoard->board->screen().isOpen();
}

void boardPanelCommand(menus::MenuCommand command) {
  if (!pageBoard) return;
  const board::BoardScreen::Command kinds[] = {
      board::BoardScreen::Command::up,     board::BoardScreen::Command::down,
      board::BoardScreen::Command::left,   board::BoardScreen::Command::right,
      board::BoardScreen::Command::accept, board::BoardScreen::Command::back};
  pageBoard->board->screen().command(kinds[static_cast<int>(command)]);
}

void boardSend(bool on) {
  if (pageBoard) pageBoard->board->setSend(on);
}

void boardHidden(bool hidden) {
  if (pageBoard) pageBoard->board->link().setHidden(hidden);
}

void boardWatching() {
  if (pageBoard) pageBoard->board->link().setWatching(true);
}

void boardBeginFresh() {
  if (!pageBoard) return;
  pageBoard->board->link().setWatching(false);
  pageBoard->board->beginSession(false, now());
  pageBoard->asking = true;
}

double boardSessionSeed() {
  if (!pageBoard || !pageBoard->asking) return -1;
  switch (pageBoard->board->sessionStart(now())) {
    case board::Link::Start::asking:
      return -2;
    case board::Link::Start::online:
      pageBoard->asking = false;
      return pageBoard->board->seed();
    case board::Link::Start::offline:
      pageBoard->asking = false;
      return -1;
  }
  return -1;
}

std::uint32_t boardFreshSeed(std::uint32_t clockSeed) {
  if (!pageBoard) return clockSeed;
  if (pageBoard->board->link().beginSessionNow(now()) != board::Link::Start::online)
    return clockSeed;
  return pageBoard->board->seed();
}

void boardLeave() {
  if (pageBoard) pageBoard->board->link().leave();
}

std::optional<bool> boardTakeLeaveAnswer() {
  if (!pageBoard) return false;
  return pageBoard->board->link().takeLeaveAnswer();
}

bool boardAskDaily() {
  if (!pageBoard || pageBoard->asking || pageBoard->askingDaily) return false;
  pageBoard->board->askDaily(now());
  pageBoard->askingDaily = true;
  return true;
}

DailyAnswer boardDailyAnswer() {
  if (!pageBoard || !pageBoard->askingDaily) return {};
  // No answer: the board's word of it comes with its other messages.
  switch (pageBoard->board->dailyStart(now())) {
    case board::Link::Start::asking:
      return {};
    case board::Link::Start::online:
      pageBoard->askingDaily = false;
      return {true, pageBoard->board->seed()};
    case board::Link::Start::offline:
      break;
  }
  pageBoard->askingDaily = false;
  return {true, std::nullopt};
}

}  // namespace vendra::web

namespace {

// The page's settings, with the board's key written into them first when
// none the game made is kept: the page's menus load them afterwards and
// write them back, the key among them.
vendra::menus::KeptSettings boardSettings() {
  using namespace vendra;
  std::unique_ptr<char, decltype(&std::free)> text(pageBoardSettingsText(), &std::free);
  menus::KeptSettings kept(menus::readSettings(text ? text.get() : "", "the page's settings"), {});
  // The board is the page's own origin: kept as its address, so that the
  // options offer to send the games to it.
  std::unique_ptr<char, decltype(&std::free)> origin(pageBoardOrigin(), &std::free);
  menus::Settings changed = kept.current();
  if (!board::validPlayerKey(changed.boardKey)) changed.boardKey = board::makePlayerKey();
  changed.board = origin.get();
  if (changed.boardKey != kept.current().boardKey || changed.board != kept.current().board) {
    kept.change(changed);
    pageBoardKeepSettings(kept.text().c_str());
  }
  return kept;
}

void keepKey(const std::string& key) {
  vendra::menus::KeptSettings kept = boardSettings();
  vendra::menus::Settings changed = kept.current();
  changed.boardKey = key;
  if (key.empty()) changed.boardSend = false;
  kept.change(changed);
  pageBoardKeepSettings(kept.text().c_str());
}

}  // namespace

// The page found a board on its own origin: it is opened with the page's
// settings and the outbox's text (empty for none), and the first game
// session's is asked for (`session`: 0 none, 1 a game, 2 the day's
// challenge) when the settings send games.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraBoardOpen(const char* outbox, int session) {
  using namespace vendra;
  if (web::pageBoard) return;
  const menus::Settings settings = boardSettings().current();
  web::pageBoard = new web::PageBoard();
  board::LinkPorts ports;
  ports.saveOutbox = [](const std::string& text) { pageBoardKeep("outbox", text.c_str()); };
  ports.readKept = [](const std::string& keptName) {
    return web::pageBoard->remembering.text(keptName);
  };
  ports.forgetKey = [] { keepKey({}); };
  web::pageBoard->board = std::make_unique<board::BoardPlay>(
      std::make_shared<web::PageTransport>(), web::pageBoard->remembering,
      board::BoardChoices{settings.boardSend, settings.boardKey, settings.name},
      board::Outbox::fromText(outbox ? outbox : ""), std::move(ports), keepKey);
  web::pageBoard->board->canWatch(VENDRA_VERSION);
  if (session != 0 && settings.boardSend) {
    web::pageBoard->board->beginSession(session == 2, web::now());
    web::pageBoard->asking = true;
  }
}

// The first game session's seed: -2 while the board is asked (at most a
// second), -1 for none (played offline), else the seed.
extern "C" EMSCRIPTEN_KEEPALIVE double vendraBoardSeed() {
  return vendra::web::boardSessionSeed();
}

// What the board shows, for the page's tests: the panels ("closed",
// "loading", "failed" or "shown"), a new line, the rank line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vendraBoardShows() {
  using vendra::board::BoardPanel;
  static std::string shows;
  const auto* page = vendra::web::pageBoard;
  if (!page) return "closed\n";
  const char* panels = "closed";
  if (page->board->screen().isOpen()) {
    switch (page->board->screen().panel().state) {
      case BoardPanel::State::loading:
        panels = "loading";
        break;
      case BoardPanel::State::failed:
        panels = "failed";
        break;
      case BoardPanel::State::shown:
        panels = "shown";
        break;
    }
  }
  shows = std::string(panels) + "\n" + page->board->link().rankLine();
  return shows.c_str();
}
