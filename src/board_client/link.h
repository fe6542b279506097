// The game's side of the board, as Play drives it: a session asked of the
// board when a game session begins (played offline when no answer comes
// within a second), each ended game sent with its rank line, the games
// not sent kept in the outbox and sent again later, leaving the board, and
// one message for the player when something fails. It never waits: Play
// calls update() once a frame with the time, and reads what is to show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "board_client/client.h"
#include "board_client/outbox.h"

namespace vendra::board {

// How long a beginning game session waits for the board's session.
inline constexpr std::int64_t kSessionWaitMilliseconds = 1000;
// A session asked for ahead is used within this long of its issue (the
// board flags a game that comes long after its session was issued).
inline constexpr std::int64_t kSessionAheadMilliseconds = 15 * 60 * 1000;
// The ask ahead waits this long after a game session began, beside it.
inline constexpr std::int64_t kAheadDelayMilliseconds = 10 * 1000;
// After a failed ask ahead, the next comes no sooner than this.
inline constexpr std::int64_t kAheadRetryMilliseconds = 60 * 1000;
// A game still being checked (202) is asked for again this often, so many times.
inline constexpr std::int64_t kCheckingPollMilliseconds = 1000;
inline constexpr int kCheckingPolls = 10;

// What the link keeps and reads through the front end: the outbox's text
// (a file beside the kept games, the page's storage), the kept files
// themselves, and the player's key in the settings, forgotten on leaving.
struct LinkPorts {
  std::function<void(const std::string& outboxText)> saveOutbox;
  // The text of a kept file by name; nothing when it is gone.
  std::function<std::optional<std::string>(const std::string& keptName)> readKept;
  std::function<void()> forgetKey;
};

class Link {
 public:
  Link(Client client, Outbox outbox, LinkPorts ports);

  // Whether the player's games go to the board (Options, `board_send`).
  // Off: no session is asked for and nothing is sent.
  void setSending(bool on);
  bool sending() const { return sending_; }
  // While a replay is watched nothing is asked for or sent (the front end
  // turns it off before the game session that follows begins); while the
  // page is hidden and paused no request starts.
  void setWatching(bool on) { watching_ = on; }
  bool watching() const { return watching_; }
  void setHidden(bool on) { hidden_ = on; }

  // A game session begins (program start, Restart, Quit to menu, the end
  // of a watched game; `daily` for the day's challenge): it takes the
  // session asked for ahead when one is fresh, else its session is asked of
  // the board.
  void beginSession(bool daily, std::int64_t now);
  enum class Start {
    asking,   // no answer yet: hold the session's start, at most a second
    online,   // the board's session: start the game with session()->seed
    offline,  // play as always, from the clock's seed
  };
  Start sessionStart(std::int64_t now);
  // A game session that begins at once, with no time to ask (Restart and
  // Quit to menu in the page, where nothing may wait): it takes the
  // session asked for ahead, while the last one was played, when one came
  // and is fresh; else it is played offline.
  Start beginSessionNow(std::int64_t now);
  const std::optional<BoardSession>& session() const { return session_; }

  // The day's challenge asked from the game's menu screen, beside the game
  // session under way, which stays as it is (its board session too) unless
  // the day's session comes: then dailyStart() is online, and the day's is
  // the session of the game session that begins with its seed. No answer
  // within a second, or a failure: offline, said once, nothing changed.
  void askDaily(std::int64_t now);
  Start dailyStart(std::int64_t now);

  // A game of this session ended and was kept as `keptName`, the session
  // up to its end being `replay`: it is sent (online sessions only).
  void gameEnded(const std::string& keptName, std::string replay);

  // Takes in the answers that came and starts what is due. Once a frame.
  void update(std::int64_t now);

  // The game-over screen's line for the game that ended last; empty: none.
  const std::string& rankLine() const { return rankLine_; }
  // The last verdict, once one came for the game that ended last.
  const std::optional<Verdict>& verdict() const { return verdict_; }
  // One line for the player when something went wrong (or leaving is
  // done), given once; a board that stays down is told once, not at every
  // request, until it answers again.
  std::optional<std::string> takeMessage();

  // The player's name on the board (the settings' `name`): sent once the
  // board has answered a session, again when it changes. Empty: none sent.
  void setName(std::string name);

  // Leaves the board: the player is deleted there; when the board says so,
  // the key is forgotten, sending turned off and the outbox emptied.
  void leave();
  bool leaving() const { return leaving_.waiting(); }
  // The answer to leave(), once, when it came: true when the board deleted
  // the player (and the key was forgotten), false when it could not be
  // reached or would not (nothing forgotten).
  std::optional<bool> takeLeaveAnswer() { return std::exchange(leaveAnswer_, std::nullopt); }

  const Outbox& outbox() const { return outbox_; }
  Client& client() { return client_; }

 private:
  struct Sending {
    Waiting game;
    std::optional<std::string> replay;  // in memory for a game just ended
    bool fresh = false;                 // the game whose rank line shows
  };
  void tell(const Failure& failure);
  // A game session begins: the last one's session, rank and any question
  // still out are let go.
  void forgetSession(std::int64_t now);
  // The session asked for ahead becomes this one's, when it is fresh.
  bool takeAhead(std::int64_t now);
  void answered();
  void startNext();
  void takeVerdict(Outcome<Verdict> outcome, std::int64_t now);
  void saveOutbox();

  Client client_;
  Outbox outbox_;
  LinkPorts ports_;
  bool sending_ = false;
  bool watching_ = false;
  bool hidden_ = false;

  // A session came for the game session that begins now.
  void took(BoardSession session);
  // The answer to a session asked for at `askedAt`: nothing while it may
  // still come, else what came, or a failure once it has taken a second.
  // `asked` is cleared with an answer.
  std::optional<Outcome<BoardSession>> sessionAnswer(Pending<BoardSession>& asking, bool& asked,
                                                     std::int64_t askedAt, std::int64_t now);

  Pending<BoardSession> asking_;
  std::int64_t askedAt_ = 0;
  Pending<BoardSession> askingDaily_;  // from the menu screen
  std::int64_t dailyAskedAt_ = 0;
  bool dailyAsked_ = false;
  bool askedNow_ = false;  // a session is being asked for this game session
  std::optional<BoardSession> session_;
  // The next game session's, asked for ahead.
  Pending<BoardSession> askingAhead_;
  std::optional<BoardSession> ahead_;
  std::int64_t aheadAt_ = 0;
  std::int64_t nextAheadAt_ = INT64_MAX;  // none before a game session began

  std::optional<Sending> justEnded_;  // waits for the one in flight
  std::optional<Sending> inFlight_;
  Pending<Verdict> submission_;
  int checkingPolls_ = 0;
  std::string checkingGame_;  // the game the board is still checking
  std::int64_t nextPollAt_ = 0;
  std::size_t retriesDue_ = 0;  // outbox games to try in this pass

  Pending<bool> leaving_;
  std::optional<bool> leaveAnswer_;
  std::string name_;
  bool nameSent_ = true;  // nothing to send
  Pending<bool> naming_;

  std::string rankLine_;
  std::optional<Verdict> verdict_;
  std::optional<std::string> message_;
  bool toldDown_ = false;
};

}  // namespace vendra::board
