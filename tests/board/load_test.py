#!/usr/bin/env python3
"""vendra-board under load, on 127.0.0.1 only and bounded in count and time:
CLIENTS clients at once, each opening a session of the day, submitting its
game and reading boards ROUNDS times. No answer but the documented ones
(503 "busy" is retried after its Retry-After, a few times). Prints each
kind of request's latency (median and 99th percentile).

usage: load_test.py --engine sqlite|postgresql [--clients N] [--rounds N]
                    [--seconds S] BOARD AUTOPLAY SIM DATA"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from boardlib import Postgres, Server, Tools, new_key  # noqa: E402

START = ["0 move 79 563", "0 click"]


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def run(server, tools, clients, rounds, seconds, players=4, bot_games=False):
    daily = server.request("GET", "/v1/daily").json
    # A game of the day for each player (a dive at another tick each, so
    # that no two players' inputs are equal); a player's clients send it in
    # sessions of their own.
    games = [tools.ended_after_game_over(START + [f"{300 + p} down 40", f"{345 + p} up 40"],
                                         daily["seed"]) for p in range(players)]
    keys = [new_key() for _ in range(players)]
    latencies = {"session": [], "game": [], "board": []}
    problems = []
    lock = threading.Lock()
    deadline = time.monotonic() + seconds
    began = [0.0]
    barrier = threading.Barrier(clients, action=lambda: began.__setitem__(0, time.monotonic()))

    def timed(kind, call):
        for _ in range(20):
            began = time.monotonic()
            r = call()
            took = time.monotonic() - began
            if r.status != 503:
                with lock:
                    latencies[kind].append(took)
                return r
            time.sleep(float(r.headers.get("Retry-After", "1")) / 5)
        return r

    def client(n):
        p = n % players
        try:
            if bot_games:
                # A player of its own, with the bot's game from its session's seed.
                own_key = new_key()
                own_session, own_game = server.bot_session(own_key)
            barrier.wait(timeout=600)
            for _ in range(rounds):
                if time.monotonic() > deadline:
                    return
                if bot_games:
                    key, s, game = own_key, None, own_game
                    s_json = own_session
                else:
                    key, game = keys[p], games[p]
                    s = timed("session", lambda: server.request(
                        "POST", "/v1/sessions", {"daily": True}, key=key, timeout=60))
                    assert s.status == 201, s
                    s_json = s.json
                g = timed("game", lambda: server.request(
                    "POST", f"/v1/sessions/{s_json['session']}/games", game.encode(),
                    key=key, token=s_json["token"], content_type="text/plain", timeout=60))
                assert g.status in (201, 202), g
                for query in ("/v1/board?limit=10", f"/v1/board?period={daily['date']}&limit=10",
                              "/v1/board?around=me&limit=5"):
                    b = timed("board", lambda: server.request("GET", query, key=key,
                                                              timeout=60))
                    assert b.status == 200, b
        except Exception as e:  # noqa: BLE001: each client's fault is told
            with lock:
                problems.append(f"client {n}: {e!r}")

    threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=max(1, deadline - time.monotonic() + 60))
    took = time.monotonic() - began[0]
    assert not any(t.is_alive() for t in threads), "clients still running past the time bound"
    for kind, values in latencies.items():
        if values:
            print(f"{kind}: {len(values)} requests, median {statistics.median(values) * 1000:.1f} ms,"
                  f" p99 {percentile(values, 99) * 1000:.1f} ms")
    print(f"{clients} clients, {sum(len(v) for v in latencies.values())} answers in {took:.1f} s")
    assert not problems, problems[:5]
    if not bot_games:
        board = server.request("GET", f"/v1/board?period={daily['date']}&limit=100").json
        assert len(board["entries"]) == players, board  # one ranked game a player, no more


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", choices=["sqlite", "postgresql"], required=True)
    parser.add_argument("--clients", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--bot-games", action="store_true",
                        help="each client a player with the bot's game from its own session")
    parser.add_argument("--server-option", action="append", default=[])
    parser.add_argument("board")
    parser.add_argument("autoplay")
    parser.add_argument("sim")
    parser.add_argument("data")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vendra-board-load-")
    tools = Tools(args.board, args.autoplay, args.sim, args.data, work)
    postgres = Postgres() if args.engine == "postgresql" else None
    ok = False
    server = None
    try:
        database = postgres.new_database() if postgres else "sqlite:" + os.path.join(work, "b.db")
        server = Server(tools, database, "--play-time-factor", "0", "--rate-limit", "1000000",
                        "--player-rate-limit", "1000000", "--max-connections", "2000",
                        *args.server_option)
        run(server, tools, args.clients, args.rounds, args.seconds, bot_games=args.bot_games)
        ok = True
    finally:
        if server:
            server.stop()
        if postgres:
            postgres.stop()
    print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
    if ok:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"(files and server logs kept in {work})")
    return 0 if ok else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAIL: {e}")
        print("0 passed, 1 failed")
        sys.exit(1)
