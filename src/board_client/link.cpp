// The game's side of the board.
#include "board_client/link.h"

#include "board_client/words.h"

namespace vendra::board {

Link::Link(Client client, Outbox outbox, LinkPorts ports)
    : client_(std::move(client)), outbox_(std::move(outbox)), ports_(std::move(ports)) {
  // The games left from an earlier start are tried once more now.
  retriesDue_ = outbox_.waiting().size();
}

void Link::setSending(bool on) {
  sending_ = on;
  if (!on) {
    asking_.drop();
    askedNow_ = false;
    session_.reset();
    askingAhead_.drop();
    ahead_.reset();
  }
}

void Link::forgetSession(std::int64_t now) {
  asking_.drop();
  askedNow_ = false;
  session_.reset();
  rankLine_.clear();
  verdict_.reset();
  nextAheadAt_ = now + kAheadDelayMilliseconds;
}

void Link::beginSession(bool daily, std::int64_t now) {
  forgetSession(now);
  if (!sending_ || watching_ || !client_.reachable() || !client_.hasKey()) return;
  // The one asked for ahead, when it is fresh, serves without a wait (the
  // day's challenge has a session of its own kind).
  if (!daily && takeAhead(now)) return;
  asking_ = client_.openSession(daily);
  askedAt_ = now;
  askedNow_ = true;
}

std::optional<Outcome<BoardSession>> Link::sessionAnswer(Pending<BoardSession>& asking, bool& asked,
                                                         std::int64_t askedAt, std::int64_t now) {
  if (auto outcome = asking.poll()) {
    asked = false;
    return outcome;
  }
  if (now - askedAt < kSessionWaitMilliseconds) return std::nullopt;
  asking.drop();
  asked = false;
  Outcome<BoardSession> late;
  late.failure = Failure{Failure::Kind::unreachable, 0, "The board did not answer in time."};
  return late;
}

Link::Start Link::sessionStart(std::int64_t now) {
  if (!askedNow_) return session_ ? Start::online : Start::offline;
  auto outcome = sessionAnswer(asking_, askedNow_, askedAt_, now);
  if (!outcome) return Start::asking;
  if (outcome->ok()) {
    took(std::move(*outcome->value));
    return Start::online;
  }
  Failure failure = outcome->failure;
  failure.message += " This game is played offline.";
  tell(failure);
  return Start::offline;
}

void Link::took(BoardSession session) {
  answered();
  session_ = std::move(session);
  // The board knows the player now (a new key made one): the name goes.
  if (!nameSent_ && !naming_.waiting()) naming_ = client_.setName(name_);
}

void Link::askDaily(std::int64_t now) {
  askingDaily_.drop();
  dailyAsked_ = false;
  if (!sending_ || watching_ || !client_.reachable() || !client_.hasKey()) {
    message_ = "The day's challenge needs the board, with sending on.";
    return;
  }
  askingDaily_ = client_.openSession(true);
  dailyAskedAt_ = now;
  dailyAsked_ = true;
}

Link::Start Link::dailyStart(std::int64_t now) {
  if (!dailyAsked_) return Start::offline;
  auto outcome = sessionAnswer(askingDaily_, dailyAsked_, dailyAskedAt_, now);
  if (!outcome) return Start::asking;
  if (outcome->ok()) {
    forgetSession(now);
    took(std::move(*outcome->value));
    return Start::online;
  }
  Failure failure = outcome->failure;
  failure.message += " The day's challenge cannot start.";
  tell(failure);
  return Start::offline;
}

Link::Start Link::beginSessionNow(std::int64_t now) {
  forgetSession(now);
  if (!sending_ || watching_) return Start::offline;
  return takeAhead(now) ? Start::online : Start::offline;
}

bool Link::takeAhead(std::int64_t now) {
  if (!ahead_) return false;
  const bool fresh = now - aheadAt_ < kSessionAheadMilliseconds;
  if (fresh) session_ = std::move(ahead_);
  ahead_.reset();
  return fresh;
}

void Link::gameEnded(const std::string& keptName, std::string replay) {
  if (watching_ || !sending_ || !session_) return;
  rankLine_ = kSendingWords;
  verdict_.reset();
  // The games of this start to try again: those waiting now (a game that
  // ended while the one before it was still waiting to go leaves that one
  // among them), not the one that ends now.
  retriesDue_ = outbox_.waiting().size();
  justEnded_ = Sending{Waiting{keptName, *session_, 0}, std::move(replay), true};
  // It waits in the outbox from now until the board took or refused it, so
  // that a program ended (or killed) while it is still going sends it again
  // at the next start. It is never sent twice at once: one send is in
  // flight at a time, and the game just ended goes before those waiting.
  outbox_.add(justEnded_->game);
  saveOutbox();
  startNext();
}

void Link::startNext() {
  if (inFlight_ || hidden_ || watching_ || !sending_ || !client_.reachable()) return;
  if (justEnded_) {
    inFlight_ = std::move(justEnded_);
    justEnded_.reset();
  } else if (retriesDue_ > 0 && outbox_.next()) {
    --retriesDue_;
    const Waiting game = *outbox_.next();
    std::optional<std::string> replay =
        ports_.readKept ? ports_.readKept(game.keptName) : std::nullopt;
    if (!replay) {
      // The file is not there (yet: a folder written behind; or no more:
      // the keeper let it go): a try spent, so that a file gone for good
      // leaves the list.
      outbox_.sent(game.keptName, false);
      saveOutbox();
      return;
    }
    inFlight_ = Sending{game, std::move(replay), false};
  } else {
    return;
  }
  checkingPolls_ = 0;
  submission_ = client_.submit(inFlight_->game.session, std::move(*inFlight_->replay));
  inFlight_->replay.reset();
}

void Link::takeVerdict(Outcome<Verdict> outcome, std::int64_t now) {
  const bool fresh = inFlight_->fresh;
  const bool polling = checkingPolls_ > 0;
  if (outcome.ok()) {
    answered();
    Verdict verdict = std::move(*outcome.value);
    if (fresh) {
      rankLine_ = verdictWords(verdict);
      verdict_ = verdict;
    }
    if (verdict.checking && checkingPolls_ < kCheckingPolls) {
      // The board has the game; ask again for its verdict in a while.
      ++checkingPolls_;
      nextPollAt_ = now + kCheckingPollMilliseconds;
      checkingGame_ = verdict.game;
      return;
    }
  } else if (polling) {
    // The board has the game and took it; only its verdict did not come.
    tell(outcome.failure);
  } else {
    const Failure& failure = outcome.failure;
    tell(failure);
    if (fresh) rankLine_ = failure.retryable() ? kNotSentWords : kRefusedWords;
    // Failed: one try counted, it waits for the next pass; refused for
    // good: it leaves the list.
    outbox_.sent(inFlight_->game.keptName, !failure.retryable());
    // A board that is down is not asked again and again: the rest waits
    // for the next start or the next game.
    if (failure.retryable()) retriesDue_ = 0;
    saveOutbox();
    inFlight_.reset();
    return;
  }
  outbox_.sent(inFlight_->game.keptName, true);
  saveOutbox();
  inFlight_.reset();
}

void Link::update(std::int64_t now) {
  if (auto outcome = leaving_.poll()) {
    if (outcome->ok()) {
      if (ports_.forgetKey) ports_.forgetKey();
      client_.setKey({});
      setSending(false);
      outbox_.clear();
      saveOutbox();
      justEnded_.reset();
      message_ = "You have left the board; your games there now show as a deleted player's.";
    } else {
      message_ = "Could not leave the board: " + outcome->failure.message;
    }
    leaveAnswer_ = outcome->ok();
  }
  if (auto outcome = naming_.poll()) {
    if (outcome->ok()) {
      nameSent_ = true;
    } else if (!outcome->failure.retryable()) {
      // A name the board will not take: said once, not sent again.
      nameSent_ = true;
      message_ = "The board did not take the name: " + outcome->failure.message;
    }
  }
  if (auto outcome = askingAhead_.poll()) {
    if (outcome->ok()) {
      ahead_ = std::move(*outcome->value);
      aheadAt_ = now;
    } else {
      nextAheadAt_ = now + kAheadRetryMilliseconds;
    }
  }
  // The next game session's, asked for while this one is played, so that a
  // session that cannot wait still has one.
  const bool aheadDue = !ahead_ || now - aheadAt_ >= kSessionAheadMilliseconds;
  if (sending_ && !watching_ && !hidden_ && !askedNow_ && client_.reachable() && client_.hasKey() &&
      aheadDue && !askingAhead_.waiting() && now >= nextAheadAt_) {
    askingAhead_ = client_.openSession(false);
  }
  if (inFlight_) {
    if (auto outcome = submission_.poll()) {
      takeVerdict(std::move(*outcome), now);
    } else if (!submission_.waiting() && checkingPolls_ > 0 && !hidden_ && now >= nextPollAt_) {
      submission_ = client_.game(checkingGame_);
    }
  }
  startNext();
}

void Link::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  nameSent_ = name_.empty();
  naming_.drop();
  if (!nameSent_ && session_ && sending_) naming_ = client_.setName(name_);
}

void Link::leave() {
  if (leaving_.waiting()) return;
  leaving_ = client_.leave();
}

std::optional<std::string> Link::takeMessage() {
  std::optional<std::string> message = std::move(message_);
  message_.reset();
  return message;
}

void Link::tell(const Failure& failure) {
  if (failure.kind == Failure::Kind::refused) {
    message_ = failure.message;
  } else if (!toldDown_) {
    message_ = failure.message;
    toldDown_ = true;
  }
}

void Link::answered() {
  toldDown_ = false;
}

void Link::saveOutbox() {
  if (ports_.saveOutbox) ports_.saveOutbox(outbox_.text());
}

}  // namespace vendra::board
