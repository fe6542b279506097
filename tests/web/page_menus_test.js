// The menus in the page, in headless Chromium: the pause menu by the mouse
// and by touch, a key of the player's own reaching the game as the code the
// rules know, the options' volume, fullscreen and picture applied by the
// page, and the settings kept in the page's storage across a reload.
// Usage: node page_menus_test.js BUILD_WEB_DIR CHECK (pause | touch | keys)
"use strict";

const { WIDTH, runCheck, openPage, canvasPixels, pagePoint, expect, startGame } = require("./page_test.js");

const PHONE = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const NAVY = 0x202c42;

const game = (page) => page.evaluate(() => ({
  state: Module._vendraGameState(), score: Module._vendraScore(),
  ticks: Module._vendraTickCount(), paused: Module._vendraPaused() === 1,
}));
const tick = (page, n) => page.evaluate((count) => { for (let i = 0; i < count; ++i) Module._vendraTick(); }, n);

// How much of a row of the picture is the menus' navy, between x0 and x1.
async function navyAcross(page, y, x0, x1) {
  const screen = await canvasPixels(page);
  let navy = 0;
  for (let x = x0; x < x1; ++x) navy += screen[y * WIDTH + x] === NAVY;
  return navy;
}

// The pause menu's entries, as the menu lays them out (the middle of each).
const RESUME = [400, 262], RESTART = [400, 288], OPTIONS = [400, 314];

async function checkPause(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=14&clock=manual", DESKTOP.viewport);
  try {
    await startGame(page);
    await page.keyboard.press("Escape");
    const paused = await game(page);
    await tick(page, 5);
    expect(failures, "Escape opens the pause menu and the game stands",
           paused.paused && (await game(page)).ticks === paused.ticks && (await navyAcross(page, 300, 260, 540)) > 200
             ? "" : JSON.stringify(paused));
    // The mouse: Options, then the options' panel (wider than the pause menu).
    await page.mouse.move(...(await pagePoint(page, ...OPTIONS)));
    await page.mouse.click(...(await pagePoint(page, ...OPTIONS)));
    // The options' panel is taller and wider than the pause menu's: navy
    // at its top, where the pause menu has none.
    expect(failures, "a click on Options shows the options",
           (await navyAcross(page, 160, 175, 245)) > 50 ? "" : "no options' panel");
    // Volume, fullscreen and the picture from the options reach the page,
    // as its own buttons do; and back again.
    const looks = () => page.evaluate(() => ({
      volume: window.VendraSound.volume, fullscreen: !!document.fullscreenElement,
      whole: document.getElementById("scale-mode").getAttribute("aria-pressed") === "true",
    }));
    for (const key of ["ArrowDown", "ArrowLeft", "ArrowDown", "Enter", "ArrowDown", "Enter"]) await page.keyboard.press(key);
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    const changed = await looks();
    for (const key of ["Enter", "ArrowUp", "Enter", "ArrowUp", "ArrowRight"]) await page.keyboard.press(key);
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    const back = await looks();
    expect(failures, "the options' volume, fullscreen and picture reach the page, and back",
           JSON.stringify([changed, back]) ===
             JSON.stringify([{ volume: 90, fullscreen: true, whole: true }, { volume: 100, fullscreen: false, whole: false }])
             ? "" : JSON.stringify([changed, back]));
    await page.keyboard.press("Escape");
    expect(failures, "Escape goes back to the pause menu",
           (await navyAcross(page, 160, 175, 245)) === 0 && (await navyAcross(page, 300, 260, 540)) > 200 ? "" : "not so");
    await page.mouse.click(...(await pagePoint(page, ...RESUME)));
    const resumed = await game(page);
    await tick(page, 3);
    expect(failures, "a click on Resume goes on, and the click reaches no game",
           !resumed.paused && (await game(page)).ticks === resumed.ticks + 3 && resumed.state === 1 ? "" : JSON.stringify(resumed));
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkTouch(port, failures) {
  const { page, problems, close } = await openPage(port, "?seed=14&clock=manual", PHONE.viewport, null, PHONE);
  try {
    await startGame(page);
    const cdp = await page.context().newCDPSession(page);
    const tap = async (x, y) => {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    };
    const control = await page.evaluate(() => {
      const b = document.getElementById("pause-control").getBoundingClientRect();
      return [b.left + b.width / 2, b.top + b.height / 2];
    });
    await tap(...control);
    expect(failures, "the pause control opens the pause menu",
           (await game(page)).paused && (await navyAcross(page, 300, 260, 540)) > 200 ? "" : "no menu");
    // Restart: a fresh game, Start pressed for the player.
    await tap(...(await pagePoint(page, ...RESTART)));
    const fresh = await game(page);
    expect(failures, "a tap on Restart starts a fresh game at its level's intro",
           !fresh.paused && fresh.state === 3 && fresh.score === 0 ? "" : JSON.stringify(fresh));
    failures.push(...problems);
  } finally {
    await close();
  }
}

async function checkKeys(port, failures) {
  // The settings in the page's storage before its first visit (once: not
  // again at the reload).
  const seed = (page) => page.addInitScript(() => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    localStorage.setItem("vendra.settings", "key.fire = F\nvolume = 40\n# mine\n");
  });
  const { page, problems, close } = await openPage(port, "?seed=14&clock=manual", DESKTOP.viewport, seed);
  try {
    await startGame(page);
    const before = (await game(page)).score;
    await page.keyboard.press("Space");
    await tick(page, 1);
    const afterSpace = (await game(page)).score;
    await page.keyboard.press("KeyF");
    await tick(page, 1);
    const afterF = (await game(page)).score;
    expect(failures, "the kept volume is the page's from the start",
           (await page.evaluate(() => window.VendraSound.volume)) === 40 ? "" : "not 40");
    expect(failures, "F fires as Space did, and Space no longer does",
           afterSpace === before && afterF === before - 1 ? "" : `${before}, ${afterSpace}, ${afterF}`);
    // M's choice is kept with the rest, and stays across a reload.
    await page.keyboard.press("KeyM");
    const kept = await page.evaluate(() => localStorage.getItem("vendra.settings"));
    expect(failures, "M's choice kept beside the file's own lines",
           /^muted = true$/m.test(kept) && /^# mine$/m.test(kept) && /^key\.fire = F$/m.test(kept) &&
             /^volume = 40$/m.test(kept) ? "" : kept);
    await page.waitForLoadState("networkidle");
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    await startGame(page);
    const start = (await game(page)).score;
    await page.keyboard.press("KeyF");
    await tick(page, 1);
    expect(failures, "after a reload F still fires",
           (await game(page)).score === start - 1 ? "" : `${start} -> ${(await game(page)).score}`);
    failures.push(...problems);
  } finally {
    await close();
  }
}

runCheck(process.argv[2], async (root, port, failures) => {
  const check = process.argv[3];
  if (check === "pause") await checkPause(port, failures);
  else if (check === "touch") await checkTouch(port, failures);
  else if (check === "keys") await checkKeys(port, failures);
  else failures.push("unknown check " + check);
});
