"""What the board's tests share: a vendra-board started on a free port of
127.0.0.1 (and stopped), a small HTTP client, games made by vendra-autoplay
or written by hand and stamped by it, what vendra-sim says of a file, and a
PostgreSQL in a temporary cluster run by an unprivileged user."""

import http.client
import json
import os
import pwd
import secrets
import shutil
import signal
import socket
import subprocess
import tempfile
import time


class Tools:
    def __init__(self, board, autoplay, sim, data, work):
        self.board, self.autoplay, self.sim, self.data, self.work = board, autoplay, sim, data, work
        self.count = 0

    def path(self, name):
        self.count += 1
        return os.path.join(self.work, f"{self.count:04d}-{name}")

    def bot_game(self, seed, goal="game-over-then-menu"):
        out = self.path(f"bot-{seed}.replay")
        run = subprocess.run([self.autoplay, "--data", self.data, "--seed", str(seed), "--until",
                              goal, "--out", out], capture_output=True, timeout=120)
        if run.returncode == 1:
            return None  # the bot missed the goal from this seed (it clicked Exit, say)
        run.check_returncode()
        with open(out) as f:
            return f.read()

    def stamp(self, text):
        """The file with this game's checksums (its inputs as they are).
        The input is always the same name, so the comment the stamp adds
        is the same for every file."""
        src = os.path.join(self.work, "stamp-in.replay")
        out = os.path.join(self.work, "stamp-out.replay")
        with open(src, "w") as f:
            f.write(text)
        subprocess.run([self.autoplay, "--data", self.data, "--stamp", src, "--out", out],
                       check=True, capture_output=True, timeout=120)
        with open(out) as f:
            return f.read()

    def sim_replay(self, text, extra=()):
        src = self.path("sim.replay")
        with open(src, "w") as f:
            f.write(text)
        run = subprocess.run([self.sim, "--data", self.data, "--replay", src, *extra],
                             capture_output=True, text=True, timeout=120)
        return run.returncode, json.loads(run.stdout) if run.stdout else None

    def game_over_tick(self, text):
        """The tick of the file's last game over, by vendra-sim's events."""
        _, doc = self.sim_replay(text, ["--events"])
        overs = [e[0] for e in doc["replay"]["events"]["list"] if e[1] == "game_over"]
        return overs[-1] if overs else None

    def score_at_game_over(self, text):
        """Score and level as vendra-sim has them right after the tick of
        the file's last game over, before any input that follows it: the
        file's inputs as a scenario (`--as-scenario`), cut there, and run."""
        tick = self.game_over_tick(text)
        src = self.path("cut.replay")
        with open(src, "w") as f:
            f.write(text)
        run = subprocess.run([self.sim, "--data", self.data, "--replay", src, "--as-scenario"],
                             capture_output=True, text=True, timeout=120, check=True)
        scenario = json.loads(run.stdout)
        steps, ran = [], 0
        for step in scenario["steps"]:
            if step["do"] == "tick":
                count = min(step.get("count", 1), tick + 1 - ran)
                steps.append({"do": "tick", "count": count})
                ran += count
                if ran == tick + 1:
                    break
            else:
                steps.append(step)
        run = subprocess.run([self.sim, "--data", self.data, "-"], capture_output=True, text=True,
                             timeout=120, check=True,
                             input=json.dumps({"seed": scenario["seed"], "steps": steps}))
        final = json.loads(run.stdout)["final"]
        return final["Score"], final["Level"]

    def ended_after_game_over(self, body_lines, seed, after=30, version="1.0.2"):
        """A hand-written session (`body_lines`, without checks), ended
        `after` ticks past its first game over and stamped."""
        head = f"vendra-replay 1\ngame {version}\nseed {seed}\n"
        end = max([20000] + [int(l.split()[0]) + 5000 for l in body_lines])
        text = head + "".join(l + "\n" for l in body_lines) + f"{end} end 0000000000000000\n"
        stamped = self.stamp(text)
        over = self.game_over_tick(stamped)
        assert over is not None, "the hand-written game never ends"
        kept = [l for l in body_lines if int(l.split()[0]) <= over]
        text = head + "".join(l + "\n" for l in kept) + f"{over + after} end 0000000000000000\n"
        return self.stamp(text)


def without_end(text):
    """The file less its end line: what a later file of its session begins with."""
    lines = text.split("\n")
    for i in range(len(lines) - 1, -1, -1):
        parts = lines[i].split(" ")
        if len(parts) == 3 and parts[1] == "end":
            return "\n".join(lines[:i]) + ("\n" if i else "")
    return text


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A vendra-board serving on a free port of 127.0.0.1."""

    def __init__(self, tools, database, *options, log=None):
        self.tools = tools
        self.database = database
        self.options = list(options)
        self.log_path = log or tools.path("server.log")
        self.proc = None
        self.start()

    def start(self):
        self.log = open(self.log_path, "a")
        self.proc = subprocess.Popen(
            [self.tools.board, "serve", "--listen", "127.0.0.1:0", "--database", self.database,
             "--data", self.tools.data, *self.options],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        if "listening on" not in line:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError(f"vendra-board did not start: {line!r}; see {self.log_path}")
        self.port = int(line.rsplit(":", 1)[1])

    def stop(self, sig=signal.SIGTERM):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc:
            self.proc.stdout.close()
        self.log.close()

    def kill(self):
        self.stop(signal.SIGKILL)

    def request(self, method, path, body=None, key=None, token=None, headers=None,
                content_type=None, timeout=30):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        h = dict(headers or {})
        if key:
            h["Authorization"] = "Bearer " + key
        if token:
            h["Vendra-Session-Token"] = token
        if isinstance(body, (dict, list)):
            body = json.dumps(body)
            h.setdefault("Content-Type", "application/json")
        if content_type:
            h["Content-Type"] = content_type
        conn.request(method, path, body=body, headers=h)
        r = conn.getresponse()
        data = r.read()
        conn.close()
        return Response(r.status, r.getheader("Content-Type"), data, dict(r.getheaders()))

    # The calls of the API, as a client makes them.
    def bot_session(self, key, goal="game-over-then-menu"):
        """A session and the bot's game from its seed (a new session when
        the bot misses the goal from one)."""
        for _ in range(20):
            session = self.open_session(key)
            game = self.tools.bot_game(session["seed"], goal)
            if game:
                return session, game
        raise AssertionError(f"the bot missed {goal} from 20 seeds")

    def open_session(self, key, daily=False):
        r = self.request("POST", "/v1/sessions", {"daily": True} if daily else {}, key=key)
        assert r.status == 201, r
        return r.json

    def submit(self, session, text, key, token=None, wait=True):
        r = self.request("POST", f"/v1/sessions/{session['session']}/games", text.encode(),
                         key=key, token=session["token"] if token is None else token,
                         content_type="text/plain")
        while wait and r.status == 202:
            time.sleep(0.2)
            r = self.request("GET", f"/v1/games/{r.json['game']}")
            if r.status == 200:
                r.status = 201
        return r


class Response:
    def __init__(self, status, content_type, data, headers):
        self.status, self.content_type, self.data, self.headers = status, content_type, data, headers

    @property
    def json(self):
        return json.loads(self.data)

    def __repr__(self):
        return f"<{self.status} {self.content_type} {self.data[:300]!r}>"


def new_key():
    return secrets.token_urlsafe(24)


# ---- PostgreSQL ----------------------------------------------------------------

PG_BIN = "/usr/lib/postgresql/15/bin"


class Postgres:
    """A cluster of its own in a private folder, run by an unprivileged
    user (initdb refuses root), on a free port of 127.0.0.1."""

    def __init__(self):
        if not os.path.exists(os.path.join(PG_BIN, "initdb")):
            raise AssertionError(f"PostgreSQL is not installed: no {PG_BIN}/initdb "
                                 "(Debian's postgresql package)")
        self.user = None
        # Under /tmp when run by root: the unprivileged user must reach it.
        self.root = tempfile.mkdtemp(prefix="vendra-board-pg-",
                                     dir="/tmp" if os.getuid() == 0 else None)
        if os.getuid() == 0:
            self.user = "nobody"
            entry = pwd.getpwnam(self.user)
            os.chown(self.root, entry.pw_uid, entry.pw_gid)
        os.chmod(self.root, 0o700)
        self.data = os.path.join(self.root, "data")
        self.port = free_port()
        self._run([f"{PG_BIN}/initdb", "-D", self.data, "-U", "board", "--auth=trust",
                   "--no-sync", "-E", "UTF8", "--locale=C"])
        self.start()
        self.databases = 0

    def start(self):
        self._run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-l", os.path.join(self.root, "log"),
                   "-w", "-t", "60", "-o",
                   f"-p {self.port} -k {self.root} -c listen_addresses=127.0.0.1 "
                   "-c max_connections=200 -c fsync=on", "start"])

    def pause(self):
        """Stops the cluster, to be started again (a database gone away)."""
        self._run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop"])

    def _run(self, command):
        if self.user:
            command = ["setpriv", f"--reuid={self.user}", f"--regid={pwd.getpwnam(self.user).pw_gid}",
                       "--clear-groups", *command]
        run = subprocess.run(command, capture_output=True, text=True, timeout=120,
                             cwd=self.root)
        if run.returncode != 0:
            raise AssertionError(f"{command[-1]} failed: {run.stderr.strip()[-500:]}")
        return run

    def new_database(self):
        self.databases += 1
        name = f"board{self.databases}"
        self._run([f"{PG_BIN}/createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "board",
                   name])
        return f"postgresql://board@127.0.0.1:{self.port}/{name}"

    def stop(self):
        try:
            self._run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop"])
        finally:
            shutil.rmtree(self.root, ignore_errors=True)
