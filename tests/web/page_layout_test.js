// Browser tests of the page's layout, in headless Chromium as page_test.js
// drives it:
//
//   node page_layout_test.js BUILD_WEB CHECK
//
// CHECK is one of:
//   screens  each screen a player brings (desktop windows, a phone held
//            sideways and upright, a tablet; touch where they have it): no
//            control of the page (its buttons, the touch controls, the notes,
//            the hint to turn the phone) covers the picture's Start or Exit
//            button, score panel or help panel, nor lies on the picture at
//            all, nor on another control, nor past the screen's edge; the
//            picture keeps most of the size the screen allows; held upright,
//            the hint stands between the picture and the touch controls; the
//            kept games' panel and the error box lie inside the screen.
//            KEEP_SHOTS=DIR keeps a screenshot of each.
//   sweep    the same rules on a grid of window sizes between them, with
//            and without touch
//   sound    the note that sound waits for the first click or tap, gone
//            after it; the sound button turns sound off and on
// Every check also fails when anything reached the console as an error.
"use strict";

const fs = require("fs");
const path = require("path");
const { runCheck, openPage, expect, ticksTo } = require("./page_test.js");

const ROOT = path.join(__dirname, "..", "..");

// The picture's parts no control may cover, [left, top, right, bottom) in
// picture pixels: the menu's buttons where they take clicks
// (tools/art/catalogue.json, from src/game/menu_buttons.h) and the panels
// at their places, as large as their pictures in the build's Data/.
function keepClear(buildWeb) {
  const size = (file) => {
    const bytes = fs.readFileSync(path.join(buildWeb, "Data", file));
    return [bytes.readInt32LE(18), Math.abs(bytes.readInt32LE(22))];
  };
  const rects = {};
  for (const b of JSON.parse(fs.readFileSync(path.join(ROOT, "tools", "art", "catalogue.json"), "utf8")).menu_buttons)
    rects[b.name] = [b.left, b.top, b.right + 1, b.bottom + 1];
  const [sw, sh] = size("bg_score.bmp");
  rects["score panel"] = [10, 10, 10 + sw, 10 + sh];
  const [hw, hh] = size("bg_help.bmp");
  rects["help panel"] = [600, 20, 600 + hw, 20 + hh];
  return rects;
}

const TOUCH = { hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const SCREENS = [
  ["800 x 600", 800, 600, false], ["1000 x 700", 1000, 700, false], ["1280 x 800", 1280, 800, false],
  ["1920 x 1080", 1920, 1080, false], ["phone sideways", 844, 390, true], ["phone upright", 390, 844, true],
  ["tablet", 1024, 768, true], ["tablet upright", 768, 1024, true],
];

// Every control shown, the picture, the screen and the layout's name.
function measure(page) {
  return page.evaluate(() => {
    const shown = (el) => el && !el.hidden && el.getClientRects().length > 0 &&
                          getComputedStyle(el).visibility !== "hidden";
    const rect = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const notes = rect(document.getElementById("notes"));
    const controls = [];
    for (const el of document.querySelectorAll("#tools .tool, #dpad, #fire, #bomb, #pause-control, #turn-hint, " +
                                               "#notes > *")) {
      if (!shown(el)) continue;
      let r = rect(el);
      // A note shows only inside the notes' room.
      if (el.parentElement.id === "notes")
        r = { left: Math.max(r.left, notes.left), top: Math.max(r.top, notes.top),
              right: Math.min(r.right, notes.right), bottom: Math.min(r.bottom, notes.bottom) };
      if (r.right > r.left && r.bottom > r.top) controls.push({ name: el.id || el.textContent.trim(), ...r });
    }
    return { controls, picture: rect(document.getElementById("screen")), layout: document.body.dataset.layout,
             screen: { width: innerWidth, height: innerHeight } };
  });
}

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
                          b.top < a.bottom - 0.5;
const show = (r) => `${r.name || ""}(${Math.round(r.left)},${Math.round(r.top)})-(${Math.round(r.right)},${Math.round(r.bottom)})`;

// What is wrong with the layout measured, as one line ("" when nothing).
function faults(m, clear) {
  const found = [];
  const p = m.picture;
  const k = (p.right - p.left) / 800;
  for (const [name, [l, t, r, b]] of Object.entries(clear)) {
    const area = { left: p.left + l * k, top: p.top + t * k, right: p.left + r * k, bottom: p.top + b * k };
    for (const c of m.controls) if (overlap(c, area)) found.push(`${show(c)} covers the ${name}`);
  }
  for (const c of m.controls) {
    if (overlap(c, p)) found.push(`${show(c)} lies on the picture ${show(p)}`);
    if (c.left < -0.5 || c.top < -0.5 || c.right > m.screen.width + 0.5 || c.bottom > m.screen.height + 0.5)
      found.push(`${show(c)} reaches past the screen's edge`);
  }
  for (let i = 0; i < m.controls.length; ++i)
    for (let j = i + 1; j < m.controls.length; ++j)
      if (overlap(m.controls[i], m.controls[j])) found.push(`${show(m.controls[i])} on ${show(m.controls[j])}`);
  // The controls take their room, the picture keeps most of the rest.
  const largest = 800 * Math.min(m.screen.width / 800, m.screen.height / 600);
  if (p.right - p.left < 0.6 * largest) found.push(`the picture is only ${Math.round(p.right - p.left)} wide`);
  if (p.left < -0.5 || p.top < -0.5 || p.right > m.screen.width + 0.5 || p.bottom > m.screen.height + 0.5)
    found.push(`the picture ${show(p)} reaches past the screen's edge`);
  return found.join("; ");
}

// The screen at its new size, laid out again.
async function resized(page, width, height) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [width, height], { timeout: 5000 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The notes a replay shows: the sound has started (the file was chosen
// with a click), and the replay's line, as long as it comes.
async function replayNotes(page) {
  await page.evaluate(() => {
    document.getElementById("sound-hint").hidden = true;
    document.getElementById("replay-text").textContent =
      "Replay of 2027-01-03-064956.replay: finished at tick 4180, every checksum matched";
    document.getElementById("replay-stop").textContent = "New game";
    document.getElementById("replay-line").hidden = false;
  });
}

// A panel's box inside the screen.
async function panelInside(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    const inside = r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    return inside && r.width > 0 ? "" : `(${r.left},${r.top})-(${r.right},${r.bottom}) on ${innerWidth} x ${innerHeight}`;
  }, selector);
}

async function checkScreens(root, port, failures) {
  const clear = keepClear(root);
  for (const [name, width, height, touch] of SCREENS) {
    const { page, problems, close } = await openPage(port, "?seed=3", { width, height }, null, touch ? TOUCH : {});
    try {
      await ticksTo(page, 3);
      const want = ["kept-open", "replay-choose", "scale-mode", "fullscreen", "sound"]
        .concat(touch ? ["dpad", "fire", "bomb", "pause-control"] : []);
      // As the page opens (sound waits for the first gesture), and while a
      // replay plays.
      // As the page opens (sound waits for the first gesture), when a new
      // version is ready meanwhile (the first note), and while a replay plays.
      for (const [when, note] of [["at first", "sound-hint"], ["a new version ready", "update-reload"],
                                  ["in a replay", "replay-line"]]) {
        if (note === "update-reload") await page.evaluate(() => { document.getElementById("update-reload").hidden = false; });
        if (note === "replay-line") {
          await page.evaluate(() => { document.getElementById("update-reload").hidden = true; });
          await replayNotes(page);
        }
        await resized(page, width, height);
        const m = await measure(page);
        expect(failures, `${name}, ${when}: no control on the picture, its buttons or panels (${m.layout})`,
               faults(m, clear));
        const names = m.controls.map((c) => c.name);
        expect(failures, `${name}, ${when}: every control shown`,
               want.concat([note]).filter((n) => !names.includes(n)).join(", "));
      }
      const m = await measure(page);
      if (touch && height > width) {
        const hint = m.controls.find((c) => c.name === "turn-hint");
        const pad = m.controls.find((c) => c.name === "dpad");
        expect(failures, `${name}: the hint to turn the phone stands between the picture and the controls`,
               hint && hint.top >= m.picture.bottom && hint.bottom <= pad.top ? "" : JSON.stringify(hint));
      }
      if (process.env.KEEP_SHOTS)
        await page.screenshot({ path: path.join(process.env.KEEP_SHOTS, `layout-${name.replace(/ /g, "")}.png`) });
      // The panels: the kept games' (with more rows than fit, once there
      // are kept games, it scrolls) and an error with a long message.
      await page.evaluate(() => vendraKeep.show(Array.from({ length: 14 }, (_, i) => (i === 3
        ? { name: "20270102-101010-000-1.replay", time: Date.UTC(2027, 0, 2, 10, 10),
            problem: "20270102-101010-000-1.replay: tick 812: the checksum differs (the file was changed)" }
        : { name: `2027010${i % 3 + 1}-0${i % 10}4956-000-1.replay`, time: Date.UTC(2027, 0, i % 3 + 1, i % 10, 49),
            rank: i < 10 ? i + 1 : 0, score: 4000 - 250 * i, level: 1 + (i % 4), length: `${i}:2${i % 10}` }))));
      await page.click("#kept-open");
      expect(failures, `${name}: the kept games' panel inside the screen`, await panelInside(page, "#kept"));
      if (process.env.KEEP_SHOTS)
        await page.screenshot({ path: path.join(process.env.KEEP_SHOTS, `kept-${name.replace(/ /g, "")}.png`) });
      await page.click("#kept-close");
      await page.evaluate(() => {
        for (let i = 0; i < 30; ++i) Module.page.showError("a long message of the kind a damaged file gives, line " + i);
        console.error = () => {};  // those are the test's
      });
      expect(failures, `${name}: the error box inside the screen`, await panelInside(page, "#error"));
      failures.push(...problems.filter((p) => !p.includes("a long message")));
    } finally {
      await close();
    }
  }
}

// The sound's note and button, on a desktop (a click) and a phone (a tap).
async function checkSound(port, failures) {
  for (const [name, viewport, device, gesture] of [
    ["a desktop", { width: 1280, height: 800 }, {}, (page) => page.mouse.click(2, 2)],
    ["a phone", { width: 844, height: 390 }, TOUCH, (page) => page.touchscreen.tap(2, 200)]]) {
    const { page, problems, close } = await openPage(port, "?seed=2", viewport, null, device);
    try {
      const hint = () => page.evaluate(() => !document.getElementById("sound-hint").hidden &&
                                              document.getElementById("sound-hint").textContent);
      const before = await hint();
      await gesture(page);
      await page.waitForFunction(() => VendraSound.state === "running", null, { timeout: 5000 }).catch(() => {});
      const after = await hint();
      expect(failures, `${name}: a note that sound starts with the first gesture, gone after it`,
             /^Sound starts with your first (tap|click or key)$/.test(before) && after === false
               ? "" : JSON.stringify([before, after]));
      const word = () => page.evaluate(() => [document.getElementById("sound").textContent, VendraSound.muted]);
      await page.click("#sound");
      const off = await word();
      await page.click("#sound");
      const on = await word();
      expect(failures, `${name}: the sound button turns sound off and on, and says so`,
             off[0] === "Sound: off" && off[1] && on[0] === "Sound: on" && !on[1] ? "" : JSON.stringify([off, on]));
      failures.push(...problems);
    } finally {
      await close();
    }
  }
}

async function checkSweep(root, port, failures) {
  const clear = keepClear(root);
  // Windows and screens held sideways, then phones and tablets upright.
  const sizes = [];
  for (const width of [568, 640, 720, 800, 900, 1000, 1024, 1100, 1280, 1366, 1600, 1920, 2560])
    for (const height of [320, 390, 480, 600, 700, 768, 800, 900, 1080, 1440]) sizes.push([width, height]);
  for (const width of [320, 360, 390, 412, 430, 600, 768, 820])
    for (const height of [568, 640, 740, 844, 915, 1024, 1180]) if (height > width) sizes.push([width, height]);
  for (const touch of [false, true]) {
    const { page, problems, close } = await openPage(port, "?seed=4", { width: 1000, height: 700 }, null,
                                                     touch ? TOUCH : {});
    try {
      await ticksTo(page, 3);
      await replayNotes(page);
      const want = ["kept-open", "replay-choose", "scale-mode", "fullscreen", "sound", "replay-line"]
        .concat(touch ? ["dpad", "fire", "bomb", "pause-control"] : []);
      const bad = [];
      for (const [width, height] of sizes) {
        await resized(page, width, height);
        const m = await measure(page);
        const names = m.controls.map((c) => c.name);
        const missing = want.filter((n) => !names.includes(n)).join(", ");
        const fault = faults(m, clear) + (missing ? `; not shown: ${missing}` : "");
        if (fault || m.layout === "over") bad.push(`${width} x ${height}: ${m.layout} ${fault}`);
      }
      expect(failures, `${sizes.length} window sizes ${touch ? "with" : "without"} touch`, bad.join("\n"));
      failures.push(...problems);
    } finally {
      await close();
    }
  }
}

runCheck(process.argv[2], async (root, port, failures) => {
  const check = process.argv[3];
  if (check === "screens") await checkScreens(root, port, failures);
  else if (check === "sweep") await checkSweep(root, port, failures);
  else if (check === "sound") await checkSound(port, failures);
  else failures.push("unknown check " + check);
});
