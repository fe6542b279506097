// The page against a board that fails, in headless Chromium: a small fake
// board of the test's own on 127.0.0.1 serves the built page with the
// `Server: vendra-board` header the page looks for, answers the page's
// probe (/v1/daily) as a board does, and then answers every other /v1/
// request the way the case says: 500 with a body, never (the connection
// held open), not JSON, JSON of the wrong shape, an endless body beyond the
// page's cap, a slow trickle, the connection closed mid-answer. The game
// sessions are granted (so that the game played is sent, and fails) or
// fail too; in two cases the probe itself never answers, or never ends.
// In every case: no page error, no unhandled rejection, at most one word of
// the board in the console, the page starts and its game keeps the tick
// schedule, a game played to its game over is kept and its rank line says
// it is not sent (or still sending, where the board holds the request), the
// board's panels open, show their failure and close, and every endless
// answer is cut off by the page. Also: nothing is asked of the board while
// the page is hidden and paused, and what was due then is asked once it
// shows again.
//
//   node page_board_faults_test.js BUILD_WEB [CASE...]
// (only the cases named; with VENDRA_SHOTS=DIR, each case's failed panels
// as DIR/board-faults-CASE.png)
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { fail, until } = require("./board_server.js");

const [buildWeb, ...only] = process.argv.slice(2);

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png",
                ".json": "application/json" };
const CAP = 64 * 1024 * 1024;        // the page's cap on an answer (board_client/transport.h)
const TICKS_PER_SECOND = 1000 / 15;  // the game's schedule
// The rank line's words while a game goes, and once it did not.
const WORDS = fs.readFileSync(path.join(__dirname, "..", "..", "src", "board_client", "words.h"), "utf8");
const word = (name) => (new RegExp(name + ' = "([^"]*)";').exec(WORDS) || fail("no " + name + " in words.h"))[1];
const SENDING = word("kSendingWords");
const NOT_SENT = word("kNotSentWords");

// fault: how every /v1/ request after the probe is answered; sessions: the
// game sessions granted (true) or answered as the rest; rank: the rank line
// at the game over ("" for a game played offline), and then, once the
// page gave up on a board that holds the request (its time limit); probe:
// how the probe is answered ("ok" by default; a fault leaves the page
// without a board).
// The longest first: they wait for the page's time limits.
const CASES = [
  { name: "hang", fault: "hang", sessions: true, rank: SENDING, then: NOT_SENT },
  { name: "trickle", fault: "trickle", sessions: true, rank: SENDING, then: NOT_SENT },
  { name: "hidden", fault: "500", sessions: true, hidden: true },
  { name: "500", fault: "500", sessions: true, rank: NOT_SENT },
  { name: "not-json", fault: "not-json", sessions: true, rank: NOT_SENT },
  { name: "wrong-shape", fault: "wrong-shape", sessions: true, rank: NOT_SENT },
  { name: "huge", fault: "huge", sessions: true, rank: NOT_SENT },
  { name: "cut", fault: "cut", sessions: true, rank: NOT_SENT },
  { name: "sessions-500", fault: "500", sessions: false, rank: "" },
  { name: "sessions-hang", fault: "hang", sessions: false, rank: "" },
  { name: "sessions-junk", fault: "wrong-shape", sessions: false, rank: "" },
  { name: "probe-hang", fault: "hang", probe: "hang", rank: "" },
  { name: "probe-huge", fault: "hang", probe: "huge", rank: "" },
];
// Cases at once, each in a browser context of its own beside the others.
const AT_ONCE = 6;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- the fake board ------------------------------------------------------------

// What the board says when it works: a day, a session.
function today() {
  return new Date().toISOString().slice(0, 10);
}
function session(sessionCount) {
  const now = Date.now();
  return { session: "fake-session-" + sessionCount, token: "fake-session-token-" + String(sessionCount).padStart(8, "0"), seed: 4242 + sessionCount,
           daily: false, issued: now, expires: now + 3600 * 1000 };
}

// Serves `buildWeb` and /v1/ as `faultCase` says. Resolves to { port,
// requests, endless, close }: requests, each /v1/ request as
// { method, path, at }; endless, each answer that never ends (held open,
// endless, a trickle) as { bytes written, closed }.
function fakeBoard(faultCase) {
  const requests = [];
  const endless = [];
  const sockets = new Set();
  const timers = new Set();
  let sessions = 0;
  const json = (response, status, value) => {
    const body = typeof value === "string" ? value : JSON.stringify(value);
    response.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
    response.end(body);
  };
  const answerFault = (request, response, fault) => {
    switch (fault) {
      case "500":
        return json(response, 500, { error: "the board fell over" });
      case "hang": {
        // Never answered: the connection stays open until the page gives up.
        const held = { bytes: 0, closed: false };
        endless.push(held);
        response.on("close", () => { held.closed = true; });
        return;
      }
      case "not-json":
        return json(response, 200, "<html><body>Not a board</body></html>");
      case "wrong-shape":
        return json(response, 200, { session: 17, token: ["x"], seed: "many", entries: "none", game: {},
                                     status: 3, rank: "first", date: 20270103 });
      case "huge": {
        // An endless answer, written as fast as the page reads it.
        const sent = { bytes: 0, closed: false };
        endless.push(sent);
        response.writeHead(200, { "Content-Type": "application/json" });
        const chunk = Buffer.alloc(1 << 20, 0x20);
        const more = () => {
          while (!sent.closed && sent.bytes < 4 * CAP) {
            sent.bytes += chunk.length;
            if (!response.write(chunk)) return;
          }
        };
        response.on("drain", more);
        response.on("close", () => { sent.closed = true; });
        return more();
      }
      case "trickle": {
        const sent = { bytes: 0, closed: false };
        endless.push(sent);
        response.writeHead(200, { "Content-Type": "application/json" });
        const timer = setInterval(() => {
          sent.bytes += 1;
          response.write(sent.bytes === 1 ? "{" : " ");
        }, 200);
        timers.add(timer);
        response.on("close", () => { sent.closed = true; clearInterval(timer); });
        return;
      }
      case "cut":
        response.writeHead(200, { "Content-Type": "application/json", "Content-Length": 1000 });
        response.write('{"game": "g1", "status": "acc');
        return setTimeout(() => request.socket.destroy(), 50);
    }
    fail("no fault " + fault);
  };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    response.setHeader("Server", "vendra-board");
    response.setHeader("Cache-Control", "no-store");
    if (url.pathname.startsWith("/v1/")) {
      requests.push({ method: request.method, path: url.pathname, at: Date.now() });
      request.resume();  // the body read and dropped
      if (request.method === "GET" && url.pathname === "/v1/daily") {
        if ((faultCase.probe || "ok") === "ok") return json(response, 200, { date: today(), seed: 20270103 });
        return answerFault(request, response, faultCase.probe);
      }
      if (request.method === "POST" && url.pathname === "/v1/sessions" && faultCase.sessions)
        return json(response, 201, session(++sessions));
      return answerFault(request, response, faultCase.fault);
    }
    const file = path.join(buildWeb, path.normalize(decodeURIComponent(url.pathname)));
    const target = file.endsWith(path.sep) ? path.join(file, "index.html") : file;
    if (!target.startsWith(buildWeb) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(target)] || "application/octet-stream" });
    fs.createReadStream(target).pipe(response);
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  const close = () => new Promise((resolve) => {
    for (const timer of timers) clearInterval(timer);
    for (const socket of sockets) socket.destroy();
    server.close(resolve);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({ port: server.address().port, requests, endless, close }));
  });
}

// ---- the page -----------------------------------------------------------------

// The game's own test exports, read in the page.
const game = (page) => page.evaluate(() => ({
  ticks: Module._vendraTickCount(),
  state: Module._vendraGameState(),
  paused: Module._vendraPaused(),
  shows: Module.UTF8ToString(Module._vendraBoardShows()).split("\n"),
}));

// Ticks against the page's own clock over `ms`, while `meanwhile` plays.
async function tickRate(page, ms, meanwhile) {
  const start = await page.evaluate(() => [performance.now(), Module._vendraTickCount()]);
  await Promise.all([sleep(ms), meanwhile()]);
  const end = await page.evaluate(() => [performance.now(), Module._vendraTickCount()]);
  const seconds = (end[0] - start[0]) / 1000;
  return { seconds, ticks: end[1] - start[1], rate: (end[1] - start[1]) / seconds };
}

// Arrow Down held a moment and let go, then the plane's fall watched
// until the game is over; again if it is not.
async function dive(page, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    await page.keyboard.down("ArrowDown");
    await sleep(180);
    await page.keyboard.up("ArrowDown");
    for (let i = 0; i < 30 && Date.now() < end; ++i) {
      if ((await game(page)).state === 2) return;
      await sleep(100);
    }
  }
}

async function checkHidden(page, board, report) {
  // A game session granted at the start; ten seconds into it the next one
  // is due to be asked for ahead. Hidden before then, the page asks nothing.
  const hiddenAt = await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    return Date.now();
  });
  const before = board.requests.length;
  const paused = await game(page);
  if (!paused.paused) fail("the hidden page did not pause");
  // Past the time the next session is due (ten seconds into this one).
  await sleep(12000);
  // A request the page started before it was hidden may arrive just after.
  const asked = board.requests.filter((r) => r.at > hiddenAt + 250);
  if (asked.length) fail("asked while hidden: " + asked.map((r) => r.method + " " + r.path).join(", "));
  const stillPaused = await game(page);
  if (!stillPaused.paused || stillPaused.ticks !== paused.ticks) fail("the hidden page played on");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: false, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    window.dispatchEvent(new FocusEvent("focus"));
  });
  await page.keyboard.press("p");  // the player goes on
  await until("the next session asked once the page shows", 10, () =>
    board.requests.slice(before).some((r) => r.method === "POST" && r.path === "/v1/sessions"));
  report.push("hidden 12 s: no request; shown: the next session asked");
}

async function runCase(browser, faultCase) {
  const board = await fakeBoard(faultCase);
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const problems = [];
  const said = [];
  const report = [];
  try {
    await context.addInitScript(() => {
      localStorage.setItem("vendra.settings", "board_send = true\nname = Fault Test\n");
      window.addEventListener("unhandledrejection", (e) =>
        console.error("unhandled rejection: " + (e.reason && e.reason.message || e.reason)));
    });
    const page = await context.newPage();
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    page.on("console", (m) => {
      said.push(m.text());
      // The browser's own line for each answer that is not a success is
      // no word of the page's.
      if (m.type() === "error" && !m.text().startsWith("Failed to load resource"))
        problems.push("console error: " + m.text());
    });
    const origin = "http://127.0.0.1:" + board.port;
    const loading = Date.now();
    await page.goto(origin + "/");
    await until("the page running", 30, () => page.evaluate(() => document.body.dataset.state === "running"));
    report.push("running after " + (Date.now() - loading) + " ms");
    const step = (what) => report.push(what + " at " + ((Date.now() - loading) / 1000).toFixed(1) + " s");
    const boardWords = () => said.filter((line) => line.startsWith("Vendra: board: "));

    if (faultCase.hidden) {
      await checkHidden(page, board, report);
    } else {
      // Start, and the plane dived into the ground: the ticks keep the schedule meanwhile.
      await page.evaluate(() => { Module._vendraMouseMove(79, 563, 0); Module._vendraClick(0); });
      const rate = await tickRate(page, 3000, () => dive(page, 3000));
      report.push(`${rate.ticks} ticks in ${rate.seconds.toFixed(2)} s (${rate.rate.toFixed(1)}/s)`);
      if (rate.rate < 0.8 * TICKS_PER_SECOND)
        fail(`the schedule did not hold: ${rate.ticks} ticks in ${rate.seconds.toFixed(2)} s`);
      await until("the game over", 60, async () => {
        if ((await game(page)).state === 2) return true;
        await dive(page, 3000);
        return false;
      });
      step("game over");
      // Kept, some two seconds on, and listed.
      const kept = await until("the game kept", 20, () => page.evaluate(() => document.body.dataset.keptLast));
      await until("the kept game listed", 10, () => page.evaluate((name) =>
        !!document.querySelector(`#kept-list tr[data-name="${name}"]`), kept));
      const rank = await until(`the rank line "${faultCase.rank}"`, 10, async () => {
        const shows = (await game(page)).shows;
        return shows[1] === faultCase.rank ? shows[1] || "(none)" : null;
      }).catch(async (e) => fail(e.message + ", not \"" + (await game(page)).shows[1] + "\""));
      report.push("kept " + kept + ", rank line: " + rank);
      step("rank line");

      // The game-over screen left; the menu screen's BOARD, its failure, Escape.
      await page.evaluate(() => Module._vendraClick(0));
      await until("the menu screen", 10, async () => (await game(page)).state === 0);
      await page.evaluate(() => { Module._vendraMouseMove(270, 560, 0); Module._vendraClick(0); });
      if (faultCase.probe) {
        await sleep(500);
        if ((await game(page)).shows[0] !== "closed") fail("board panels without a board");
      } else {
        const seen = new Set();
        await until("the board's panels failed", 15, async () => {
          const panels = (await game(page)).shows[0];
          seen.add(panels);
          return panels === "failed";
        });
        if (seen.has("shown")) fail("the panels showed a board that only failed");
        if (process.env.VENDRA_SHOTS)
          await page.screenshot({ path: path.join(process.env.VENDRA_SHOTS, `board-faults-${faultCase.name}.png`) });
        await page.keyboard.press("Escape");
        await until("the panels closed", 5, async () => (await game(page)).shows[0] === "closed");
        report.push("panels: " + [...seen].join(" -> ") + " -> closed");
        step("panels closed");
      }
      const after = (await game(page)).ticks;
      await until("the menu screen running on", 5, async () => (await game(page)).ticks > after + 10);
      if (faultCase.then) {
        await until(`the rank line "${faultCase.then}"`, 20, async () => (await game(page)).shows[1] === faultCase.then);
        report.push("then: " + faultCase.then);
      }
    }

    // Every answer that never ends (held, huge, a trickle) cut off by the
    // page, and none read far beyond the cap.
    if (board.endless.length) {
      await until("every endless answer cut off", 20, () => board.endless.every((sent) => sent.closed));
      const most = Math.max(...board.endless.map((sent) => sent.bytes));
      if (most > CAP + 32 * 1024 * 1024) fail(`an endless answer read to ${most} bytes`);
      report.push(`${board.endless.length} answers that never end cut off by the page, the longest at ${(most / 1048576).toFixed(1)} MiB`);
    }
    // One word of the board's failure; none without a board, and none
    // needed where nothing failed but a name the board will be asked again.
    const words = boardWords();
    const told = faultCase.probe ? [0] : faultCase.hidden ? [0, 1] : [1];
    if (!told.includes(words.length)) fail("words of the board: " + JSON.stringify(words));
    report.push("said: " + (words[0] || "nothing"));
    if (!board.requests.some((r) => r.path === "/v1/daily"))
      fail("the page never probed the board");
    if (problems.length) fail(problems.join("; "));
    return report;
  } catch (e) {
    const shot = path.join(os.tmpdir(), `page-board-faults-${faultCase.name}.png`);
    await Promise.race([context.pages()[0]?.screenshot({ path: shot }).catch(() => {}), sleep(3000)]);
    throw new Error(e.message + " (screenshot " + shot + "; requests: " +
                    board.requests.map((r) => r.method + " " + r.path).join(", ") + "; the page said: " +
                    said.join(" | ") + ")");
  } finally {
    await context.close();
    await board.close();
  }
}

async function main() {
  const cases = only.length ? CASES.filter((c) => only.includes(c.name)) : CASES;
  if (!cases.length) fail("no case named " + only.join(", "));
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const failures = [];
  try {
    const queue = [...cases];
    const worker = async () => {
      for (let next; (next = queue.shift());) {
        const started = Date.now();
        try {
          const report = await runCase(browser, next);
          console.log(`ok   ${next.name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${report.join("; ")}`);
        } catch (e) {
          failures.push(next.name);
          console.log(`FAIL ${next.name}: ${e.message}`);
        }
      }
    };
    await Promise.all(Array.from({ length: AT_ONCE }, worker));
  } finally {
    await browser.close();
  }
  console.log(`${cases.length - failures.length} passed, ${failures.length} failed`);
  if (failures.length) process.exit(1);
}

main().catch((e) => {
  console.error("FAIL: " + e.message);
  process.exit(1);
});
