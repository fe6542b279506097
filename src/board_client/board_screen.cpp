// The board's panels as the menus open them.
#include "board_client/board_screen.h"

#include <algorithm>
#include <utility>

namespace vendra::board {

// Both boards are asked for at once, so switching between them needs no new request. Each starts
// as a fresh Shown, which clears the old lines and failure.
void BoardScreen::open(const std::string& today, bool allTime) {
  open_ = true;
  allTime_ = allTime;
  selected_ = -1;
  pointedBoard_ = -1;
  watching_.drop();
  watchFailure_.clear();
  boards_[0] = Shown{};
  boards_[0].period = today;
  boards_[1] = Shown{};
  boards_[1].period = "all";
  ask(boards_[0]);
  ask(boards_[1]);
}

// Drops the requests under way so that no late answer is taken in. `replay_` is left alone:
// update() closes the panels just after filling it.
void BoardScreen::close() {
  open_ = false;
  watching_.drop();
  for (Shown& shown : boards_) {
    shown.top.drop();
    shown.around.drop();
  }
}

void BoardScreen::ask(Shown& shown) {
  // Ten lines from the top; the second request asks for the lines around the player's own rank.
  shown.top = client_.board(shown.period, 10, false);
  // The player's own part of the board, when the player has a key.
  if (client_.hasKey())
    shown.around = client_.board(shown.period, static_cast<int>(kAroundLines), true);
}

// Counted on the panel as it would be drawn, so `selected_` is an index into the same list that
// the player sees.
int BoardScreen::listedCount() const {
  return static_cast<int>(listedEntries(panel()).size());
}

// True only when `back` has closed the panels; the other commands, and a call while closed, give
// false.
bool BoardScreen::command(Command command) {
  if (!open_) return false;
  const int count = listedCount();
  // A pointed name serves one command only: a key pressed after pointing at it clears it, so a
  // later accept acts on the selected line.
  const int pointedBoard = std::exchange(pointedBoard_, -1);
  switch (command) {
    case Command::up:
      // From no selection (-1) or the first line, up goes to the last: 4 of 5 lines.
      selected_ = count == 0 ? -1 : selected_ <= 0 ? count - 1 : selected_ - 1;
      break;
    case Command::down:
      // From -1 this gives 0, and from 4 of 5 lines it gives 0 again. The test for 0 also keeps
      // the remainder from dividing by zero.
      selected_ = count == 0 ? -1 : (selected_ + 1) % count;
      break;
    case Command::left:
    case Command::right:
      allTime_ = !allTime_;
      selected_ = -1;
      break;
    case Command::accept: {
      // A click on the other board's name shows it.
      if (pointedBoard >= 0) {
        // 0 is today's board and 1 all time; a click on the one already shown changes nothing.
        if (pointedBoard != (allTime_ ? 1 : 0)) {
          allTime_ = !allTime_;
          selected_ = -1;
        }
        break;
      }
      if (!watchable_) break;
      const BoardPanel shown = panel();
      const auto listed = listedEntries(shown);
      // The index is checked again because the list may have changed since it was chosen, and a
      // fetch still waiting is not replaced by a second.
      if (selected_ >= 0 && selected_ < static_cast<int>(listed.size()) && !watching_.waiting()) {
        watchFailure_.clear();
        watching_ = client_.replay(listed[static_cast<std::size_t>(selected_)]->game);
      }
      break;
    }
    case Command::back:
      close();
      return true;
  }
  return false;
}

bool BoardScreen::point(int x, int y) {
  if (!open_) return false;
  const BoardPanel shown = panel();
  pointedBoard_ = boardNameAt(shown, x, y);
  const int line = entryAt(shown, x, y);
  // Pointing away from the lines keeps the last selection, so the keys go on from there.
  if (line >= 0) selected_ = line;
  return line >= 0 || pointedBoard_ >= 0;
}

void BoardScreen::update() {
  if (!open_) return;
  for (Shown& shown : boards_) {
    // The two requests of a board are polled apart, so the top can show before the lines around
    // the player arrive.
    if (auto outcome = shown.top.poll()) {
      if (outcome->ok())
        shown.topBoard = std::move(*outcome->value);
      else
        shown.failure = outcome->failure.message;
    }
    // The player's own lines are a nicety: without them the top still shows.
    if (auto outcome = shown.around.poll()) {
      if (outcome->ok()) shown.aroundBoard = std::move(*outcome->value);
    }
  }
  if (auto outcome = watching_.poll()) {
    // Three ends: the fetch failed, the replay was found unfit, or it is ready. The first two keep
    // the panels open with the reason at their foot; without a `check_` every replay counts as
    // fit.
    if (!outcome->ok()) {
      watchFailure_ = outcome->failure.message;
    } else if (const std::string problem = check_ ? check_(*outcome->value) : std::string();
               !problem.empty()) {
      watchFailure_ = problem;
    } else {
      // Stored before close(), and picked up by takeReplay() afterwards.
      replay_ = std::move(*outcome->value);
      close();
    }
  }
}

std::optional<std::string> BoardScreen::takeReplay() {
  std::optional<std::string> replay = std::move(replay_);
  // A moved-from optional still holds a value, so without this the next call would hand out a
  // replay again.
  replay_.reset();
  return replay;
}

BoardPanel BoardScreen::panel() const {
  const Shown& shown = current();
  BoardPanel panel;
  panel.boards = {"Today's board  " + boards_[0].period, "All time"};
  panel.board = allTime_ ? 1 : 0;
  panel.title = panel.boards[static_cast<std::size_t>(panel.board)];
  // A board that came wins over a failure. With neither, the state stays the panel's default.
  if (shown.topBoard) {
    panel.state = BoardPanel::State::shown;
    panel.top = shown.topBoard->entries;
    if (shown.aroundBoard) {
      panel.around = shown.aroundBoard->entries;
      // The player's own best, where the list around it leaves it out.
      if (shown.aroundBoard->me &&
          std::none_of(panel.around.begin(), panel.around.end(),
                       [&](const Entry& e) { return e.game == shown.aroundBoard->me->game; })) {
        // Added at the end, so the player's own best is listed even when it lies outside the lines
        // asked for.
        panel.around.push_back(*shown.aroundBoard->me);
      }
    }
    for (Entry& entry : panel.top) {
      // The mark comes from the other request's "me", so it appears in the top only once that
      // answer is in.
      if (shown.aroundBoard && shown.aroundBoard->me && entry.game == shown.aroundBoard->me->game)
        entry.mine = true;
    }
  } else if (!shown.failure.empty()) {
    panel.state = BoardPanel::State::failed;
    panel.message = shown.failure;
  }
  // Set before the list is taken below, which needs the top and the lines around it already filled
  // in.
  panel.selected = selected_;
  // Watch is offered only where a line has a game to watch.
  const bool lines = !listedEntries(panel).empty();
  const bool watch = watchable_ && lines;
  const char* steer = steering_ == Steering::touch ? (watch ? kBoardTaps : kBoardTapsNoWatch)
                      : steering_ == Steering::pad ? (watch ? kBoardPad : kBoardPadNoWatch)
                      : watch                      ? kBoardKeys
                                                   : kBoardKeysNoWatch;
  // A fetch under way comes first, then the last failure, then the steering hint. The failure
  // stays until another game is asked for or the panels are opened again.
  panel.footer = watching_.waiting()      ? "Fetching the game..."
                 : !watchFailure_.empty() ? watchFailure_
                                          : steer;
  return panel;
}

}  // namespace vendra::board
