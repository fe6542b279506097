// Browser tests of the Vendra page: serves build-web/ on 127.0.0.1, opens it
// in headless Chromium (Debian's) through playwright-core and plays it.
//
//   node page_test.js BUILD_WEB CHECK [NATIVE_SIM PACK_TOOL AUTOPLAY [FIXTURES]]
//
// CHECK is one of:
//   menu       the menu's pictures show at their places, pixel for pixel as
//              the desktop's loader decoded them (read from the picture pack)
//   play       on a page twice the picture's size: hover and click Start, the
//              level panel, Space changes the score; the arrows and Space do
//              nothing of the page's own; held keys are let go on blur
//   exit       Exit on the menu ends the game with a message; Play again
//   errors     a damaged picture pack, a gzipped pack with a byte changed
//              or cut short (none of them the file the page was built with),
//              no pack on the server and a network failure: a box captioned
//              "Vendra" says which
//   same-as-sim  the page's picture equals vendra-sim's BackBuffer for the same
//              seed and inputs (NATIVE_SIM: the desktop build's runner; its
//              BMP file is read back by the desktop's loader through PACK_TOOL)
//   clock      ticks over 10 s: the rate and the page's CPU, printed; never
//              more ticks than 15 ms slots (no catch-up)
//   replay     a game recorded by the desktop build (AUTOPLAY stamps the
//              calls of page_session.calls with its checksums) chosen in
//              the page replays on the clock to its end with every checksum
//              matched, while keys and the pointer are kept from it; the
//              outcome in the page and the console; the last picture equals
//              vendra-sim's BackBuffer after the same calls
//   replay-stop  a replay whose checksum differs says where; Escape, or the
//              Stop beside the replay's line, returns to a fresh game's menu,
//              which hears the pointer again
//   replay-bad bad files are refused with their messages, a file too large
//              before it is read, and the running game goes on
//   keep       a game played to its game over is kept in IndexedDB and listed
//              after a reload; its download replays with NATIVE_SIM to the
//              listed score; Watch plays it to its end; Delete removes it
//   keep-junk  2,000 junk records beside a kept game: the game is listed at once
//   keep-refused  the browser refuses the site its storage, or has no
//              IndexedDB: the page plays and says once that nothing is kept
//   replay-fixtures  every recorded game in FIXTURES (tests/replays) replays
//              in the page to its end, its last picture vendra-sim's
// Every check also fails when anything reached the console as an error.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");

const WIDTH = 800;
const HEIGHT = 600;
// The menu's buttons as src/game/menu_buttons.h has them, through the
// catalogue file: where each picture is drawn (drawn_at) and the middle of
// the region that lights it and takes its clicks (inside).
const BUTTONS = Object.fromEntries(
  JSON.parse(fs.readFileSync(path.join(__dirname, "..", "..", "tools", "art", "catalogue.json"), "utf8"))
    .menu_buttons.map((b) => [b.name, { drawnAt: b.drawn_at,
                                        inside: [Math.floor((b.left + b.right) / 2), Math.floor((b.top + b.bottom) / 2)] }]));
const START = BUTTONS.Start;
const EXIT = BUTTONS.Exit;
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };

// ---- a static file server for the build folder ------------------------------

// `root` may be a function: the folder served at each request.
function serve(root) {
  const server = http.createServer((request, response) => {
    const base = typeof root === "function" ? root() : root;
    const url = new URL(request.url, "http://127.0.0.1");
    const file = path.join(base, path.normalize(decodeURIComponent(url.pathname)));
    const target = file.endsWith(path.sep) ? path.join(file, "index.html") : file;
    if (!target.startsWith(base) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(target)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    fs.createReadStream(target).pipe(response);
  });
  // A port the system picks: fixed ones were taken at times by the page
  // tests of another checkout on the same machine, whose files were served.
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({ server, port: server.address().port }));
  });
}

// ---- the picture pack (docs/picture-pack.md) ----------------------------------

// Every picture of a pack by its file name: { width, height, pixels } with
// pixels as 0x00RRGGBB words, rows from the top.
function readPack(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString("latin1", 0, 8) !== "VNDRPAK2") throw new Error(file + ": not a picture pack");
  let at = 8;
  const count = bytes.readUInt32LE(at);
  at += 4;
  const pictures = {};
  for (let i = 0; i < count; ++i) {
    const length = bytes[at++];
    const name = bytes.toString("latin1", at, at + length);
    at += length + 12;  // the name, and the file's size and hash
    if (bytes[at++] !== 0) throw new Error(file + ": " + name + " is a refusal");
    const width = bytes.readUInt16LE(at);
    const height = bytes.readUInt16LE(at + 2);
    at += 4;
    const pixels = new Uint32Array(width * height);
    for (let p = 0; p < pixels.length; ++p, at += 4) pixels[p] = bytes.readUInt32LE(at);
    pictures[name] = { width, height, pixels };
  }
  return pictures;
}

// ---- the page ---------------------------------------------------------------

// `device` adds to the browser's settings (touch, a phone's pixels).
// `preferences` go into the profile's Preferences file before the browser
// starts, as the browser's own settings page writes them.
async function openPage(port, query, viewport = { width: 1000, height: 700 }, prepare = null, device = {},
                        preferences = null) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-chromium-"));
  if (preferences) {
    fs.mkdirSync(path.join(profile, "Default"));
    fs.writeFileSync(path.join(profile, "Default", "Preferences"), JSON.stringify(preferences));
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport,
    ...device,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  if (prepare) await prepare(page);
  await page.goto(`http://127.0.0.1:${port}/index.html${query}`);
  // The page marks its body "running" once the game has started.
  await page.waitForFunction(() => document.body.dataset.state, null, { timeout: 30000 });
  const state = await page.evaluate(() => document.body.dataset.state);
  if (state !== "running" && !prepare) throw new Error("the game did not start: " + problems.join("; "));
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { page, problems, close };
}

// The canvas's pixels as 0x00RRGGBB words, one for each picture pixel (the
// canvas may hold the picture enlarged by a whole factor).
async function canvasPixels(page) {
  const rgba = Buffer.from(await page.evaluate(([width, height]) => {
    const c = document.getElementById("screen");
    const k = c.width / width;
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const picture = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x)
        picture.set(data.subarray(4 * (y * k * c.width + x * k), 4 * (y * k * c.width + x * k) + 4), 4 * (y * width + x));
    let text = "";
    for (let i = 0; i < picture.length; i += 0x8000)
      text += String.fromCharCode.apply(null, picture.subarray(i, i + 0x8000));
    return btoa(text);
  }, [WIDTH, HEIGHT]), "base64");
  const out = new Uint32Array(WIDTH * HEIGHT);
  for (let i = 0; i < out.length; ++i)
    out[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
  return out;
}

// Where the picture's pixel (x, y) lands on the page, in page coordinates.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("screen").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return [r.left + (x + 0.5) * r.width / WIDTH, r.top + (y + 0.5) * r.height / HEIGHT];
}

// The sprite's pixels at (x, y) of the canvas; a transparent sprite only
// where it is not its key colour (bottom-left pixel), `skip` rectangles left out.
function spriteFaults(screen, sprite, x0, y0, transparent, skip = []) {
  const key = sprite.pixels[(sprite.height - 1) * sprite.width];
  let wrong = 0;
  let checked = 0;
  for (let y = 0; y < sprite.height; ++y) {
    for (let x = 0; x < sprite.width; ++x) {
      const want = sprite.pixels[y * sprite.width + x];
      const sx = x0 + x;
      const sy = y0 + y;
      if (transparent && want === key) continue;
      if (skip.some(([l, t, w, h]) => sx >= l && sy >= t && sx < l + w && sy < t + h)) continue;
      ++checked;
      if (screen[sy * WIDTH + sx] !== want) ++wrong;
    }
  }
  if (checked === 0) return "nothing to check";
  return wrong ? `${wrong} of ${checked} pixels differ` : "";
}

function expect(failures, what, fault) {
  if (fault) failures.push(what + ": " + fault);
  else console.log("ok: " + what);
}

async function ticksTo(page, count) {
  await page.waitForFunction((n) => Module._vendraTickCount() >= n, count, { timeout: 20000 });
}

// The pointer onto Start, two ticks to light it, a click: the level's intro.
async function clickStart(page) {
  await page.mouse.move(...(await pagePoint(page, ...START.inside)));
  await ticksTo(page, (await page.evaluate(() => Module._vendraTickCount())) + 2);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction(() => Module._vendraGameState() === 3, null, { timeout: 15000 });
}

// ---- the checks ---------------------------------------------------------------

async function checkMenu(port, pictures, failures) {
  const { page, problems, close } = await openPage(port, "?seed=3");
  try {
    await ticksTo(page, 3);
    const screen = await canvasPixels(page);
    expect(failures, "background tile at (0, 88)", spriteFaults(screen, pictures["bg.bmp"], 0, 88, false));
    expect(failures, "background tile at (540, 528)", spriteFaults(screen, pictures["bg.bmp"], 540, 528, false));
    expect(failures, "Start button", spriteFaults(screen, pictures["bg_start.bmp"], ...START.drawnAt, false));
    expect(failures, "Exit button", spriteFaults(screen, pictures["bg_exit.bmp"], ...EXIT.drawnAt, false));
    expect(failures, "help panel at (600, 20)", spriteFaults(screen, pictures["bg_help.bmp"], 600, 20, false));
    const title = await page.title();
    expect(failures, "page title", title === "Vendra" ? "" : `"${title}"`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkPlay(port, pictures, failures) {
  // 1700 x 1300 with whole factors only: the picture is shown twice its
  // size, the pointer mapped back.
  const { page, problems, close } = await openPage(port, "?seed=11&scale=whole", { width: 1700, height: 1300 });
  try {
    const shown = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().width);
    expect(failures, "the canvas at the largest whole scale", shown === 1600 ? "" : `${shown} pixels wide`);
    await page.evaluate(() => {
      window.keptKeys = [];
      window.addEventListener("keydown", (e) => window.keptKeys.push(e.code + ":" + e.defaultPrevented));
    });
    await ticksTo(page, 2);
    await page.mouse.move(...(await pagePoint(page, ...START.inside)));
    let done = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, done + 2);
    let screen = await canvasPixels(page);
    expect(failures, "lit Start button under the pointer",
           spriteFaults(screen, pictures["bg_start2.bmp"], ...START.drawnAt, false));
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => Module._vendraGameState() === 3, null, { timeout: 5000 });
    done = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, done + 2);
    screen = await canvasPixels(page);
    expect(failures, "level panel at (290, 250)",
           spriteFaults(screen, pictures["bg_level.bmp"], 290, 250, true, [[365, 260, 140, 20]]));
    await page.waitForFunction(() => Module._vendraGameState() === 1, null, { timeout: 10000 });
    done = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, done + 2);
    const before = await canvasPixels(page);
    const scoreBefore = await page.evaluate(() => Module._vendraScore());
    await page.keyboard.press("Space");
    done = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, done + 2);
    const after = await canvasPixels(page);
    const scoreAfter = await page.evaluate(() => Module._vendraScore());
    expect(failures, "Space costs a point", scoreAfter === scoreBefore - 1 ? "" : `score ${scoreBefore} -> ${scoreAfter}`);
    let changed = 0;
    for (let y = 18; y < 38; ++y)
      for (let x = 90; x < 230; ++x) changed += before[y * WIDTH + x] !== after[y * WIDTH + x];
    expect(failures, "the score's digits change on the page", changed > 0 ? "" : "no pixel changed");
    await page.keyboard.down("ArrowUp");
    await page.keyboard.down("ArrowRight");
    await page.keyboard.press("KeyA");
    const held = await page.evaluate(() => Module._vendraHeldArrows());
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    const afterBlur = await page.evaluate(() => Module._vendraHeldArrows());
    expect(failures, "held arrows are let go when the page loses the focus",
           held === 9 && afterBlur === 0 ? "" : `held ${held}, after blur ${afterBlur}`);
    await page.keyboard.up("ArrowUp");
    await page.keyboard.up("ArrowRight");
    const kept = await page.evaluate(() => window.keptKeys.join(" "));
    expect(failures, "Space and the arrows do nothing of the page's own, other keys do",
           kept === "Space:true ArrowUp:true ArrowRight:true KeyA:false" ? "" : kept);
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The desktop vendra-sim's BackBuffer after the scenario's steps, read back
// by the desktop's own loader (through a pack), as 0x00RRGGBB words.
function simBackBuffer(tools, seed, steps) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-sim-"));
  try {
    const scenario = { seed, steps: [...steps, { do: "save_bitmap", name: "BackBuffer", file: "back.bmp" }] };
    fs.writeFileSync(path.join(work, "scenario.json"), JSON.stringify(scenario));
    execFileSync(tools.nativeSim, ["--data", path.join(tools.buildWeb, "Data"), "scenario.json"], { cwd: work });
    execFileSync(tools.packTool, ["--picture", path.join(work, "back.bmp"), path.join(work, "back.pack")]);
    return readPack(path.join(work, "back.pack"))["back.bmp"].pixels;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The pixels that differ, but for those of `skip` ({x, y, width, height}):
// what the page draws over the game's picture itself.
function pixelsDiffering(a, b, skip = null) {
  let wrong = 0;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const x = i % WIDTH, y = Math.floor(i / WIDTH);
    if (skip && x >= skip.x && x < skip.x + skip.width && y >= skip.y && y < skip.y + skip.height) continue;
    wrong += a[i] !== b[i];
  }
  return wrong ? `${wrong} pixels differ` : "";
}

// The Options entry the menus draw beside Start on the game's menu screen.
const OPTIONS_ENTRY = { x: 140, y: 550, width: 110, height: 27 };

async function checkSameAsSim(port, tools, failures) {
  const seed = 5;
  const { page, problems, close } = await openPage(port, `?seed=${seed}&clock=manual`);
  try {
    // The same inputs on both sides: three menu ticks, the pointer onto Start, two more.
    for (let i = 0; i < 3; ++i) await page.evaluate(() => Module._vendraTick());
    await page.mouse.move(...(await pagePoint(page, ...START.inside)));
    for (let i = 0; i < 2; ++i) await page.evaluate(() => Module._vendraTick());
    const screen = await canvasPixels(page);
    const saved = simBackBuffer(tools, seed, [{ do: "tick", count: 3 }, { do: "mouse_move", x: START.inside[0], y: START.inside[1] },
                                              { do: "tick", count: 2 }]);
    expect(failures, "the page's picture equals vendra-sim's BackBuffer, credit line included (but the Options entry)",
           pixelsDiffering(screen, saved, OPTIONS_ENTRY));
    failures.push(...problems);
  } finally {
    await close();
  }
}

// ---- replays (docs/replay-format.md) ------------------------------------------

// A replay file's text, its seed, its calls as scenario steps, and the tick
// of its end line (null for a file cut short) or else of its last line, as
// the desktop's vendra-sim reads them (--as-scenario). The picture is drawn
// by ticks only: `pictureSteps` leaves out the calls after the last one (an
// Exit click there would end vendra-sim's scenario before its picture).
function replayCalls(tools, file) {
  const scenario = JSON.parse(execFileSync(tools.nativeSim, ["--replay", file, "--as-scenario"],
                                           { encoding: "latin1" }));
  const steps = scenario.steps;
  const pictureSteps = steps.slice(0, steps.findLastIndex((step) => step.do === "tick") + 1);
  return { text: fs.readFileSync(file, "latin1"), seed: scenario.seed, steps, pictureSteps,
           endTick: scenario._replay.end_tick, lastTick: scenario._replay.last_tick };
}

// The desktop build's recorded game.
function recordedGame(tools) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-replay-"));
  try {
    const file = path.join(work, "recorded.replay");
    execFileSync(tools.autoplay, ["--data", path.join(tools.buildWeb, "Data"), "--stamp",
                                  path.join(__dirname, "page_session.calls"), "--out", file]);
    const recorded = replayCalls(tools, file);
    if (recorded.endTick === null) throw new Error("the recorded game has no end line");
    return recorded;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// Chooses a file in the page's replay control, as a person would; the page
// reads it in the background.
async function chooseReplay(page, name, text) {
  await page.setInputFiles("#replay-file", { name, mimeType: "text/plain", buffer: Buffer.from(text, "latin1") });
}

async function replayStarted(page) {
  await page.waitForFunction(() => document.body.dataset.replay === "playing", null, { timeout: 5000 });
}

async function replayDone(page) {
  await page.waitForFunction(() => !["playing", undefined].includes(document.body.dataset.replay), null,
                             { timeout: 20000 });
  return page.evaluate(() => [document.body.dataset.replay, document.getElementById("replay-line").innerText]);
}

function watchConsole(page) {
  const logged = [];
  page.on("console", (m) => logged.push(m.type() + ": " + m.text()));
  return logged;
}

async function checkReplay(port, tools, failures) {
  const recorded = recordedGame(tools);
  const { page, problems, close } = await openPage(port, "?seed=4");
  const logged = watchConsole(page);
  try {
    await ticksTo(page, 3);
    const startTicks = await page.evaluate(() => Module._vendraTickCount());
    const startTime = await page.evaluate(() => performance.now());
    await chooseReplay(page, "recorded.replay", recorded.text);
    await replayStarted(page);
    const shown = await page.locator("#replay-line").innerText();
    expect(failures, "the page says what it replays", /recorded\.replay/.test(shown) ? "" : `"${shown}"`);
    // Keys and the pointer meanwhile: any of them reaching the game would make
    // a checksum differ (the pointer clicks Exit, Space costs a point).
    await page.mouse.move(...(await pagePoint(page, ...EXIT.inside)));
    await page.mouse.down();
    await page.mouse.up();
    for (const key of ["Space", "ArrowUp", "ControlLeft", "KeyA", "Enter"]) await page.keyboard.press(key);
    await page.keyboard.down("ArrowLeft");
    await page.mouse.move(...(await pagePoint(page, 100, 100)));
    const [outcome, line] = await replayDone(page);
    await page.keyboard.up("ArrowLeft");
    const endTime = await page.evaluate(() => performance.now());
    const ran = (await page.evaluate(() => Module._vendraTickCount())) - startTicks;
    const wanted = new RegExp(`^replay finished at tick ${recorded.endTick}\\b`);
    expect(failures, "the replay finishes with every checksum matched at the recording's end",
           outcome === "finished" && wanted.test(line) ? "" : `${outcome}: "${line}"`);
    expect(failures, "the outcome line reaches the console",
           logged.some((m) => m.startsWith("log: Vendra: replay finished at tick " + recorded.endTick)) ? "" : logged.join("; "));
    // The count holds the live game's ticks before the file was read too.
    expect(failures, "the replay plays on the 15 ms clock",
           ran >= recorded.endTick && ran <= Math.floor((endTime - startTime) / 15) + 1
             ? "" : `${ran} ticks in ${((endTime - startTime) / 1000).toFixed(2)} s`);
    const screen = await canvasPixels(page);
    expect(failures, "the replay's last picture equals vendra-sim's BackBuffer after the same calls",
           pixelsDiffering(screen, simBackBuffer(tools, recorded.seed, recorded.pictureSteps)));
    await page.waitForTimeout(100);
    const later = await page.evaluate(() => Module._vendraTickCount()) - startTicks;
    expect(failures, "an ended replay keeps its last picture", later === ran ? "" : `${later - ran} more ticks`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkReplayStop(port, tools, failures) {
  const recorded = recordedGame(tools);
  const { page, problems, close } = await openPage(port, "?seed=6");
  const logged = watchConsole(page);
  try {
    await ticksTo(page, 2);
    // The checksum before tick 100 changed: the replay stops there.
    const tampered = recorded.text.replace(/^100 check ([0-9a-f]{16})$/m,
      (_, sum) => "100 check " + (sum.startsWith("0") ? "1" : "0") + sum.slice(1));
    if (tampered === recorded.text) throw new Error("the recorded game has no check before tick 100");
    await chooseReplay(page, "tampered.replay", tampered);
    await replayStarted(page);
    const [outcome, line] = await replayDone(page);
    expect(failures, "a checksum that differs stops the replay at its tick",
           outcome === "mismatch" && /^checksum differs at tick 100\b/.test(line) ? "" : `${outcome}: "${line}"`);
    expect(failures, "the mismatch is told in the console",
           logged.some((m) => m.startsWith("warning: Vendra: checksum differs at tick 100")) ? "" : logged.join("; "));
    await page.keyboard.press("Escape");
    // Stopped half-way: Escape is heard while the rest is kept from the game.
    await chooseReplay(page, "recorded.replay", recorded.text);
    await replayStarted(page);
    const start = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, start + 20);
    await page.keyboard.press("Escape");
    const state = await page.evaluate(() => [document.body.dataset.replay, Module._vendraGameState(),
                                             document.getElementById("replay-line").hidden]);
    expect(failures, "Escape stops the replay at a fresh game's menu",
           state[0] === "stopped" && state[1] === 0 && state[2] ? "" : JSON.stringify(state));
    expect(failures, "the stop is told in the console",
           logged.some((m) => /^log: Vendra: replay stopped at tick \d+$/.test(m)) ? "" : logged.join("; "));
    // The Stop beside the line does what Escape does, on a touch screen too.
    await chooseReplay(page, "recorded.replay", recorded.text);
    await replayStarted(page);
    await ticksTo(page, (await page.evaluate(() => Module._vendraTickCount())) + 20);
    const word = await page.locator("#replay-stop").innerText();
    await page.click("#replay-stop");
    const stopped = await page.evaluate(() => [document.body.dataset.replay, Module._vendraGameState()]);
    expect(failures, "Stop beside the replay's line stops it at a fresh game's menu",
           word === "Stop" && stopped[0] === "stopped" && stopped[1] === 0 ? "" : JSON.stringify([word, stopped]));
    await clickStart(page);
    expect(failures, "the fresh game hears the pointer: Start", "");
    failures.push(...problems);
  } finally {
    await close();
  }
}

// Every recorded game of the fixtures folder replays in the page to its end
// (a file named "-cut" to its last line), and its last picture is vendra-sim's
// after the same calls. The test's clock, so that long games take little time.
async function checkFixtures(port, tools, folder, failures) {
  const files = fs.readdirSync(folder).filter((f) => f.endsWith(".replay")).sort();
  if (!files.length) failures.push("no replay files in " + folder);
  const { page, problems, close } = await openPage(port, "?seed=1&clock=manual");
  try {
    for (const file of files) {
      const recorded = replayCalls(tools, path.join(folder, file));
      await chooseReplay(page, file, recorded.text);
      await replayStarted(page);
      while (await page.evaluate(() => {
        for (let i = 0; i < 500 && document.body.dataset.replay === "playing"; ++i) Module._vendraTick();
        return document.body.dataset.replay === "playing";
      }));
      const [outcome, line] = await replayDone(page);
      const cut = file.includes("-cut");
      const wanted = cut ? new RegExp(`^replay cut short at tick ${recorded.lastTick}\\b`)
                         : new RegExp(`^replay finished at tick ${recorded.endTick}\\b`);
      expect(failures, file + " replays to its end with every checksum matched",
             outcome === (cut ? "cut_short" : "finished") && wanted.test(line) ? "" : `${outcome}: "${line}"`);
      expect(failures, file + ": the last picture equals vendra-sim's BackBuffer",
             pixelsDiffering(await canvasPixels(page), simBackBuffer(tools, recorded.seed, recorded.pictureSteps)));
      await page.keyboard.press("Escape");
    }
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkReplayBad(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=8");
  try {
    // Into the level's intro: a fresh game would be back at the menu.
    await ticksTo(page, 2);
    await clickStart(page);
    const header = "vendra-replay 1\ngame 1.0.2\nseed 7\n";
    const cases = [
      { name: "garbage.replay", text: "\x00\xff\x13 not a replay\n", message: /^garbage\.replay: line 1: / },
      { name: "backwards.replay", text: header + "0 check 0000000000000000\n40 down 32\n12 up 32\n",
        message: /^backwards\.replay: line 6: / },
      { name: "key.replay", text: header + "3 down 70000\n", message: /^key\.replay: line 4: .*70000/ },
      { name: "empty.replay", text: "", message: /^empty\.replay: / },
    ];
    for (const bad of cases) {
      const before = await page.evaluate(() => Module._vendraTickCount());
      await chooseReplay(page, bad.name, bad.text);
      await page.waitForFunction(() => !document.getElementById("error").hidden, null, { timeout: 5000 });
      const text = await page.locator("#error-text").innerText();
      expect(failures, bad.name + " is refused with its message",
             bad.message.test(text) && (await page.locator("#error").isVisible()) ? "" : `"${text}"`);
      await page.click("#error-ok");
      await ticksTo(page, before + 3);
    }
    // Too large: refused by its size; its bytes are never asked for.
    const tooLarge = await page.evaluate(async () => {
      let read = false;
      const size = Module._vendraReplayMaxFileSize() + 1;
      await Module.page.replay({ name: "huge.replay", size, arrayBuffer: async () => { read = true; return new ArrayBuffer(0); } });
      return [read, document.getElementById("error-text").innerText];
    });
    expect(failures, "a file above the size limit is refused before it is read",
           !tooLarge[0] && /^huge\.replay: larger than a replay file may be \(256 MiB\)$/.test(tooLarge[1]) ? "" : JSON.stringify(tooLarge));
    const after = await page.evaluate(() => [Module._vendraGameState(), document.body.dataset.replay]);
    expect(failures, "the running game goes on", [1, 3].includes(after[0]) && after[1] === undefined ? "" : JSON.stringify(after));
    const unexpected = problems.filter((p) => !/Vendra: (garbage|backwards|key|empty|huge)\.replay: /.test(p));
    failures.push(...unexpected);
  } finally {
    await close();
  }
}

async function checkExit(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=2");
  try {
    await page.mouse.move(...(await pagePoint(page, ...EXIT.inside)));
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 5000 });
    const ticks = await page.evaluate(() => Module._vendraTickCount());
    await page.waitForTimeout(300);
    const later = await page.evaluate(() => Module._vendraTickCount());
    expect(failures, "Exit stops the clock", later === ticks ? "" : `${later - ticks} ticks after Exit`);
    const message = await page.locator("#ended").innerText();
    expect(failures, "the page says the game has ended", /ended/.test(message) ? "" : message);
    await page.click("#again");
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    await ticksTo(page, 2);
    expect(failures, "Play again starts a new game", "");
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkErrors(port, root, failures) {
  // The gzipped pack as served, a byte of its compressed middle changed, or
  // cut in half where it is kept (fetched whole all the same).
  const packed = fs.readFileSync(path.join(root, "Data", "pictures.pack.gz"));
  const flipped = Buffer.from(packed);
  flipped[packed.length >> 1] ^= 0xff;
  // The page knows the pack's hash (the build stamps it): any change to
  // the file is caught before it is unpacked or read.
  const damagedGzip = /^the game cannot start: Data\/pictures\.pack\.gz is not the file of this page's version \(\w{16}\): damaged, or of another version; reload the page$/;
  const cases = [
    { what: "a damaged picture pack", body: Buffer.from("VNDRPAK2\xff\xff\xff\xff", "latin1"), message: damagedGzip },
    { what: "a flipped byte in the gzipped pack", body: flipped, message: damagedGzip },
    { what: "the gzipped pack cut in half", body: packed.subarray(0, packed.length >> 1), message: damagedGzip },
    // Real network failures still read as such.
    { what: "the network failing", abort: true,
      message: /^the game cannot start: Data\/pictures\.pack\.gz cannot be fetched: Failed to fetch$/ },
    { what: "no pack on the server", status: 404,
      message: /^the game cannot start: Data\/pictures\.pack\.gz cannot be fetched: 404 Not Found$/ },
  ];
  for (const c of cases) {
    const { page, problems, close } = await openPage(port, "", undefined, async (p) => {
      await p.route("**/pictures.pack.gz", (route) =>
        c.abort ? route.abort("failed") : route.fulfill({ status: c.status || 200, body: c.body || "" }));
    });
    try {
      const caption = await page.locator("#error h1").innerText();
      const text = await page.locator("#error-text").innerText();
      const state = await page.evaluate(() => document.body.dataset.state);
      expect(failures, c.what + ": the error box is captioned Vendra", caption === "Vendra" ? "" : caption);
      expect(failures, c.what + ": the message names the file and the fault", c.message.test(text) ? "" : text);
      expect(failures, c.what + ": the box is shown", (await page.locator("#error").isVisible()) ? "" : "hidden");
      expect(failures, c.what + ": the game does not start", state === "failed" ? "" : state);
      const logged = problems.filter((p) => p.startsWith("console: Vendra: ")).length;
      expect(failures, c.what + ": the error also goes to the console once", logged === 1 ? "" : problems.join("; "));
    } finally {
      await close();
    }
  }
}

// CPU seconds so far (user + system) of the Chromium processes this test
// started: those whose parents lead back to this program, so that the
// browsers of other tests running beside it are not counted.
function chromiumCpuSeconds() {
  const ticksPerSecond = 100;
  const processes = new Map();  // pid: { parent, exe, cpu }
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      processes.set(Number(pid), { parent: Number(fields[1]), exe: fs.readlinkSync(`/proc/${pid}/exe`),
                                   cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond });
    } catch (e) {
      // the process ended meanwhile, or is not ours to read
    }
  }
  const ours = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 64; p = processes.get(p)?.parent ?? 0, ++hops)
      if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  for (const [pid, p] of processes) if (p.exe.includes("chromium") && ours(pid)) total += p.cpu;
  return total;
}

async function checkClock(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=9");
  try {
    await ticksTo(page, 5);
    // Into play, with a held arrow and shots, so the figure is the playing page's.
    await clickStart(page);
    await page.waitForFunction(() => Module._vendraGameState() === 1, null, { timeout: 30000 });
    await page.keyboard.down("ArrowUp");
    // The count starts after a tick, from the last look before it: the
    // ticks counted then all fall due after that look. A look at any other
    // moment may find a tick due and not yet run (its timer late on a
    // loaded machine), which would count a slot from before the start.
    const start = await page.evaluate(() => new Promise((resolve) => {
      const before = Module._vendraTickCount();
      let looked = performance.now();
      const look = () => {
        const now = performance.now();
        const ticks = Module._vendraTickCount();
        if (ticks !== before) resolve([looked, ticks]);
        else {
          looked = now;
          setTimeout(look, 0);
        }
      };
      setTimeout(look, 0);
    }));
    const cpuStart = chromiumCpuSeconds();
    await page.waitForTimeout(10000);
    const end = await page.evaluate(() => [performance.now(), Module._vendraTickCount()]);
    const cpu = chromiumCpuSeconds() - cpuStart;
    await page.keyboard.up("ArrowUp");
    const seconds = (end[0] - start[0]) / 1000;
    const ticks = end[1] - start[1];
    console.log(`tick rate: ${(ticks / seconds).toFixed(2)} ticks/s over ${seconds.toFixed(2)} s ` +
                `(goal 66.67 within 2%); Chromium CPU while playing: ${(100 * cpu / seconds).toFixed(1)}% of one core`);
    expect(failures, "the clock ticks", ticks > 0 ? "" : "no tick in 10 s");
    expect(failures, "no more ticks than 15 ms slots (no catch-up)",
           ticks <= Math.floor((end[0] - start[0]) / 15) + 1 ? "" : `${ticks} ticks in ${seconds} s`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The stored games handed to the game, and the game started: the page
// loads its kept games while it asks whether a board serves it, so either
// may come first, and a tick before the game has started does nothing.
async function keptAndRunning(page, timeout = 30000) {
  await page.waitForFunction(() => document.body.dataset.kept === "loaded" && document.body.dataset.state === "running",
                             null, { timeout });
}

// A reload, and the page's game under way again with its stored games.
async function reloadKept(page) {
  await page.reload();
  await keptAndRunning(page);
}

// Ticks the game by hand (the page opened with ?clock=manual).
async function tickBy(page, count) {
  await page.evaluate((n) => { for (let i = 0; i < n; ++i) Module._vendraTick(); }, count);
}

// Ticks until the kept list shows at least `count` games, none of them still
// being checked (the checks run a slice between ticks, each slice a few ms
// of the clock, so a loaded machine needs more ticks); at most `most`.
async function tickUntilListed(page, count, most = 3000) {
  await tickBy(page, 20);
  for (let ticks = 20; ticks < most; ticks += 10) {
    const settled = await page.evaluate((n) => document.querySelectorAll("#kept-list tr[data-name]").length >= n &&
                                          !document.querySelector("#kept-list .kept-checking"), count);
    if (settled) return;
    await tickBy(page, 10);
  }
}

async function keptRow(page, name) {
  return page.evaluate((n) => {
    const row = document.querySelector(`#kept-list tr[data-name="${n}"]`);
    return row && Array.from(row.cells, (c) => c.innerText);
  }, name);
}

// Start clicked on the menu, and the intro played.
async function startGame(page) {
  await page.evaluate(([x, y]) => Module._vendraMouseMove(x, y), START.inside);
  await tickBy(page, 3);
  await page.evaluate(() => Module._vendraClick());
  await tickBy(page, 120);
}

// Dives until the plane crashes: the game-over screen.
async function playToGameOver(page) {
  for (let dive = 0; dive < 10 && (await page.evaluate(() => Module._vendraGameState())) !== 2; ++dive) {
    await page.keyboard.down("ArrowDown");
    await tickBy(page, 12);
    await page.keyboard.up("ArrowDown");
    for (let i = 0; i < 40 && (await page.evaluate(() => Module._vendraGameState())) !== 2; ++i) await tickBy(page, 10);
  }
}

// Ticks a kept game runs on past its game over (the keeper's kRunOnTicks,
// some 2 s), so that watching it shows the game-over screen.
const RUN_ON_TICKS = 133;

// Once the stored games are loaded, a game played to its game over and
// kept once it has run on: its score and its name.
async function keptGameOver(page, failures) {
  await keptAndRunning(page);
  await startGame(page);
  await playToGameOver(page);
  const score = await page.evaluate(() => Module._vendraScore());
  expect(failures, "a game over runs on before it is kept",
         (await page.evaluate(() => document.body.dataset.keptLast)) ? "kept at once" : "");
  await tickBy(page, RUN_ON_TICKS);
  await page.waitForFunction(() => document.body.dataset.keptLast, null, { timeout: 15000 });
  return { score, name: await page.evaluate(() => document.body.dataset.keptLast) };
}

async function checkKeep(port, tools, failures) {
  const { page, problems, close } = await openPage(port, "?seed=11&clock=manual");
  const logged = watchConsole(page);
  try {
    const { score, name } = await keptGameOver(page, failures);
    console.log(logged.filter((m) => m.includes("kept ")).join("\n"));
    // A kept file that is no replay, beside it; and a record whose name
    // holds a NUL, which hides no game of the name before it.
    const bad = "20270103-064956-000-page.replay";
    await page.evaluate(([n, nul]) => new Promise((done, fail) => {
      const open = indexedDB.open("vendra", 1);
      open.onsuccess = () => {
        const t = open.result.transaction("kept", "readwrite");
        t.objectStore("kept").put({ name: n, text: "not a replay\n" });
        t.objectStore("kept").put({ name: nul + "\0", text: "not a replay\n" });
        t.oncomplete = () => { open.result.close(); done(); };
        t.onerror = () => fail(t.error);
      };
      open.onerror = () => fail(open.error);
    }), [bad, name]);
    await reloadKept(page);
    await tickUntilListed(page, 2);
    await page.click("#kept-open");
    const row = await keptRow(page, name);
    expect(failures, "the game kept before the reload is listed with its score, dated as the game dates",
           row && row[0] === "1." && /^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(row[1]) && row[2] === String(score)
             ? "" : JSON.stringify(row) + " score " + score);
    const badRow = await keptRow(page, bad);
    expect(failures, "a kept file that does not replay says why, in words",
           badRow && badRow[0] === "" && /^\d{4}-01-0[23] \d\d:\d\d$/.test(badRow[1]) &&
           /^Does not replay: \S.*\S/.test(badRow[2]) ? "" : JSON.stringify(badRow));
    const [download] = await Promise.all([page.waitForEvent("download"),
                                          page.click(`#kept-list tr[data-name="${name}"] .kept-download`)]);
    const file = path.join(os.tmpdir(), name);
    await download.saveAs(file);
    const replayed = JSON.parse(execFileSync(tools.nativeSim, ["--data", path.join(tools.buildWeb, "Data"),
                                                                "--replay", file]).toString());
    fs.rmSync(file);
    expect(failures, "the download replays with vendra-sim to the listed score",
           replayed.replay.outcome === "finished" && replayed.final.Score === score
             ? "" : `${replayed.replay.outcome}, score ${replayed.final.Score}`);
    await page.click(`#kept-list tr[data-name="${name}"] .kept-watch`);
    await replayStarted(page);
    for (let i = 0; i < 200 && (await page.evaluate(() => document.body.dataset.replay)) === "playing"; ++i)
      await tickBy(page, 50);
    const [outcome, line] = await page.evaluate(() => [document.body.dataset.replay,
                                                       document.getElementById("replay-line").innerText]);
    expect(failures, "Watch plays the kept game to its end", outcome === "finished" ? "" : line);
    const endState = await page.evaluate(() => Module._vendraGameState());
    expect(failures, "and its end is the game-over screen", endState === 2 ? "" : `state ${endState}`);
    await page.keyboard.press("Escape");
    await page.click("#kept-open");
    await page.click(`#kept-list tr[data-name="${name}"] .kept-delete`);
    expect(failures, "Delete takes it off the list", (await keptRow(page, name)) ? "still listed" : "");
    await page.waitForFunction((n) => document.body.dataset.keptRemoved === n, name, { timeout: 15000 });
    await reloadKept(page);
    await tickUntilListed(page, 1);
    expect(failures, "and out of the browser's storage", (await keptRow(page, name)) ? "back after a reload" : "");
    failures.push(...problems);
  } finally {
    await close();
  }
}

// Keeping turned on in the middle of a game keeps that game; a game under
// way is kept as it stands when a replay takes its place, and when the page
// is left.
async function checkKeepAnyTime(port, tools, failures) {
  const { page, problems, close } = await openPage(port, "?seed=13&clock=manual");
  const kept = () => page.evaluate(() => document.body.dataset.keptLast);
  const keptAnew = (before) => page.waitForFunction((b) => (document.body.dataset.keptLast || "") !== b,
                                                    before, { timeout: 15000 }).then(() => kept(), () => before);
  try {
    await keptAndRunning(page);
    await page.click("#kept-open");
    await page.uncheck("#kept-on");
    await reloadKept(page);
    await startGame(page);
    await page.click("#kept-open");
    await page.check("#kept-on");
    await page.click("#kept-close");
    await playToGameOver(page);
    await tickBy(page, 60);
    expect(failures, "the game over runs on before it is kept",
           (await kept()) ? "kept at once" : "");
    await page.keyboard.press("Enter");  // back to the menu, sooner than the run-on's end
    await tickBy(page, 5);
    const first = await keptAnew("");
    expect(failures, "keeping turned on during a game keeps it, once the game-over screen is left",
           first ? "" : "nothing kept");

    await startGame(page);
    const underWay = await page.evaluate(() => Module._vendraGameState());  // an intro or play
    await chooseReplay(page, "short.replay", fs.readFileSync(path.join(__dirname, "..", "replays", "menu.replay"), "latin1"));
    await replayStarted(page);
    const second = await keptAnew(first);
    expect(failures, "a game under way is kept when a replay takes its place", second !== first ? "" : "nothing kept");
    await page.keyboard.press("Escape");
    await tickBy(page, 5);

    await startGame(page);
    await reloadKept(page);
    await tickUntilListed(page, 3);
    const names = await page.evaluate(() => Array.from(document.querySelectorAll("#kept-list tr[data-name]"),
                                                       (row) => row.dataset.name));
    expect(failures, "a game under way is kept when the page is left, and listed after the reload",
           names.length === 3 && names.includes(first) && names.includes(second) ? "" : JSON.stringify(names));
    expect(failures, "the game a replay replaced was under way", [1, 3].includes(underWay) ? "" : `state ${underWay}`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

// A day-long kept game: a Start click, and a click on the game-over screen
// a day later, its end line's checksum as the desktop's vendra-sim gives it.
function dayLongGame(tools) {
  const file = path.join(os.tmpdir(), `vendra-day-${process.pid}.replay`);
  const text = (end) => `vendra-replay 1\ngame 1.0.2\nseed 5\n0 move ${START.inside[0]} ${START.inside[1]}\n` +
    `10 click\n5759990 click\n5760000 end ${end}\n`;
  fs.writeFileSync(file, text("0000000000000000"));
  let out = "";
  try {
    execFileSync(tools.nativeSim, ["--data", path.join(tools.buildWeb, "Data"), "--replay", file], { stdio: "pipe" });
  } catch (e) {
    out = e.stdout.toString();  // exit code 4: the end line's checksum differs
  } finally {
    fs.rmSync(file);
  }
  return text(JSON.parse(out).replay.first_mismatch.actual);
}

// A kept game, a day-long one and 2,000 records that are no replays: after
// a reload the game just played is listed within a few ticks, the rest as
// they are checked; after the next reload, all of them at once, since what
// each check found is kept beside it.
async function checkKeepJunk(port, tools, failures) {
  const { page, problems, close } = await openPage(port, "?seed=11&clock=manual");
  try {
    const { score, name } = await keptGameOver(page, failures);
    const dayLong = "20260101-000100-000-1.replay";
    await page.evaluate(([n, t]) => new Promise((done, fail) => {
      const open = indexedDB.open("vendra", 1);
      open.onsuccess = () => {
        const store = open.result.transaction("kept", "readwrite");
        const two = (n) => String(n).padStart(2, "0");
        for (let i = 0; i < 2000; ++i) {
          const time = two(Math.floor(i / 3600)) + two(Math.floor(i / 60) % 60) + two(i % 60);
          store.objectStore("kept").put({ name: `20250101-${time}-000-junk.replay`, text: "junk\n" });
        }
        store.objectStore("kept").put({ name: n, text: t });
        store.oncomplete = () => { open.result.close(); done(); };
        store.onerror = () => fail(store.error);
      };
      open.onerror = () => fail(open.error);
    }), [dayLong, dayLongGame(tools)]);
    // Ticks until every row wanted shows: [name, text of its third cell].
    const listedAfter = async (wanted, most) => {
      await keptAndRunning(page);
      const started = Date.now();
      for (let ticks = 0; ticks <= most; ticks += 1) {
        let all = true;
        for (const [n, third] of wanted) {
          const row = await keptRow(page, n);
          if (!row || row[2] !== third) all = false;
        }
        if (all) return [ticks, Date.now() - started];
        await tickBy(page, 1);
      }
      return [Infinity, Date.now() - started];
    };
    const junkRows = () => page.evaluate(() => document.querySelectorAll("#kept-list tr.kept-bad").length);
    await page.reload();
    const [first, firstMs] = await listedAfter([[name, String(score)]], 3000);
    console.log(`first visit: the game just played listed after ${first} ticks, ${firstMs} ms`);
    expect(failures, "with 2,000 junk records the game just played is listed at once",
           first <= 20 ? "" : `after ${first} ticks`);
    const [day, dayMs] = await listedAfter([[dayLong, "0"]], 6000);
    console.log(`the day-long game listed ${day} ticks, ${dayMs} ms later`);
    expect(failures, "the day-long game is listed once checked", day < Infinity ? "" : "never");
    const [rest] = await listedAfter([], 0);
    for (let i = 0; i < 100 && (await junkRows()) < 2000; ++i) await tickBy(page, 1);
    expect(failures, "and the junk is listed as such", (await junkRows()) === 2000 ? "" : `${await junkRows()} rows`);
    // What each check found is stored beside its game (the junk and the
    // day-long one; the game just played was, before the reload).
    await page.waitForFunction(() => Number(document.body.dataset.keptRemembered) >= 2001, null, { timeout: 30000 });
    await page.reload();
    const [again, againMs] = await listedAfter([[name, String(score)], [dayLong, "0"]], 3000);
    let allJunk = 0;
    for (; allJunk < 50 && (await junkRows()) < 2000; ++allJunk) await tickBy(page, 1);
    console.log(`next visit: both listed after ${again} ticks, ${againMs} ms; the junk after ${again + allJunk} ticks`);
    expect(failures, "the next visit lists every game at once, none replayed",
           again <= 2 && again + allJunk <= 20 ? "" : `after ${again} ticks, the junk after ${again + allJunk}`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The browser refuses the site its storage (cookies blocked for it, the
// browser's own setting), or has no IndexedDB: the page starts and plays a
// game to its end, and says once that games are not kept.
async function checkKeepRefused(port, failures) {
  const cases = [
    { what: "site storage refused", preferences: { profile: { default_content_setting_values: { cookies: 2 } } } },
    { what: "no IndexedDB", prepare: (page) => page.addInitScript(() => { delete window.indexedDB; }) },
  ];
  for (const c of cases) {
    const logged = [];
    const { page, problems, close } = await openPage(port, "?seed=11&clock=manual", undefined, async (p) => {
      p.on("console", (m) => logged.push(m.type() + ": " + m.text()));
      if (c.prepare) await c.prepare(p);
    }, {}, c.preferences);
    try {
      const state = await page.evaluate(() => document.body.dataset.state);
      expect(failures, c.what + ": the game starts", state === "running" ? "" : state + "; " + problems.join("; "));
      if (state !== "running") continue;
      await page.waitForFunction(() => document.body.dataset.kept === "failed", null, { timeout: 10000 });
      if (c.preferences)
        expect(failures, c.what + ": the browser does refuse it", await page.evaluate(() => {
          try {
            return "localStorage read: " + localStorage.length;
          } catch (e) {
            return "";
          }
        }));
      await startGame(page);
      await playToGameOver(page);
      const over = await page.evaluate(() => Module._vendraGameState());
      expect(failures, c.what + ": a game is played to its end", over === 2 ? "" : `state ${over}`);
      await page.click("#kept-open");
      const said = logged.filter((m) => m.includes("games are not kept"));
      const panel = await page.evaluate(() => document.getElementById("kept-list").innerText);
      expect(failures, c.what + ": said once, on the console and in the panel",
             said.length === 1 && said[0].startsWith("warning: ") && panel.startsWith("Games are not kept")
               ? "" : JSON.stringify(said) + " " + panel);
      failures.push(...problems.map((p) => c.what + ": " + p));
    } finally {
      await close();
    }
  }
}

// Serves BUILD_WEB, runs `check(root, port, failures)` and ends the
// program: exit code 1 with the failures, or with what was thrown.
function runCheck(buildWeb, check) {
  const run = async () => {
    const root = path.resolve(buildWeb);
    const { server, port } = await serve(root);
    const failures = [];
    try {
      await check(root, port, failures);
    } finally {
      server.close();
    }
    if (failures.length) {
      console.log(failures.join("\n"));
      process.exit(1);
    }
  };
  run().catch((e) => {
    console.log(e.stack || String(e));
    process.exit(1);
  });
}

// Runs `run` (which gives the failures) and ends the program as runCheck does.
function report(run) {
  run().then(
    (failures) => {
      if (failures.length) console.log(failures.join("\n"));
      process.exitCode = failures.length ? 1 : 0;
    },
    (e) => {
      console.log(e.stack || String(e));
      process.exitCode = 1;
    });
}

async function main(root, port, failures) {
  const [, check, nativeSim, packTool, autoplay, fixtures] = process.argv.slice(2);
  const tools = { buildWeb: root, nativeSim: nativeSim && path.resolve(nativeSim),
                  packTool: packTool && path.resolve(packTool), autoplay: autoplay && path.resolve(autoplay) };
  const pictures = readPack(path.join(root, "Data", "pictures.pack"));
  if (check === "menu") await checkMenu(port, pictures, failures);
  else if (check === "play") await checkPlay(port, pictures, failures);
  else if (check === "same-as-sim") await checkSameAsSim(port, tools, failures);
  else if (check === "replay") await checkReplay(port, tools, failures);
  else if (check === "replay-stop") await checkReplayStop(port, tools, failures);
  else if (check === "replay-bad") await checkReplayBad(port, failures);
  else if (check === "keep") await checkKeep(port, tools, failures);
  else if (check === "keep-any-time") await checkKeepAnyTime(port, tools, failures);
  else if (check === "keep-refused") await checkKeepRefused(port, failures);
  else if (check === "keep-junk") await checkKeepJunk(port, tools, failures);
  else if (check === "replay-fixtures") await checkFixtures(port, tools, path.resolve(fixtures), failures);
  else if (check === "clock") await checkClock(port, failures);
  else if (check === "exit") await checkExit(port, failures);
  else if (check === "errors") await checkErrors(port, root, failures);
  else failures.push("unknown check " + check);
}

// The helpers, for the other page tests (page_controls_test.js, sound_test.js).
module.exports = { WIDTH, HEIGHT, START, EXIT, runCheck, serve, openPage, canvasPixels, pagePoint, expect,
                   ticksTo, clickStart, readPack, spriteFaults, report, startGame, playToGameOver };

if (require.main === module) runCheck(process.argv[2], main);
