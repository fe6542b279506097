// Browser tests of the page's sound, in headless Chromium as page_test.js
// drives it:
//
//   node sound_test.js BUILD_WEB CHECK CUES_TOOL FIXTURES
//
// CHECK is one of:
//   replay     after the first click the page's audio runs; a recorded game
//              (FIXTURES/damage-and-crash.replay) replayed in the page starts
//              the very sounds the game's table gives for it (CUES_TOOL, the
//              desktop build's vendra-sound-timing --cues), in that order
//   mute       M turns sound off with the game's notice at the top of its
//              picture (the page draws none), and on again; the
//              choice survives a reload; no sound starts while off; M is
//              the page's and never reaches the game
//   blocked    no click, key or touch: sound stays blocked and nothing is
//              thrown while a game plays; a sound file that fails to load
//              leaves that sound silent and the others playing
// Every check also fails when anything reached the console as an error.
"use strict";

const path = require("path");
const { execFileSync } = require("child_process");
const { WIDTH, HEIGHT, serve, openPage, expect, ticksTo, pagePoint, clickStart, canvasPixels, report } =
  require("./page_test.js");

const FIXTURE = "damage-and-crash.replay";

async function soundState(page) {
  return page.evaluate(() => ({ state: VendraSound.state, muted: VendraSound.muted,
                                loaded: VendraSound.loaded, started: VendraSound.started.map((s) => s.name) }));
}

// Every sound file fetched and decoded (`count` of them).
async function allLoaded(page, count = 13) {
  const scripts = await page.evaluate(() => [location.href, ...[...document.scripts].map((s) => s.src)]);
  if (!(await page.evaluate(() => typeof VendraSound === "object")))
    throw new Error("the page has no sound script: " + scripts.join(" "));
  await page.waitForFunction((n) => VendraSound.loaded === n, count, { timeout: 10000 });
}

async function checkSound(port, tools, failures) {
  const { page, problems, close } = await openPage(port, "?seed=5");
  try {
    await allLoaded(page);
    expect(failures, "no sound before the first gesture", (await soundState(page)).state === "none" ? "" : "a context already");
    // A click on the menu between its buttons: the first gesture.
    await page.mouse.click(...(await pagePoint(page, 400, 300)));
    await page.waitForFunction(() => VendraSound.state === "running", null, { timeout: 5000 })
      .catch(() => {});
    const unlocked = await soundState(page);
    expect(failures, "the page's audio runs after the first click", unlocked.state === "running" ? "" : unlocked.state);
    await page.setInputFiles("#replay-file", path.join(tools.fixtures, FIXTURE));
    await page.waitForFunction(() => ["finished", "cut_short", "mismatch", "closed", "failed"]
      .includes(document.body.dataset.replay), null, { timeout: 60000 });
    const outcome = await page.evaluate(() => document.body.dataset.replay);
    expect(failures, "the fixture replays to its end", outcome === "finished" ? "" : outcome);
    const expected = execFileSync(tools.cues, ["--cues", path.join(tools.fixtures, FIXTURE),
                                               path.join(tools.buildWeb, "Data")], { encoding: "utf8" })
      .trim().split("\n");
    const { started } = await soundState(page);
    const same = started.length === expected.length && started.every((name, i) => name === expected[i]);
    expect(failures, `the replay started its ${expected.length} sounds in the table's order`,
           same ? "" : `started ${started.length}: ${started.join(" ")}\nexpected: ${expected.join(" ")}`);
    const kinds = new Set(started);
    expect(failures, "every effect among them", kinds.size === 12 ? "" : [...kinds].join(" "));
    failures.push(...problems);
  } finally {
    await close();
  }
}

// How many of the picture's pixels differ between two looks at the canvas,
// in the band at the top where the game writes M's notice (clear of the
// menu's shaking credit line) and below it.
function noticeChange(before, after) {
  let top = 0;
  let below = 0;
  for (let y = 0; y < HEIGHT; ++y)
    for (let x = 0; x < WIDTH; ++x) {
      if (before[y * WIDTH + x] === after[y * WIDTH + x]) continue;
      if (y < 45 && x >= 350 && x < 450) ++top;
      else if (y >= 60) ++below;
    }
  return { top, below };
}

async function checkMute(port, tools, failures) {
  const { page, problems, close } = await openPage(port, "?seed=6");
  try {
    await allLoaded(page);
    await ticksTo(page, 3);
    const before = await canvasPixels(page);
    await page.keyboard.press("KeyM");  // also the first gesture
    await page.waitForTimeout(100);
    let shown = noticeChange(before, await canvasPixels(page));
    expect(failures, "M: sound off", (await soundState(page)).muted ? "" : "still on");
    expect(failures, "M: the game writes a small notice at the top of its picture",
           shown.top > 1000 && shown.below === 0 ? "" : JSON.stringify(shown));
    expect(failures, "the page draws no notice of its own", await page.evaluate(() =>
      document.getElementById("sound-notice") ? "it does" : ""));
    if (tools.shots) await page.screenshot({ path: path.join(tools.shots, "sound-off.png") });
    await page.waitForTimeout(1800);
    expect(failures, "the notice goes after about 1.5 s",
           noticeChange(before, await canvasPixels(page)).top < 20 ? "" : "still shown");
    // Off: Start's press makes no sound; M never reached the game (the menu).
    await clickStart(page);
    await ticksTo(page, (await page.evaluate(() => Module._vendraTickCount())) + 3);
    expect(failures, "no sound starts while off", (await soundState(page)).started.length ? "one did" : "");
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    await allLoaded(page);
    expect(failures, "the choice survives a reload", (await soundState(page)).muted ? "" : "on again");
    const reloaded = await canvasPixels(page);
    await page.keyboard.press("KeyM");
    await page.waitForTimeout(100);
    shown = noticeChange(reloaded, await canvasPixels(page));
    expect(failures, "M again: sound on, and said", !(await soundState(page)).muted && shown.top > 1000 ? "" : JSON.stringify(shown));
    if (tools.shots) await page.screenshot({ path: path.join(tools.shots, "sound-on.png") });
    await clickStart(page);
    await ticksTo(page, (await page.evaluate(() => Module._vendraTickCount())) + 3);
    const { started } = await soundState(page);
    expect(failures, "on again: Start's press and the level's fanfare are heard",
           started.join(" ") === "menu_press level_intro" ? "" : started.join(" "));
    const state = await page.evaluate(() => Module._vendraGameState());
    expect(failures, "M never reached the game (the intro goes on)", state === 3 ? "" : `state ${state}`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkBlocked(port, tools, failures) {
  // The page's own clock ticks (no gesture ever); one file is not there.
  const warnings = [];
  const { page, problems, close } = await openPage(port, "?seed=7&clock=manual", undefined, async (p) => {
    p.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
    await p.route("**/Data/shot.wav", (route) => route.fulfill({ status: 404, body: "" }));
  });
  try {
    await allLoaded(page, 12);
    await page.setInputFiles("#replay-file", path.join(tools.fixtures, FIXTURE));
    await page.waitForFunction(() => document.body.dataset.replay === "playing", null, { timeout: 10000 });
    await page.evaluate(() => { for (let i = 0; i < 800; ++i) Module._vendraTick(); });
    const blocked = await soundState(page);
    expect(failures, "no gesture: sound stays blocked, nothing started",
           blocked.state === "none" && blocked.started.length === 0 ? "" : JSON.stringify(blocked));
    const outcome = await page.evaluate(() => document.body.dataset.replay);
    expect(failures, "the game played on to the replay's end", outcome === "finished" ? "" : outcome);
    // The browser itself reports the failed request; nothing else may be an error.
    const others = problems.filter((p) => !p.includes("/Data/shot.wav") && !p.includes("status of 404"));
    expect(failures, "the missing file is told as a warning, nothing as an error",
           warnings.some((w) => /the sound shot stays silent: 404/.test(w)) && !others.length
             ? "" : `warnings: ${warnings.join("; ")}; errors: ${others.join("; ")}`);
    // Unblocked by a key: the shots stay silent, the rest is heard.
    await page.keyboard.press("Escape");  // leaves the replay for a fresh game
    await page.mouse.click(...(await pagePoint(page, 400, 300)));
    await page.waitForFunction(() => VendraSound.state === "running", null, { timeout: 5000 });
    await page.evaluate(() => VendraSound.cue("shot", 1, 0, 1, 0));
    await page.evaluate(() => VendraSound.cue("bomb_blast", 1, 0, 1, 0));
    const after = await soundState(page);
    expect(failures, "a missing sound is silent, the others heard", after.started.join(" ") === "bomb_blast" ? "" : after.started.join(" "));
    failures.push(...problems.filter((p) => !p.includes("/Data/shot.wav") && !p.includes("status of 404")));
  } finally {
    await close();
  }
}

const CHECKS = { replay: checkSound, mute: checkMute, blocked: checkBlocked };

// The failures of the check named on the command line.
async function run() {
  const [buildWeb, check, cues, fixtures] = process.argv.slice(2);
  if (!CHECKS[check]) return ["unknown check " + check];
  const tools = { buildWeb: path.resolve(buildWeb), cues: cues && path.resolve(cues),
                  fixtures: fixtures && path.resolve(fixtures), shots: process.env.KEEP_SHOTS };
  const { server, port } = await serve(tools.buildWeb);
  const failures = [];
  try {
    await CHECKS[check](port, tools, failures);
  } finally {
    server.close();
  }
  return failures;
}

report(run);
