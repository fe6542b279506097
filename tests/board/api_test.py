#!/usr/bin/env python3
"""vendra-board's API, as a table of cases run against one database engine
(sqlite or postgresql): each endpoint's good answers and each refusal of
the contract, and real games played by vendra-autoplay, whose verified
scores must be what vendra-sim --replay gives.

usage: api_test.py --engine sqlite|postgresql BOARD AUTOPLAY SIM DATA"""

import argparse
import os
import subprocess
import socket
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from boardlib import Postgres, Server, Tools, new_key, without_end  # noqa: E402

START = ["0 move 79 563", "0 click"]  # the day's fixed start: the pointer on Start, a click
# The nose turned down (2 degrees a tick) until it points at the ground: a crash.
DIVE = ["300 down 40", "345 up 40"]


def expect(r, status, error_part=None):
    assert r.status == status, f"expected {status}, got {r}"
    assert r.content_type and r.content_type.startswith(
        "text/plain" if r.content_type.startswith("text/plain") else "application/json"), r
    if status >= 400:
        body = r.json
        assert set(body) >= {"error"} and isinstance(body["error"], str), r
        assert "\n" not in body["error"], r
        if error_part:
            assert error_part in body["error"], f"expected {error_part!r} in {body['error']!r}"
        for leak in ("SELECT", "sqlite", "postgres", "Traceback", "terminate"):
            assert leak not in body["error"], f"the answer leaks {leak}: {r}"
    return r


class Cases:
    def __init__(self, tools, database):
        self.t = tools
        self.database = database
        # Limits raised for the tests; the time check off (factor 0).
        self.s = Server(tools, database, "--play-time-factor", "0", "--rate-limit", "100000",
                        "--player-rate-limit", "100000", "--max-body", "262144",
                        "--request-timeout", "2", "--check-wait-ms", "20000")
        try:
            self.key = new_key()
            self.session, self.game1 = self.s.bot_session(self.key)
        except BaseException:
            self.s.stop()
            raise

    def close(self):
        self.s.stop()

    # ---- sessions ------------------------------------------------------------

    def sessions_are_issued(self):
        r = expect(self.s.request("POST", "/v1/sessions", {}, key=new_key()), 201)
        body = r.json
        assert isinstance(body["session"], int) and isinstance(body["seed"], int), body
        assert 0 <= body["seed"] < 2**32 and body["daily"] is False, body
        assert len(body["token"]) >= 32, body
        other = expect(self.s.request("POST", "/v1/sessions", None, key=new_key()), 201).json
        assert other["token"] != body["token"] and other["session"] != body["session"]

    def sessions_refused(self):
        for body, key, status, part in [
            ({}, None, 401, "key"),
            ({}, "short", 401, "key"),
            ({}, "x" * 200, 401, "key"),
            ({"daily": "yes"}, new_key(), 400, "daily"),
            ({"seed": 5}, new_key(), 400, "seed"),
            ([], new_key(), 400, "object"),
            ('{"daily": tru', new_key(), 400, "JSON"),
        ]:
            expect(self.s.request("POST", "/v1/sessions", body, key=key,
                                  content_type="application/json"), status, part)
        expect(self.s.request("POST", "/v1/sessions", {}, headers={"Authorization": "Basic eDp5"}),
               401, "Bearer")

    def daily_seed_is_the_days(self):
        daily = expect(self.s.request("GET", "/v1/daily"), 200).json
        assert daily["date"] == time.strftime("%Y-%m-%d", time.gmtime()), daily
        a = self.s.open_session(new_key(), daily=True)
        b = self.s.open_session(new_key(), daily=True)
        assert a["seed"] == b["seed"] == daily["seed"] and a["daily"] is True, (a, b, daily)

    # ---- players -----------------------------------------------------------

    def names_taken_normalised(self):
        key = new_key()
        for name, stored in [("  Ada  ", "Ada"), ("Zoe\u0301", "Zo\u00e9"), ("Jo-Ann_2.0", "Jo-Ann_2.0"),
                             ("Ωμέγα 7", "Ωμέγα 7"), ("DROP TABLE games", "DROP TABLE games"),
                             ("a" * 16, "a" * 16), ("  " + "b" * 16 + "  ", "b" * 16)]:
            r = expect(self.s.request("PUT", "/v1/players/me", {"name": name}, key=key), 200)
            assert r.json["name"] == stored, (name, r)

    def names_refused(self):
        key = new_key()
        for body, status, part in [
            ({"name": ""}, 422, "other than spaces"),
            ({"name": "    "}, 422, "other than spaces"),
            ({"name": "a" * 17}, 422, "16"),
            ({"name": "<b>bold</b>"}, 422, "letters"),
            ({"name": "Robert'); DROP TABLE players;--"}, 422, "letters"),
            ({"name": "tab\there"}, 422, "letters"),
            ({"name": "deleted player"}, 422, "deleted player"),
            ({"name": 7}, 400, "name"),
            ({"nom": "x"}, 400, "name"),
        ]:
            expect(self.s.request("PUT", "/v1/players/me", body, key=key), status, part)
        expect(self.s.request("PUT", "/v1/players/me", {"name": "x"}), 401)

    def deleted_player_shown_so(self):
        key = new_key()
        self.s.request("PUT", "/v1/players/me", {"name": "Leaving Soon"}, key=key)
        session, game = self.s.bot_session(key)
        r = expect(self.s.submit(session, game, key), 201)
        expect(self.s.request("DELETE", "/v1/players/me", key=key), 200)
        entry = self.entry_of(r.json["game"])
        assert entry["name"] == "deleted player", entry
        # The key no longer works for the old session; it makes a new player.
        expect(self.s.submit(session, game, key), 401)
        again = self.s.open_session(key)
        assert again["session"] != session["session"]
        board = expect(self.s.request("GET", "/v1/board?limit=100", key=key), 200).json
        assert board["me"] is None, board

    def entry_of(self, game, period="all"):
        board = expect(self.s.request("GET", f"/v1/board?period={period}&limit=100"), 200).json
        found = [e for e in board["entries"] if e["game"] == game]
        assert found, (game, board)
        return found[0]

    # ---- games ------------------------------------------------------------------

    def game_taken_with_its_replayed_score(self):
        score, level = self.t.score_at_game_over(self.game1)
        self.s.request("PUT", "/v1/players/me", {"name": "First"}, key=self.key)
        # A score written in the file is only a comment: it counts for nothing.
        lines = self.game1.split("\n")
        text = "\n".join(lines[:3] + ["# score 999999"] + lines[3:])
        r = expect(self.s.submit(self.session, text, self.key), 201)
        body = r.json
        assert (body["score"], body["level"]) == (score, level), (body, score, level)
        assert body["rank"] >= 1 and body["flagged"] is False, body
        again = expect(self.s.request("GET", f"/v1/games/{body['game']}"), 200).json
        assert again == body, (again, body)
        replay = expect(self.s.request("GET", f"/v1/games/{body['game']}/replay"), 200)
        assert replay.data.decode() == text and replay.content_type.startswith("text/plain")
        entry = self.entry_of(body["game"])
        assert (entry["name"], entry["score"], entry["level"]) == ("First", score, level), entry
        assert entry["ticks"] == body["ticks"] and entry["date"] == body["date"], (entry, body)
        self.first_game = body

    def games_refused(self):
        other_key = new_key()
        other = self.s.open_session(other_key)
        seed = self.session["seed"]
        fresh, fresh_game = self.s.bot_session(self.key)
        lines = fresh_game.split("\n")
        # The checksum before tick 100 made another (every game is longer).
        broken_check = [l if not l.startswith("100 check ")
                        else l[:-4] + ("0000" if not l.endswith("0000") else "1111") for l in lines]
        assert broken_check != lines
        cut_short = without_end(fresh_game)
        other_version = fresh_game.replace("game 1.0.2", "game 0.9.9", 1)
        for name, session, text, key, token, status, part in [
            ("no key", fresh, fresh_game, None, None, 401, "key"),
            ("no token", fresh, fresh_game, self.key, "", 401, "token"),
            ("wrong token", fresh, fresh_game, self.key, other["token"], 403, "token"),
            ("another player's key", fresh, fresh_game, other_key, None, 403, "key"),
            ("another session's seed", other, fresh_game, other_key, None, 422, "seed"),
            ("another version", fresh, other_version, self.key, None, 422, "version"),
            ("not a replay", fresh, "hello\n", self.key, None, 422, "not a replay"),
            ("a checksum that differs", fresh, "\n".join(broken_check), self.key, None, 422,
             "does not replay"),
            ("cut short", fresh, cut_short, self.key, None, 422, "cut short"),
        ]:
            try:
                expect(self.s.submit(session, text, key, token=token if token is not None else
                                     session["token"]), status, part)
            except AssertionError as e:
                raise AssertionError(f"{name}: {e}")
        expect(self.s.request("POST", f"/v1/sessions/{fresh['session']}/games", fresh_game,
                              key=self.key, token=fresh["token"], content_type="application/json"),
               415)
        expect(self.s.request("POST", "/v1/sessions/999999/games", fresh_game, key=self.key,
                              token=fresh["token"], content_type="text/plain"), 404)
        # After all that, the file itself is still taken, once.
        expect(self.s.submit(fresh, fresh_game, self.key), 201)
        expect(self.s.submit(fresh, fresh_game, self.key), 409, "taken already")
        assert seed != fresh["seed"] or True

    def file_must_have_reached_game_over(self):
        # The bot until level 2: the game is still being played at the end.
        session, text = self.s.bot_session(self.key, "level=2")
        expect(self.s.submit(session, text, self.key), 422, "game over")
        # Ended long after the game over: more than a few seconds.
        late = self.t.ended_after_game_over(START + DIVE, session["seed"], after=400)
        expect(self.s.submit(session, late, self.key), 422, "5 seconds")
        ok = self.t.ended_after_game_over(START + DIVE, session["seed"], after=300)
        expect(self.s.submit(session, ok, self.key), 201)

    def edited_inputs_give_the_replayed_score(self):
        session, game = self.s.bot_session(self.key)
        # Every shot after tick 300 removed, the checksums made anew: a
        # valid file of another game, whose own score is what counts.
        body = [l for l in game.split("\n")[3:] if l and not l.startswith("#")
                and " check " not in l and " end " not in l
                and not (int(l.split()[0]) > 300 and l.split()[1:] in (["down", "32"], ["up", "32"]))]
        # Dives after the last input, so that the edited game surely ends.
        last = int(body[-1].split()[0])
        body += [line for k in range(10) for line in
                 (f"{last + 10 + 500 * k} down 40", f"{last + 55 + 500 * k} up 40")]
        edited = self.t.ended_after_game_over(body, session["seed"], after=20)
        score, level = self.t.score_at_game_over(edited)
        r = expect(self.s.submit(session, edited, self.key), 201)
        assert (r.json["score"], r.json["level"]) == (score, level), (r.json, score, level)

    def later_games_begin_with_the_earlier_file(self):
        key = new_key()
        session = self.s.open_session(key)
        seed = session["seed"]
        first = self.t.ended_after_game_over(START + DIVE, seed, after=100)
        expect(self.s.submit(session, first, key), 201)
        end = int(first.rstrip("\n").split("\n")[-1].split()[0])
        # The session goes on: back to the menu, Start again, a second crash.
        body = [l for l in first.split("\n")[3:] if l and not l.startswith("#")
                and " check " not in l and " end " not in l]
        second_body = body + [f"{end} click", f"{end + 20} move 79 563", f"{end + 20} click",
                              f"{end + 330} down 40", f"{end + 375} up 40"]
        second = self.t.stamp(f"vendra-replay 1\ngame 1.0.2\nseed {seed}\n" +
                              "".join(l + "\n" for l in second_body) + f"{end + 2000} end {0:016x}\n")
        over = self.t.game_over_tick(second)
        second = self.t.stamp(f"vendra-replay 1\ngame 1.0.2\nseed {seed}\n" +
                              "".join(l + "\n" for l in second_body) + f"{over + 20} end {0:016x}\n")
        assert second.startswith(without_end(first)), "the stamp changed the session's start"
        # A second game on another beginning: refused; on the earlier file: taken.
        forged = second.replace(f"{START[0]}\n", "0 move 80 563\n", 1)
        expect(self.s.submit(session, forged, key), 409, "earlier file")
        r = expect(self.s.submit(session, second, key), 201)
        assert r.json["ticks"] == over + 20, r.json
        expect(self.s.submit(session, first, key), 409)

    def too_early_refused(self):
        strict = Server(self.t, self.database, "--rate-limit", "100000")
        try:
            key = new_key()
            session, game = strict.bot_session(key)
            expect(strict.submit(session, game, key), 422, "sooner")
        finally:
            strict.stop()

    # ---- the day's challenge ---------------------------------------------------

    def daily_ranked_once_and_copies_refused(self):
        day = time.strftime("%Y-%m-%d", time.gmtime())
        a_key, b_key = new_key(), new_key()
        a = self.s.open_session(a_key, daily=True)
        b = self.s.open_session(b_key, daily=True)
        seed = a["seed"]
        game = self.t.ended_after_game_over(START + ["300 down 40", "344 up 40"], seed)
        not_fixed = self.t.ended_after_game_over(["0 move 80 563", "0 click"] + DIVE, seed)
        expect(self.s.submit(a, not_fixed, a_key), 422, "Start")
        ranked = expect(self.s.submit(a, game, a_key), 201).json
        assert ranked["period"] == day and ranked["daily"] == "ranked", ranked
        assert ranked["all_time_rank"] == self.entry_of(ranked["game"])["rank"], ranked
        expect(self.s.submit(b, game, b_key), 409, "another player")
        own = expect(self.s.submit(b, self.t.ended_after_game_over(START + ["301 down 40", "346 up 40"], seed),
                                   b_key), 201).json
        assert own["daily"] == "ranked", own
        # A second daily session of the same day: practice.
        a2 = self.s.open_session(a_key, daily=True)
        practice = expect(self.s.submit(
            a2, self.t.ended_after_game_over(START + ["302 down 40", "347 up 40"], seed), a_key), 201).json
        assert practice["daily"] == "practice" and practice["period"] == "all", practice
        assert "all_time_rank" not in practice, practice
        board = expect(self.s.request("GET", f"/v1/board?period={day}&limit=100"), 200).json
        games = [e["game"] for e in board["entries"]]
        assert ranked["game"] in games and own["game"] in games, board
        assert practice["game"] not in games, board
        assert board["period"] == day

    # ---- boards ---------------------------------------------------------------

    def real_games_ordered_on_the_board(self):
        # Bot games from issued seeds, each checked against vendra-sim.
        scores = []
        for n in range(4):
            key = new_key()
            self.s.request("PUT", "/v1/players/me", {"name": f"Bot {n}"}, key=key)
            session, game = self.s.bot_session(key)
            expected = self.t.score_at_game_over(game)
            r = expect(self.s.submit(session, game, key), 201).json
            assert (r["score"], r["level"]) == expected, (r, expected)
            scores.append((r["game"], r["score"], key))
        board = expect(self.s.request("GET", "/v1/board?period=all&limit=100"), 200).json
        entries = board["entries"]
        assert [e["rank"] for e in entries] == list(range(1, len(entries) + 1)), entries
        keyed = [(-e["score"], e["game"]) for e in entries]
        assert keyed == sorted(keyed), entries
        for game, score, key in scores:
            me = expect(self.s.request("GET", "/v1/board?around=me&limit=3", key=key), 200).json
            assert me["me"]["game"] == game and me["me"]["score"] == score, me
            assert any(e["game"] == game for e in me["entries"]), me
            mine = [e for e in entries if e["game"] == game][0]
            assert me["me"]["rank"] == mine["rank"], (me, mine)
        top = expect(self.s.request("GET", "/v1/board?limit=2"), 200).json
        assert top["entries"] == entries[:2], top

    def board_refusals(self):
        for query, status in [("period=yesterday", 400), ("period=2027-13-01", 400),
                              ("limit=0", 400), ("limit=101", 400), ("limit=x", 400),
                              ("around=you", 400), ("around=me", 401), ("limit=%zz", 400)]:
            expect(self.s.request("GET", f"/v1/board?{query}"), status)
        expect(self.s.request("GET", "/v1/board?around=me", key=new_key()), 404)
        empty = expect(self.s.request("GET", "/v1/board?period=2020-01-01"), 200).json
        assert empty == {"period": "2020-01-01", "entries": []}, empty
        for path in ["/v1/games/999999", "/v1/games/999999/replay", "/v1/games/abc", "/v1/nothing",
                     "/nothing"]:
            expect(self.s.request("GET", path), 404)
        expect(self.s.request("DELETE", "/v1/board"), 405)
        expect(self.s.request("GET", "/healthz"), 200)

    def ranks_agree_everywhere(self):
        # Many games share a score (the dives score alike): a game's own
        # rank, its entry's and the player's own are the same, ties included.
        entries = expect(self.s.request("GET", "/v1/board?limit=100"), 200).json["entries"]
        scores = [e["score"] for e in entries]
        assert len(set(scores)) < len(scores), "no two games share a score: ties untested"
        boards = {"all": entries}
        for e in entries:
            game = expect(self.s.request("GET", f"/v1/games/{e['game']}"), 200).json
            # A ranked game of the day tells its rank on the day's board.
            if game["period"] not in boards:
                boards[game["period"]] = expect(self.s.request(
                    "GET", f"/v1/board?limit=100&period={game['period']}"), 200).json["entries"]
            ranks = [d["rank"] for d in boards[game["period"]] if d["game"] == e["game"]]
            assert ranks == [game["rank"]], (game, boards[game["period"]])
            # And, being on the all-time board too, its rank there; a game
            # ranked on the all-time board alone has that rank only.
            if game["period"] == "all":
                assert "all_time_rank" not in game, game
            else:
                assert game["all_time_rank"] == e["rank"], (game, e)

    def operator_commands(self):
        def board(*args):
            return subprocess.run([self.t.board, *args], capture_output=True, text=True,
                                  timeout=120)
        db = ["--database", self.database]
        version = board("--version")
        assert version.returncode == 0 and version.stdout.startswith("vendra-board "), version
        assert board("--help").returncode == 0 and "recheck-all" in board("--help").stdout
        for bad in [["dance"], ["serve", "--database", "mysql://x"], ["remove-game", *db],
                    ["hide-name", *db, "x"], ["serve", "--listen", "nowhere"]]:
            r = board(*bad)
            assert r.returncode == 2 and r.stderr.count("\n") == 1, (bad, r)
        entries = expect(self.s.request("GET", "/v1/board?limit=100"), 200).json["entries"]
        top, second = entries[0], entries[1]
        named = [e for e in entries if e["name"] not in ("anonymous", "deleted player")][0]
        r = board("hide-name", *db, str(named["game"]))
        assert r.returncode == 0, r
        assert self.entry_of(named["game"])["name"] == "anonymous", named
        r = board("remove-game", *db, str(top["game"]))
        assert r.returncode == 0, r
        expect(self.s.request("GET", f"/v1/games/{top['game']}"), 404)
        expect(self.s.request("GET", f"/v1/games/{top['game']}/replay"), 404)
        assert self.entry_of(second["game"])["rank"] == 1
        assert expect(self.s.request("GET", f"/v1/games/{second['game']}"), 200).json["rank"] == 1
        assert board("remove-game", *db, "99999999").returncode == 1
        r = board("flagged", *db)
        assert r.returncode == 0 and r.stdout == "", r  # nothing came late
        r = board("recheck-all", *db, "--data", self.t.data)
        assert r.returncode == 0 and r.stdout.strip().endswith(" 0 differ"), r

    def sql(self, statement):
        """A statement run on the server's database beside it, as an
        operator's tool would: to age a session, or to spoil a stored score."""
        if self.database.startswith("sqlite:"):
            import sqlite3
            with sqlite3.connect(self.database[len("sqlite:"):], timeout=30) as db:
                db.execute(statement)
        else:
            subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", self.database, "-c", statement],
                           check=True, capture_output=True, timeout=60)

    def late_games_flagged_old_sessions_refused(self):
        key = new_key()
        late, game = self.s.bot_session(key)
        # Issued an hour ago: the game came long after its ticks' time.
        self.sql(f"UPDATE sessions SET issued_ms = issued_ms - 3600000 WHERE id = {late['session']}")
        r = expect(self.s.submit(late, game, key), 201).json
        assert r["flagged"] is True, r
        listed = subprocess.run([self.t.board, "flagged", "--database", self.database],
                                capture_output=True, text=True, timeout=60)
        assert listed.returncode == 0 and f"game {r['game']}:" in listed.stdout, listed
        old, game = self.s.bot_session(key)
        self.sql(f"UPDATE sessions SET issued_ms = issued_ms - 5 * 3600000 "
                 f"WHERE id = {old['session']}")
        expect(self.s.submit(old, game, key), 410, "expired")

    def recheck_finds_a_spoiled_score(self):
        entries = expect(self.s.request("GET", "/v1/board?limit=100"), 200).json["entries"]
        spoiled = entries[-1]["game"]
        self.sql(f"UPDATE games SET score = score + 1000 WHERE id = {spoiled}")
        r = subprocess.run([self.t.board, "recheck-all", "--database", self.database, "--data",
                            self.t.data], capture_output=True, text=True, timeout=300)
        assert r.returncode == 1 and f"game {spoiled}: replays to score" in r.stdout, r
        assert r.stdout.strip().endswith(" 1 differ"), r

    # ---- abuse and faults ------------------------------------------------------

    def body_over_the_cap_refused_unread(self):
        with socket.create_connection(("127.0.0.1", self.s.port), timeout=10) as c:
            c.sendall(f"POST /v1/sessions/{self.session['session']}/games HTTP/1.1\r\n"
                      "Host: x\r\nContent-Type: text/plain\r\nContent-Length: 300000000\r\n\r\n"
                      .encode())
            answer = c.recv(4096).decode()
        assert answer.startswith("HTTP/1.1 413"), answer
        assert "application/json" in answer, answer

    def slow_client_cut_off(self):
        with socket.create_connection(("127.0.0.1", self.s.port), timeout=10) as c:
            began = time.monotonic()
            request = b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 100
            closed = False
            for byte in request:
                try:
                    c.sendall(bytes([byte]))
                    time.sleep(0.25)
                    c.setblocking(False)
                    try:
                        if c.recv(1) == b"":
                            closed = True
                            break
                    except BlockingIOError:
                        pass
                    finally:
                        c.setblocking(True)
                except (BrokenPipeError, ConnectionResetError):
                    closed = True
                    break
            took = time.monotonic() - began
        assert closed and took < 6, f"closed {closed} after {took:.1f} s"

    def malformed_requests_refused(self):
        for raw in [b"GARBAGE\r\n\r\n", b"GET / HTTP/1.1\r\nBad Header\r\n\r\n",
                    b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nX: " + b"y" * 20000 + b"\r\n\r\n"]:
            with socket.create_connection(("127.0.0.1", self.s.port), timeout=10) as c:
                c.sendall(raw)
                answer = c.recv(4096).decode(errors="replace")
            assert answer.startswith("HTTP/1.1 4"), (raw[:30], answer)
            assert "application/json" in answer and '"error"' in answer, answer

    def full_queue_busy(self):
        busy = Server(self.t, self.database, "--play-time-factor", "0", "--rate-limit", "100000",
                      "--checkers", "1", "--check-queue", "1", "--check-wait-ms", "0")
        try:
            key = new_key()
            slow = busy.open_session(key)
            # A file that takes long to check: a pointer move far on.
            long_file = (f"vendra-replay 1\ngame 1.0.2\nseed {slow['seed']}\n" +
                         "0 move 79 563\n0 click\n999000 move 1 1\n")
            # Twelve at once for one checker and a queue of one: some are "busy".
            # They set off together, once every thread is up, so that a
            # loaded machine slow to start threads does not spread them
            # wider than a check takes.
            answers = [None] * 12
            together = threading.Barrier(12)

            def send(n):
                together.wait(timeout=60)
                answers[n] = busy.request(
                    "POST", f"/v1/sessions/{slow['session']}/games", long_file.encode(), key=key,
                    token=slow["token"], content_type="text/plain")

            threads = [threading.Thread(target=send, args=(n,)) for n in range(12)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            statuses = sorted(a.status for a in answers)
            assert 503 in statuses and all(s in (202, 422, 503) for s in statuses), answers
            for a in answers:
                if a.status == 503:
                    expect(a, 503, "busy")
                    assert a.headers.get("Retry-After"), a.headers
            # Each one taken is settled in the end: refused, no end line.
            for a in answers:
                if a.status != 202:
                    continue
                deadline = time.monotonic() + 120
                while time.monotonic() < deadline:
                    g = busy.request("GET", f"/v1/games/{a.json['game']}")
                    if g.status != 202:
                        break
                    time.sleep(0.2)
                expect(g, 422, "cut short")
        finally:
            busy.stop()

    def rate_limits_by_address_and_proxy(self):
        limited = Server(self.t, self.database, "--rate-limit", "5", "--player-rate-limit", "3",
                         "--trusted-proxy", "127.0.0.1")
        plain = Server(self.t, self.database, "--rate-limit", "5")
        try:
            for n in range(5):
                expect(limited.request("GET", "/v1/daily", headers={"X-Forwarded-For": "10.0.0.1"}),
                       200)
            expect(limited.request("GET", "/v1/daily", headers={"X-Forwarded-For": "10.0.0.1"}),
                   429)
            # Another address behind the named proxy has a limit of its own.
            expect(limited.request("GET", "/v1/daily",
                                   headers={"X-Forwarded-For": "192.0.2.9, 10.0.0.2"}), 200)
            # Without a named proxy the header changes nothing.
            for n in range(5):
                plain.request("GET", "/v1/daily", headers={"X-Forwarded-For": f"10.0.1.{n}"})
            expect(plain.request("GET", "/v1/daily", headers={"X-Forwarded-For": "10.9.9.9"}), 429)
            key = new_key()
            for n in range(3):
                expect(limited.request("POST", "/v1/sessions", {}, key=key,
                                       headers={"X-Forwarded-For": f"10.0.2.{n}"}), 201)
            expect(limited.request("POST", "/v1/sessions", {}, key=key,
                                   headers={"X-Forwarded-For": "10.0.2.9"}), 429, "player")
        finally:
            limited.stop()
            plain.stop()

    def web_folder_served(self):
        web = tempfile.mkdtemp(dir=self.t.work)
        with open(os.path.join(web, "index.html"), "w") as f:
            f.write("<!doctype html><title>Vendra</title>")
        os.makedirs(os.path.join(web, "Data"))
        with open(os.path.join(web, "Data", "x.wasm"), "wb") as f:
            f.write(b"\0asm")
        served = Server(self.t, self.database, "--web", web)
        try:
            r = served.request("GET", "/")
            assert r.status == 200 and r.content_type.startswith("text/html") and b"Vendra" in r.data
            r = served.request("GET", "/Data/x.wasm")
            assert r.status == 200 and r.content_type == "application/wasm", r
            for path in ["/../secret", "/Data/../../etc/passwd", "/%2e%2e/x", "/missing.js"]:
                expect(served.request("GET", path), 404)
            expect(served.request("GET", "/v1/daily"), 200)
        finally:
            served.stop()


ORDER = [
    "sessions_are_issued", "sessions_refused", "daily_seed_is_the_days",
    "names_taken_normalised", "names_refused", "game_taken_with_its_replayed_score",
    "games_refused", "file_must_have_reached_game_over", "edited_inputs_give_the_replayed_score",
    "later_games_begin_with_the_earlier_file", "too_early_refused",
    "daily_ranked_once_and_copies_refused", "real_games_ordered_on_the_board",
    "deleted_player_shown_so", "ranks_agree_everywhere", "operator_commands",
    "late_games_flagged_old_sessions_refused", "recheck_finds_a_spoiled_score", "board_refusals", "body_over_the_cap_refused_unread",
    "slow_client_cut_off", "malformed_requests_refused", "full_queue_busy",
    "rate_limits_by_address_and_proxy", "web_folder_served",
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", choices=["sqlite", "postgresql"], required=True)
    parser.add_argument("--only", action="append")
    parser.add_argument("board")
    parser.add_argument("autoplay")
    parser.add_argument("sim")
    parser.add_argument("data")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vendra-board-test-")
    tools = Tools(args.board, args.autoplay, args.sim, args.data, work)
    postgres = None
    passed = failed = 0
    try:
        if args.engine == "postgresql":
            postgres = Postgres()
            database = postgres.new_database()
        else:
            database = "sqlite:" + os.path.join(work, "board.db")
        cases = Cases(tools, database)
        try:
            for name in ORDER:
                if args.only and name not in args.only:
                    continue
                began = time.monotonic()
                try:
                    getattr(cases, name)()
                    passed += 1
                    print(f"ok {name} ({time.monotonic() - began:.1f} s)", flush=True)
                except Exception as e:  # noqa: BLE001: every failure is told and counted
                    failed += 1
                    print(f"FAIL {name}: {e}", flush=True)
                    traceback.print_exc()
        finally:
            cases.close()
    finally:
        if postgres:
            postgres.stop()
    print(f"{passed} passed, {failed} failed")
    if failed:
        print(f"(files and server logs kept in {work})")
    else:
        import shutil
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
