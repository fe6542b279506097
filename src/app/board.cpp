// The board in the window.
#include "app/board.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/options.h"
#include "board_client/board_top.h"
#include "board_client/http_transport.h"
#include "board_client/player_key.h"
#include "board_client/words.h"
#include "menus/settings_file.h"

namespace vendra::host {

namespace {

// Joins the settings file, the kept games' folder and the board's client to the game's window and
// to two command-line options. DesktopBoard::open() checks the address, hands BoardPlay callbacks
// that write the outbox and the key, and returns nothing when no usable address is found. A seed
// is got by beginning a request and polling it on the calling thread until it is settled. frame()
// has to be called again and again: it takes in the answers and holds a replay in watched_ until
// takeWatched() hands it over. Changes to the key go through a fresh read of the settings file, so
// that other settings stay as they stand there.
constexpr const char* kOutboxName = "board-outbox.txt";

// Nothing means that the file could not be opened or read. An empty file gives an empty string
// instead: inserting no characters sets the fail bit on `text`, while the check after it looks at
// `in`. Binary mode keeps the line ends as they are stored.
std::optional<std::string> readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return text.str();
}

menus::Settings keptSettings() {
  const std::string path = menus::settingsPath([](const char* name) { return std::getenv(name); });
  return path.empty() ? menus::Settings{} : menus::readSettingsFile(path).settings;
}

// An empty key forgets the one kept. The file is read here and not passed in, so that only
// boardKey differs from what it holds at this moment. Without a settings path nothing is kept and
// nothing said.
void keepBoardKey(const std::string& settingsPath, const std::string& key,
                  const std::function<void(const std::string&)>& say) {
  if (settingsPath.empty()) return;
  menus::KeptSettings settings(menus::readSettingsFile(settingsPath), {});
  menus::Settings changed = settings.current();
  changed.boardKey = key;
  settings.change(changed);
  const std::string error = menus::writeSettingsFile(settingsPath, settings.text());
  if (!error.empty()) say("the board's key cannot be kept in the settings: " + error);
}

// The board an option asks: --board's address, else the settings'; without
// a good one, a line on stderr naming the option.
std::optional<std::string> boardFor(const char* option, const std::optional<std::string>& address,
                                    const menus::Settings& settings) {
  // An address that was given wins even when it is empty; the settings are asked only when the
  // option brought none.
  const std::string wanted = address ? *address : settings.board;
  std::string problem;
  std::optional<std::string> checked = board::checkedAddress(wanted, &problem);
  if (!checked)
    std::fprintf(stderr, "vendra: %s: %s\n", option,
                 wanted.empty() ? "no board's address (board = URL in the settings, or --board URL)"
                                : problem.c_str());
  return checked;
}

}  // namespace

void prepareBoardKey(const std::optional<std::string>& address,
                     const std::function<void(const std::string&)>& say) {
  const std::string path = menus::settingsPath([](const char* name) { return std::getenv(name); });
  if (path.empty()) return;
  const menus::Settings settings = menus::readSettingsFile(path).settings;
  // A valid key is left alone, so calling this again does not change who the player is. A kept key
  // that fails the check is replaced.
  if ((!address && settings.board.empty()) || board::validPlayerKey(settings.boardKey)) return;
  const std::string key = board::makePlayerKey();
  // When no key could be made, the file is not touched.
  if (!key.empty()) keepBoardKey(path, key, say);
}

int printBoards(const std::optional<std::string>& address) {
  const menus::Settings settings = keptSettings();
  const std::optional<std::string> checked = boardFor("--board-top", address, settings);
  if (!checked) return 2;
  // A kept key that fails the check goes on as an empty one, so the boards are still asked for.
  const std::string key =
      board::validPlayerKey(settings.boardKey) ? settings.boardKey : std::string();
  // The system clock, because the time since the epoch is wanted; the steady clock counts from an
  // arbitrary start.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return board::printBoardTop(*checked, key, now, stdout, stderr);
}

int leaveBoard(const std::optional<std::string>& address) {
  const std::string path = menus::settingsPath([](const char* name) { return std::getenv(name); });
  const menus::Settings settings = keptSettings();
  const std::optional<std::string> checked = boardFor("--leave-board", address, settings);
  // Exit code 2 stands for no usable address, 1 for a failure after that point.
  if (!checked) return 2;
  if (!board::validPlayerKey(settings.boardKey)) {
    std::fprintf(stderr,
                 "vendra: --leave-board: no key is kept: this player never joined a board\n");
    return 1;
  }
  board::Client client(std::make_shared<board::HttpTransport>(*checked), settings.boardKey);
  board::Pending<bool> leaving = client.leave();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::optional<board::Outcome<bool>> outcome;
  // The poll comes before the look at the clock, so the answer is asked for at least once, and one
  // that came during the last sleep is still taken. When the ten seconds run out, `outcome` is
  // left empty.
  while (!(outcome = leaving.poll()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Both a late answer and a refusal return before the settings are touched: the key is needed to
  // ask again.
  if (!outcome || !outcome->ok()) {
    std::fprintf(stderr, "vendra: --leave-board: %s The key is kept: try again later.\n",
                 outcome ? outcome->failure.message.c_str() : "The board did not answer in time.");
    return 1;
  }
  // The file is read anew, since the wait may have taken seconds. The key is cleared only now that
  // the board has confirmed. Sending goes off with it: while the settings still name a board,
  // prepareBoardKey() would make a new key, and games would go out under it.
  menus::KeptSettings kept(menus::readSettingsFile(path), {});
  menus::Settings changed = kept.current();
  changed.boardKey.clear();
  changed.boardSend = false;
  kept.change(changed);
  const std::string error = menus::writeSettingsFile(path, kept.text());
  // The player is already gone from the board here, so the message says both halves, and the exit
  // code still tells of a failure.
  if (!error.empty()) {
    std::fprintf(stderr,
                 "vendra: --leave-board: the board deleted the player, but the settings: %s\n",
                 error.c_str());
    return 1;
  }
  std::puts("You have left the board; your games there now show as a deleted player's.");
  return 0;
}

std::unique_ptr<DesktopBoard> DesktopBoard::open(const std::optional<std::string>& address,
                                                 keep::KeptStore& kept,
                                                 const std::filesystem::path& keptFolder, Say say) {
  const std::string settingsPath =
      menus::settingsPath([](const char* name) { return std::getenv(name); });
  const menus::SettingsText file =
      settingsPath.empty() ? menus::SettingsText{} : menus::readSettingsFile(settingsPath);
  const std::string wanted = address ? *address : file.settings.board;
  // No address at all is the ordinary case of playing without a board and is passed over silently;
  // only a bad address is told.
  if (wanted.empty()) return nullptr;
  std::string problem;
  const std::optional<std::string> checked = board::checkedAddress(wanted, &problem);
  if (!checked) {
    say("the board is not used: " + problem);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<DesktopBoard> made(new DesktopBoard);
  made->say_ = say;
  const std::filesystem::path outboxFile = keptFolder / kOutboxName;
  board::LinkPorts ports;
  // The callbacks outlive this call, so they hold their own copies of the path and of `say`, not
  // references.
  ports.saveOutbox = [outboxFile, say](const std::string& text) {
    const std::string error = menus::writeSettingsFile(outboxFile.string(), text);
    if (!error.empty()) say("the games not sent to the board cannot be kept: " + error);
  };
  ports.readKept = [keptFolder](const std::string& name) { return readText(keptFolder / name); };
  // The key goes into the settings file, and out of it on leaving; neither
  // says the key in any message.
  const auto keepKey = [settingsPath, say](const std::string& key) {
    keepBoardKey(settingsPath, key, say);
  };
  // Forgetting is keeping an empty key, by the same path through the settings file.
  ports.forgetKey = [keepKey] { keepKey({}); };
  board::BoardChoices choices{file.settings.boardSend, file.settings.boardKey, file.settings.name};
  // A missing or unreadable outbox file counts as empty text, so a first run needs no file.
  made->board_ = std::make_unique<board::BoardPlay>(
      std::make_shared<board::HttpTransport>(*checked), kept, std::move(choices),
      board::Outbox::fromText(readText(outboxFile).value_or("")), std::move(ports), keepKey);
  made->board_->canWatch(programVersion());
  return made;
}

DesktopBoard::~DesktopBoard() = default;

// Steady milliseconds, fit only for measuring spans: a change of the system's clock cannot stretch
// or cut a wait. Calendar days are taken from the system clock instead.
std::int64_t DesktopBoard::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<std::uint32_t> DesktopBoard::sessionSeed(bool daily) {
  // The request has to be begun before the first poll. Each poll reads the clock again, so the
  // link sees time pass.
  board_->beginSession(daily, now());
  return waited([this] { return board_->sessionStart(now()); });
}

std::optional<std::uint32_t> DesktopBoard::dailySeed() {
  board_->askDaily(now());
  return waited([this] { return board_->dailyStart(now()); });
}

// Blocks the calling thread. No deadline is counted here: the loop ends only when `start` reports
// online or offline, so the time limit rests with the link and the times passed to it.
std::optional<std::uint32_t> DesktopBoard::waited(
    const std::function<board::Link::Start()>& start) {
  for (;;) {
    switch (start()) {
      case board::Link::Start::asking:
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        break;
      case board::Link::Start::online:
        return board_->seed();
      case board::Link::Start::offline:
        return std::nullopt;
    }
  }
}

std::optional<std::uint32_t> DesktopBoard::freshSeed() {
  // There is no waiting here: a session still being asked for counts as offline, just as a failed
  // one does.
  if (board_->link().beginSessionNow(now()) != board::Link::Start::online) return std::nullopt;
  return board_->seed();
}

void DesktopBoard::attach(play::Play& play) {
  // The dailyStart() called after this is the overload that takes the Play, not the one
  // dailySeed() polls with a time.
  board_->attach(play);
  board_->dailyStart(play);
}

void DesktopBoard::openPanels() {
  // The panels open on a UTC calendar day, which now() could not tell.
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  board_->screen().open(board::utcDay(wall));
}

void DesktopBoard::panelCommand(menus::MenuCommand command) {
  // Indexed by the number of the menu command, so this order has to match that of
  // menus::MenuCommand, and a value above 5 would read past the end. Command 4, for example, gives
  // accept.
  board::BoardScreen::Command kinds[] = {
      board::BoardScreen::Command::up,     board::BoardScreen::Command::down,
      board::BoardScreen::Command::left,   board::BoardScreen::Command::right,
      board::BoardScreen::Command::accept, board::BoardScreen::Command::back};
  board_->screen().command(kinds[static_cast<int>(command)]);
}

std::optional<std::string> DesktopBoard::takeWatched() {
  std::optional<std::string> replay = std::move(watched_);
  // Moving out of an optional leaves it holding a moved-from string; without the reset the next
  // call would hand over a replay again.
  watched_.reset();
  return replay;
}

std::optional<std::uint32_t> DesktopBoard::seedAfterWatch() {
  // Watching has to end first, as nothing is asked of the board while it is on.
  board_->setWatching(false);
  return sessionSeed(false);
}

bool DesktopBoard::frame() {
  // A newer replay takes the place of one not yet fetched. An empty result leaves the waiting one
  // alone.
  if (std::optional<std::string> replay = board_->frame(now())) watched_ = std::move(replay);
  // The panels show what comes while the game stands paused under them.
  if (board_->screen().isOpen()) return true;
  // Reached only with the panels closed, so until then messages wait in the link; then all of them
  // are said in one go.
  while (std::optional<std::string> message = board_->link().takeMessage())
    say_("board: " + *message);
  // The last line seen is remembered, so a new rank line asks for one redraw and not for one at
  // each look.
  if (board_->link().rankLine() == rankLine_) return false;
  rankLine_ = board_->link().rankLine();
  return true;
}

}  // namespace vendra::host
