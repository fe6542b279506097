// Browser tests of the Vendra page: serves build-web/ on 127.0.0.1, opens it
// in headless Chromium (Debian's) through playwright-core and plays it.
//
//   node page_test.js BUILD_WEB CHECK [NATIVE_SIM PACK_TOOL]
//
// CHECK is one of:
//   menu       the menu's pictures show at their places, pixel for pixel as
//              the desktop's loader decoded them (read from the picture pack)
//   play       on a page twice the picture's size: hover and click Start, the
//              level panel, Space changes the score; the arrows and Space do
//              nothing of the page's own; held keys are let go on blur
//   exit       Exit on the menu ends the game with a message; Play again
//   errors     a damaged picture pack: a box captioned "Vendra" says so
//   same-as-sim  the page's picture equals vendra-sim's BackBuffer for the same
//              seed and inputs (NATIVE_SIM: the desktop build's runner; its
//              BMP file is read back by the desktop's loader through PACK_TOOL)
//   clock      ticks over 10 s: the rate and the page's CPU, printed; never
//              more ticks than 15 ms slots (no catch-up)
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
const PORTS = [8710, 8711, 8712, 8713, 8714, 8715, 8716, 8717, 8718, 8719];
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// ---- a static file server for the build folder ------------------------------

function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)));
    const target = file.endsWith(path.sep) ? path.join(file, "index.html") : file;
    if (!target.startsWith(root) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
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
  return new Promise((resolve, reject) => {
    const tryPort = (i) => {
      if (i >= PORTS.length) return reject(new Error("no free port in 8710..8719"));
      server.once("error", () => tryPort(i + 1));
      server.listen(PORTS[i], "127.0.0.1", () => resolve({ server, port: PORTS[i] }));
    };
    tryPort(0);
  });
}

// ---- the picture pack (docs/picture-pack.md) ----------------------------------

// Every picture of a pack by its file name: { width, height, pixels } with
// pixels as 0x00RRGGBB words, rows from the top.
function readPack(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString("latin1", 0, 8) !== "VNDRPAK1") throw new Error(file + ": not a picture pack");
  let at = 8;
  const count = bytes.readUInt32LE(at);
  at += 4;
  const pictures = {};
  for (let i = 0; i < count; ++i) {
    const length = bytes[at++];
    const name = bytes.toString("latin1", at, at + length);
    at += length;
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

async function openPage(port, query, viewport = { width: 1000, height: 700 }, prepare = null) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport,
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

// The canvas's pixels as 0x00RRGGBB words.
async function canvasPixels(page) {
  const rgba = Buffer.from(await page.evaluate(() => {
    const c = document.getElementById("screen");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  }), "base64");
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

// ---- the checks ---------------------------------------------------------------

async function checkMenu(port, pictures, failures) {
  const { page, problems, close } = await openPage(port, "?seed=3");
  try {
    await ticksTo(page, 3);
    const screen = await canvasPixels(page);
    expect(failures, "background tile at (0, 88)", spriteFaults(screen, pictures["bg.bmp"], 0, 88, false));
    expect(failures, "background tile at (540, 528)", spriteFaults(screen, pictures["bg.bmp"], 540, 528, false));
    expect(failures, "Start button at (30, 550)", spriteFaults(screen, pictures["bg_start.bmp"], 30, 550, false));
    expect(failures, "Exit button at (720, 550)", spriteFaults(screen, pictures["bg_exit.bmp"], 720, 550, false));
    expect(failures, "help panel at (600, 20)", spriteFaults(screen, pictures["bg_help.bmp"], 600, 20, false));
    const title = await page.title();
    expect(failures, "page title", title === "Vendra" ? "" : `"${title}"`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkPlay(port, pictures, failures) {
  // 1700 x 1300: the picture is shown twice its size, the pointer mapped back.
  const { page, problems, close } = await openPage(port, "?seed=11", { width: 1700, height: 1300 });
  try {
    const shown = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().width);
    expect(failures, "the canvas at the largest whole scale", shown === 1600 ? "" : `${shown} pixels wide`);
    await page.evaluate(() => {
      window.keptKeys = [];
      window.addEventListener("keydown", (e) => window.keptKeys.push(e.code + ":" + e.defaultPrevented));
    });
    await ticksTo(page, 2);
    await page.mouse.move(...(await pagePoint(page, 60, 560)));
    let done = await page.evaluate(() => Module._vendraTickCount());
    await ticksTo(page, done + 2);
    let screen = await canvasPixels(page);
    expect(failures, "lit Start button under the pointer",
           spriteFaults(screen, pictures["bg_start2.bmp"], 30, 550, false));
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

async function checkSameAsSim(port, nativeSim, packTool, buildWeb, failures) {
  const seed = 5;
  const { page, problems, close } = await openPage(port, `?seed=${seed}&clock=manual`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-same-"));
  try {
    // The same inputs on both sides: three menu ticks, the pointer onto Start, two more.
    for (let i = 0; i < 3; ++i) await page.evaluate(() => Module._vendraTick());
    await page.mouse.move(...(await pagePoint(page, 60, 560)));
    for (let i = 0; i < 2; ++i) await page.evaluate(() => Module._vendraTick());
    const screen = await canvasPixels(page);
    const scenario = { seed, steps: [{ do: "tick", count: 3 }, { do: "mouse_move", x: 60, y: 560 },
                                     { do: "tick", count: 2 },
                                     { do: "save_bitmap", name: "BackBuffer", file: "back.bmp" }] };
    fs.writeFileSync(path.join(work, "same.json"), JSON.stringify(scenario));
    execFileSync(nativeSim, ["--data", path.join(buildWeb, "Data"), "same.json"], { cwd: work });
    // The saved file is read back by the desktop's own loader, into a pack.
    execFileSync(packTool, ["--picture", path.join(work, "back.bmp"), path.join(work, "back.pack")]);
    const saved = readPack(path.join(work, "back.pack"))["back.bmp"].pixels;
    let wrong = 0;
    for (let i = 0; i < WIDTH * HEIGHT; ++i) wrong += screen[i] !== saved[i];
    expect(failures, "the page's picture equals vendra-sim's BackBuffer, credit line included",
           wrong ? `${wrong} pixels differ` : "");
    failures.push(...problems);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
    await close();
  }
}

async function checkExit(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=2");
  try {
    await page.mouse.move(...(await pagePoint(page, 740, 560)));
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

async function checkErrors(port, failures) {
  const damaged = Buffer.from("VNDRPAK1\xff\xff\xff\xff", "latin1");
  const { page, problems, close } = await openPage(port, "", undefined, async (p) => {
    await p.route("**/pictures.pack.gz", (route) => route.fulfill({ status: 200, body: damaged }));
  });
  try {
    const caption = await page.locator("#error h1").innerText();
    const text = await page.locator("#error-text").innerText();
    expect(failures, "the error box is captioned Vendra", caption === "Vendra" ? "" : caption);
    expect(failures, "the message names the pack and the fault",
           /Data\/pictures\.pack: too many entries/.test(text) ? "" : text);
    expect(failures, "the box is shown", (await page.locator("#error").isVisible()) ? "" : "hidden");
    const logged = problems.filter((p) => p.includes("Data/pictures.pack")).length;
    expect(failures, "the error also goes to the console", logged === 1 ? "" : problems.join("; "));
  } finally {
    await close();
  }
}

// CPU seconds of every Chromium process so far (user + system).
function chromiumCpuSeconds() {
  const ticksPerSecond = 100;
  let total = 0;
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const exe = fs.readlinkSync(`/proc/${pid}/exe`);
      if (!exe.includes("chromium")) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      total += (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
    } catch (e) {
      // the process ended meanwhile
    }
  }
  return total;
}

async function checkClock(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=9");
  try {
    await ticksTo(page, 5);
    // Into play, with a held arrow and shots, so the figure is the playing page's.
    await page.mouse.move(...(await pagePoint(page, 60, 560)));
    await ticksTo(page, (await page.evaluate(() => Module._vendraTickCount())) + 2);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => Module._vendraGameState() === 1, null, { timeout: 10000 });
    await page.keyboard.down("ArrowUp");
    const start = await page.evaluate(() => [performance.now(), Module._vendraTickCount()]);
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

async function main() {
  const [buildWeb, check, nativeSim, packTool] = process.argv.slice(2);
  const root = path.resolve(buildWeb);
  const { server, port } = await serve(root);
  const failures = [];
  try {
    const pictures = readPack(path.join(root, "Data", "pictures.pack"));
    if (check === "menu") await checkMenu(port, pictures, failures);
    else if (check === "play") await checkPlay(port, pictures, failures);
    else if (check === "same-as-sim") await checkSameAsSim(port, path.resolve(nativeSim), path.resolve(packTool), root, failures);
    else if (check === "clock") await checkClock(port, failures);
    else if (check === "exit") await checkExit(port, failures);
    else if (check === "errors") await checkErrors(port, failures);
    else failures.push("unknown check " + check);
  } finally {
    server.close();
  }
  if (failures.length) {
    console.log(failures.join("\n"));
    process.exit(1);
  }
}

main().catch((e) => {
  console.log(e.stack || String(e));
  process.exit(1);
});
