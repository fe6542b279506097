#!/usr/bin/env python3
"""The board's figures on both databases: build/bench/board_bench (checks a
second, the boards with a million games, size per thousand games) on SQLite
and on a PostgreSQL started here in a cluster of its own, and the load test
(tests/board/load_test.py) with 200 and 400 clients, each a player with the
bot's game from its own session, for the latency of submissions and boards.
Loopback only; run from the source folder after `make build`:

    python3 bench/board_bench.py [BUILD]"""

import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(here)
sys.path.insert(0, os.path.join(source, "tests", "board"))
from boardlib import Postgres  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "build")
tools = [os.path.join(build, name) for name in ("vendra-board", "vendra-autoplay", "vendra-sim")]
data = os.path.join(source, "Data")

postgres = Postgres()
try:
    env = dict(os.environ, VENDRA_BOARD_BENCH_POSTGRESQL=postgres.new_database())
    subprocess.run([os.path.join(build, "bench", "board_bench")], env=env, check=True)
finally:
    postgres.stop()
for engine in ("sqlite", "postgresql"):
    for clients in (200, 400):
        print(f"== load: {engine}, {clients} clients, the bot's games", flush=True)
        subprocess.run([sys.executable, os.path.join(source, "tests", "board", "load_test.py"),
                        "--engine", engine, "--bot-games", "--clients", str(clients), *tools, data],
                       check=True)
