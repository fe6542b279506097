#!/usr/bin/env python3
"""vendra-board under faults: killed (SIGKILL) during a stream of
submissions, every acknowledged game is there after the restart and none is
counted twice; on PostgreSQL, three servers share one database and one is
killed during the load: its claimed checks are taken by the others, nothing
is lost, nothing counted twice.

usage: fault_test.py --engine sqlite|postgresql BOARD AUTOPLAY SIM DATA"""

import argparse
import concurrent.futures
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from boardlib import Postgres, Server, Tools, new_key  # noqa: E402

OPTIONS = ["--play-time-factor", "0", "--rate-limit", "1000000", "--player-rate-limit", "1000000",
           "--claim-timeout", "2", "--check-queue", "1000"]


def make_games(server, count):
    """`count` sessions of one player each, with the bot's game from each
    seed and the score vendra-sim gives it."""
    def one(_):
        key = new_key()
        session, game = server.bot_session(key)
        return {"key": key, "session": session, "game": game,
                "expected": server.tools.score_at_game_over(game)}
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        return list(pool.map(one, range(count)))


def submit_all(servers, games, kill_after, victim, before_kill=lambda: None):
    """Submits every game (four at a time, across the servers in turn) and
    kills `victim` once `kill_after` have been acknowledged (`before_kill`
    first). Returns the acknowledged ones: game id by index."""
    acked = {}
    lock = threading.Lock()
    killed = threading.Event()

    def send(i):
        server = servers[i % len(servers)]
        g = games[i]
        try:
            r = server.request("POST", f"/v1/sessions/{g['session']['session']}/games",
                               g["game"].encode(), key=g["key"], token=g["session"]["token"],
                               content_type="text/plain", timeout=30)
        except OSError:
            return  # the server died under it: not acknowledged
        if r.status in (201, 202):
            with lock:
                acked[i] = r.json["game"]
                if len(acked) >= kill_after and not killed.is_set():
                    killed.set()
                    before_kill()
                    victim.kill()
        elif r.status != 503:
            raise AssertionError(f"game {i}: {r}")

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(send, range(len(games))))
    assert killed.is_set(), "the server was never killed"
    return acked


def settle(server, ids, seconds=90):
    """Every game's answer once none is being checked."""
    answers = {}
    deadline = time.monotonic() + seconds
    for i, game in ids.items():
        while True:
            r = server.request("GET", f"/v1/games/{game}")
            if r.status != 202:
                answers[i] = r
                break
            assert time.monotonic() < deadline, f"game {game} is still being checked"
            time.sleep(0.2)
    return answers


def check_nothing_lost_nothing_twice(server, games, acked):
    answers = settle(server, acked)
    for i, r in answers.items():
        assert r.status == 200, f"acknowledged game {acked[i]} is {r}"
        assert (r.json["score"], r.json["level"]) == games[i]["expected"], (r.json, games[i])
    # Sent again, each file is either taken now (never committed before) or
    # refused as taken: one game a session, whatever happened.
    for i, g in enumerate(games):
        r = server.submit(g["session"], g["game"], g["key"])
        if i in acked:
            assert r.status == 409, f"game {i} acknowledged before, taken again: {r}"
        else:
            assert r.status in (201, 409), r
    board = server.request("GET", "/v1/board?limit=100").json["entries"]
    ids = [e["game"] for e in board]
    assert len(ids) == len(set(ids)) == len(games), (len(ids), len(set(ids)), len(games))
    for i, game in acked.items():
        assert game in ids, f"acknowledged game {game} is not on the board"


def killed_during_a_stream(tools, database):
    server = Server(tools, database, *OPTIONS, "--check-wait-ms", "20000")
    try:
        games = make_games(server, 16)
        acked = submit_all([server], games, kill_after=6, victim=server)
        server.stop()
        server.start()
        check_nothing_lost_nothing_twice(server, games, acked)
    finally:
        server.stop()


def three_servers_one_killed(tools, database):
    # Answers at once (202): the checks are left claimed in the one killed.
    servers = [Server(tools, database, *OPTIONS, "--check-wait-ms", "0", "--checkers", "1")
               for _ in range(3)]
    try:
        games = make_games(servers[0], 21)
        # Right before the kill, three files that take long to check go to
        # the one killed: its one checker has not finished them when it dies.
        key = new_key()
        session = servers[1].open_session(key)
        long_file = (f"vendra-replay 1\ngame 1.0.2\nseed {session['seed']}\n"
                     "0 move 79 563\n0 click\n999000 move 1 1\n")
        left = []

        def leave_checks():
            for _ in range(3):
                r = servers[1].submit(session, long_file, key, wait=False)
                assert r.status == 202, r
                left.append(r.json["game"])

        acked = submit_all(servers, games, kill_after=8, victim=servers[1],
                           before_kill=leave_checks)
        check_nothing_lost_nothing_twice(servers[0], games, acked)
        # The others took them again once their claims ran out, and settled them.
        for game in left:
            r = settle(servers[2], {0: game})[0]
            assert r.status == 422 and "cut short" in r.json["error"], r
        logs = "".join(open(s.log_path).read() for s in (servers[0], servers[2]))
        assert "left by a stopped check" in logs, "no server took a check left by the killed one"
    finally:
        for s in servers:
            s.stop()


def database_away_and_back(tools, database, postgres):
    server = Server(tools, database, *OPTIONS)
    try:
        key = new_key()
        session, game = server.bot_session(key)
        # Several connections open and idle in the server's pool.
        with concurrent.futures.ThreadPoolExecutor(12) as pool:
            list(pool.map(lambda _: server.request("GET", "/v1/board"), range(48)))
        postgres.pause()
        try:
            for method, path, body in [("GET", "/healthz", None), ("POST", "/v1/sessions", {}),
                                       ("GET", "/v1/board", None)]:
                r = server.request(method, path, body, key=key)
                assert r.status == 503 and r.content_type.startswith("application/json"), r
                assert "database" in r.json["error"] and "postgres" not in r.json["error"], r
            r = server.submit(session, game, key)
            assert r.status == 503, r
        finally:
            postgres.start()
        # Back: the connections it closed are dropped, fresh ones made.
        for _ in range(20):
            r = server.request("GET", "/healthz")
            assert r.status == 200, r
        r = server.submit(session, game, key)
        assert r.status == 201, r
        assert server.proc.poll() is None, "the server ended"
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", choices=["sqlite", "postgresql"], required=True)
    parser.add_argument("board")
    parser.add_argument("autoplay")
    parser.add_argument("sim")
    parser.add_argument("data")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vendra-board-fault-")
    tools = Tools(args.board, args.autoplay, args.sim, args.data, work)
    postgres = Postgres() if args.engine == "postgresql" else None
    cases = [killed_during_a_stream] + (
        [three_servers_one_killed, database_away_and_back] if postgres else [])
    passed = failed = 0
    try:
        for case in cases:
            database = (postgres.new_database() if postgres
                        else "sqlite:" + os.path.join(work, f"{case.__name__}.db"))
            began = time.monotonic()
            try:
                if case is database_away_and_back:
                    case(tools, database, postgres)
                else:
                    case(tools, database)
                passed += 1
                print(f"ok {case.__name__} ({time.monotonic() - began:.1f} s)", flush=True)
            except Exception as e:  # noqa: BLE001: every failure is told and counted
                failed += 1
                print(f"FAIL {case.__name__}: {e}", flush=True)
                traceback.print_exc()
    finally:
        if postgres:
            postgres.stop()
    print(f"{passed} passed, {failed} failed")
    if failed:
        print(f"(files and server logs kept in {work})")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
