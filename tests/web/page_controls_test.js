// Browser tests of the page's controls beside the keyboard and the mouse, in
// headless Chromium (Debian's) through playwright-core:
//
//   node page_controls_test.js BUILD_WEB CHECK
//
// CHECK is one of:
//   touch    a phone held sideways (844 x 390, touch, 3 device pixels a
//            pixel): the picture at least 500 wide, the controls by their
//            names; fingers through the DevTools protocol: a tap on Start
//            starts a game, Fire costs a point, Up held by one finger while
//            another taps Fire does both, a finger that slides off lets go;
//            a pinch zooms nothing; the pause control; held upright, a
//            hint; a keyboard hides the controls and a touch brings them back
//   pads     navigator.getGamepads() stood in for: A on the menu starts,
//            the d-pad and the stick steer, B drops the bomb, a pad that
//            goes lets go, two pads pressing one button press once, odd pads
//            do no harm, Start pauses and goes on
//   words    on a touch screen, what to tap over the controls panel's keys
//            on the menu and over game over's "Click or press Enter"; the
//            game's picture unchanged under them; none on a desktop, nor
//            once a keyboard is used
//   pause    P pauses (no tick, the notice over the picture) and goes on;
//            the page hidden or without the focus pauses and stays paused
//            until a click; fit and whole scaling of the picture
//   figures  (by hand, not a test) the main thread's time per tick on a
//            phone's and a desktop's page, printed
// Every check also fails when anything reached the console as an error.
"use strict";

const path = require("path");
const { WIDTH, START, runCheck, openPage, canvasPixels, pagePoint, expect, ticksTo, readPack, spriteFaults,
        startGame, playToGameOver } = require("./page_test.js");

const PHONE = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const DESKTOP = { viewport: { width: 1280, height: 800 } };

// The page on `device`, with the DevTools protocol at hand.
async function open(port, query, device, prepare = null) {
  const opened = await openPage(port, query, device.viewport, prepare, device);
  if ((await opened.page.evaluate(() => document.body.dataset.state)) !== "running")
    throw new Error("the game did not start: " + opened.problems.join("; "));
  return { ...opened, cdp: await opened.page.context().newCDPSession(opened.page) };
}

const game = (page) => page.evaluate(() => ({
  state: Module._vendraGameState(), score: Module._vendraScore(), arrows: Module._vendraHeldArrows(),
  ticks: Module._vendraTickCount(), paused: Module._vendraPaused() === 1,
}));

// Ticks on the test's clock (?clock=manual): the score then changes only by
// what the controls do.
async function tick(page, count = 1) {
  await page.evaluate((n) => { for (let i = 0; i < n; ++i) Module._vendraTick(); }, count);
  return game(page);
}

async function waitFor(page, what, condition, arg) {
  try {
    await page.waitForFunction(condition, arg, { timeout: 5000 });
    return "";
  } catch (e) {
    return "not so after 5 s: " + JSON.stringify(await game(page));
  }
}

// The middle of an element, in page coordinates.
async function middle(page, selector) {
  const r = await page.locator(selector).boundingBox();
  return [r.x + r.width / 2, r.y + r.height / 2];
}

// Two frames of the page: moves are handed to it with the next frame.
function frames(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Fingers through the DevTools protocol: `points` are every finger on the
// screen after the change, as [x, y, id].
function fingers(page, cdp) {
  const send = async (type, points) => {
    await cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
    await frames(page);
  };
  return {
    down: (points) => send("touchStart", points),
    move: (points) => send("touchMove", points),
    up: () => send("touchEnd", []),
  };
}

async function pageScroll(page) {
  return page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale,
                              window.visualViewport.offsetLeft, window.visualViewport.offsetTop].join(","));
}

async function checkTouch(port, failures) {
  const { page, cdp, problems, close } = await open(port, "?seed=12&clock=manual", PHONE);
  const touch = fingers(page, cdp);
  try {
    const shown = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().width);
    expect(failures, "the picture on a phone held sideways is at least 500 pixels wide",
           shown >= 500 ? "" : `${shown} pixels wide`);
    for (const name of ["Fire", "Bomb", "Nose up", "Nose down", "Slower", "Faster", "Pause"])
      expect(failures, `a control named "${name}" shows`,
             (await page.getByRole("button", { name, exact: true }).isVisible()) ? "" : "not visible");
    // Two fingers spreading over the picture zoom nothing (a page that lets
    // them zooms to five times here) and move nothing.
    const still = await pageScroll(page);
    const [x, y] = await pagePoint(page, 400, 300);
    await touch.down([[x - 25, y, 9], [x + 25, y, 10]]);
    for (let i = 1; i <= 10; ++i) await touch.move([[x - 25 - 15 * i, y + 5 * i, 9], [x + 25 + 15 * i, y - 5 * i, 10]]);
    await touch.up();
    // Nor does a double tap, on the picture or beside it.
    for (const at of [[x, y], [x, 4]])
      for (let i = 0; i < 2; ++i) {
        await touch.down([[at[0], at[1], 11]]);
        await touch.up();
      }
    await page.waitForTimeout(300);
    expect(failures, "no zooming or scrolling", (await pageScroll(page)) === still ? "" : `${still} -> ${await pageScroll(page)}`);
    await tick(page, 2);

    // A tap on Start: the pointer there, then a click.
    const start = await pagePoint(page, ...START.inside);
    await touch.down([[...start, 1]]);
    await tick(page, 2);
    await touch.up();
    expect(failures, "a tap on Start starts a game", (await game(page)).state === 3 ? "" : JSON.stringify(await game(page)));
    expect(failures, "the level begins", (await tick(page, 100)).state === 1 ? "" : JSON.stringify(await game(page)));
    if (process.env.KEEP_SHOT) await page.screenshot({ path: process.env.KEEP_SHOT });

    const fire = await middle(page, "#fire");
    const before = (await game(page)).score;
    await touch.down([[...fire, 2]]);
    await touch.up();
    expect(failures, "Fire costs a point", (await game(page)).score === before - 1 ? "" : JSON.stringify(await game(page)));

    // One finger holds Up, another taps Fire meanwhile, then Bomb.
    const dpad = await page.locator("#dpad").boundingBox();
    const up = [dpad.x + dpad.width / 2, dpad.y + dpad.height * 0.15];
    await touch.down([[...up, 3]]);
    const held = (await game(page)).arrows;
    await touch.down([[...up, 3], [...fire, 4]]);
    await touch.move([[...up, 3]]);  // the second finger lifts
    const bomb = await middle(page, "#bomb");
    await touch.down([[...up, 3], [...bomb, 5]]);
    await touch.move([[...up, 3]]);
    const both = await game(page);
    expect(failures, "Up held by one finger while another taps Fire and Bomb",
           held === 1 && both.arrows === 1 && both.score === before - 7 ? "" : `held ${held}, then ${JSON.stringify(both)}`);
    const pressedUp = await page.evaluate(() => document.querySelector("#dpad .up").classList.contains("pressed"));
    expect(failures, "the held arrow shows pressed", pressedUp ? "" : "not shown");
    // The finger slides to the d-pad's corner (Up and Right), then off it.
    await touch.move([[dpad.x + dpad.width * 0.85, dpad.y + dpad.height * 0.15, 3]]);
    const diagonal = (await game(page)).arrows;
    await touch.move([[dpad.x + dpad.width * 2.5, dpad.y - 40, 3]]);
    const off = (await game(page)).arrows;
    await touch.up();
    expect(failures, "a diagonal holds two arrows, and sliding off lets go",
           diagonal === 9 && off === 0 ? "" : `diagonal ${diagonal}, off ${off}`);


    // The pause control opens the pause menu; a tap on its Resume goes on.
    const pause = await middle(page, "#pause-control");
    await touch.down([[...pause, 6]]);
    await touch.up();
    const paused = await game(page);
    const still2 = await tick(page, 5);
    const resume = await pagePoint(page, 400, 262);
    await touch.down([[...resume, 7]]);
    await touch.up();
    const goneOn = await game(page);
    expect(failures, "the pause control pauses and a tap on Resume goes on",
           paused.paused && still2.ticks === paused.ticks && !goneOn.paused && goneOn.state === 1
             ? "" : JSON.stringify([paused, still2, goneOn]));

    // A keyboard hides the controls; the next touch brings them back, also
    // one beside the picture where the d-pad was.
    const [padX, padY] = await middle(page, "#dpad");
    for (const [where, at] of [["on the picture", [x, y]], ["where the d-pad was", [padX, padY]]]) {
      await page.keyboard.press("ArrowLeft");
      const hidden = !(await page.locator("#fire").isVisible());
      await touch.down([[at[0], at[1], 8]]);
      await touch.up();
      const back = await page.locator("#fire").isVisible();
      expect(failures, `a keyboard hides the controls, a touch ${where} shows them`,
             hidden && back ? "" : `hidden ${hidden}, back ${back}`);
    }

    // Held upright: a hint to turn the phone.
    await page.setViewportSize({ width: 390, height: 844 });
    const hint = await page.getByText("Turn your phone sideways").waitFor({ timeout: 5000 }).then(() => "", () => "no hint");
    expect(failures, "held upright, a hint to turn the phone", hint);
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The words laid over the picture: [text, picture rectangle] of each.
async function words(page) {
  await frames(page);  // the page lays them with the next frame
  return page.evaluate(() => {
    const layer = document.getElementById("touch-words");
    if (!layer || layer.hidden) return [];
    const c = document.getElementById("screen").getBoundingClientRect();
    const k = c.width / 800;
    return Array.from(layer.children, (w) => {
      const r = w.getBoundingClientRect();
      return [w.textContent, [(r.left - c.left) / k, (r.top - c.top) / k, (r.right - c.left) / k, (r.bottom - c.top) / k]
        .map((v) => Math.round(v))];
    });
  });
}

// Inside [l, t, r, b] (picture pixels), a pixel of leeway.
const within = ([l, t, r, b], [L, T, R, B]) => l >= L - 1 && t >= T - 1 && r <= R + 1 && b <= B + 1;

async function checkWords(port, pictures, failures) {
  const { page, cdp, problems, close } = await open(port, "?seed=16&clock=manual", PHONE);
  const touch = fingers(page, cdp);
  try {
    await tick(page, 3);
    const menu = await words(page);
    const help = pictures["bg_help.bmp"];
    const keys = [600, 20, 600 + 60, 20 + 120];  // the controls panel's key caps
    expect(failures, "on the menu, what to tap over the controls panel's keys",
           menu.map((w) => w[0]).join("|") === "FIRE|BOMB|\u25B2 \u25BC|\u25C0 \u25B6" &&
           menu.every((w) => within(w[1], keys)) ? "" : JSON.stringify(menu));
    expect(failures, "the game's own picture as it is under them",
           spriteFaults(await canvasPixels(page), help, 600, 20, false));
    if (process.env.KEEP_SHOTS) await page.screenshot({ path: path.join(process.env.KEEP_SHOTS, "words-menu.png") });
    // A replay of the menu: the recording plays, no tap would do what they say.
    await page.setInputFiles("#replay-file", path.join(__dirname, "..", "replays", "menu.replay"));
    await page.waitForFunction(() => document.body.dataset.replay === "playing", null, { timeout: 10000 });
    await tick(page, 3);
    expect(failures, "none while a replay plays", (await words(page)).length ? JSON.stringify(await words(page)) : "");
    await page.keyboard.press("Escape");
    await touch.down([[2, 2, 1]]);
    await touch.up();
    await tick(page, 3);
    expect(failures, "back on the menu after it, again", (await words(page)).length === 4 ? "" : "none");
    // The options over the menu screen (which stands still): none, the menu
    // covers the controls panel.
    const options = await pagePoint(page, 195, 563);
    await touch.down([[options[0], options[1], 1]]);
    await touch.up();
    await tick(page, 2);
    const covered = await words(page);
    expect(failures, "none under the options", (await page.evaluate(() => Module._vendraPaused())) &&
           covered.length === 0 ? "" : JSON.stringify(covered));
    await page.keyboard.press("Escape");
    await touch.down([[2, 2, 1]]);
    await touch.up();
    await tick(page, 3);
    expect(failures, "back on the menu after them, again", (await words(page)).length === 4 ? "" : "none");
    await startGame(page);
    expect(failures, "none in play", (await words(page)).length ? JSON.stringify(await words(page)) : "");
    await playToGameOver(page);  // by the keyboard, which hides the touch controls
    await touch.down([[2, 2, 1]]);  // a touch beside the picture brings them back
    await touch.up();
    await tick(page, 2);  // the game-over screen drawn
    const over = await words(page);
    expect(failures, "on game over, \"Tap to go on\" over its panel's line",
           (await game(page)).state === 2 && over.length === 1 && over[0][0] === "Tap to go on" &&
           within(over[0][1], [300, 250, 500, 280]) ? "" : JSON.stringify([await game(page), over]));
    if (process.env.KEEP_SHOTS) await page.screenshot({ path: path.join(process.env.KEEP_SHOTS, "words-game-over.png") });
    await page.keyboard.press("ArrowLeft");
    expect(failures, "a keyboard used: the game's own words again", (await words(page)).length ? "still shown" : "");
    failures.push(...problems);
  } finally {
    await close();
  }
  // A desktop has none.
  const desktop = await open(port, "?seed=16&clock=manual", DESKTOP);
  try {
    await tick(desktop.page, 3);
    expect(failures, "a desktop shows the game's own words", (await words(desktop.page)).length ? "it does not" : "");
    failures.push(...desktop.problems);
  } finally {
    await desktop.close();
  }
}

// A stand-in for the browser's gamepads: window.pads, as the test sets it.
async function standInPads(page) {
  await page.addInitScript(() => {
    window.pads = [];
    navigator.getGamepads = () => window.pads;
    // A standard pad: its 17 buttons, the ones given held, and its sticks.
    window.makePad = (index, held = [], axes = [0, 0, 0, 0]) => ({
      index, id: "stand-in " + index, connected: true, mapping: "standard", axes,
      buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: held.includes(i), value: held.includes(i) ? 1 : 0 })),
    });
  });
}

async function checkPads(port, failures) {
  const { page, problems, close } = await open(port, "?seed=13&clock=manual", DESKTOP, standInPads);
  // Sets the pads and waits two frames for the page to read them.
  const set = async (code) => {
    await page.evaluate(code);
    await frames(page);
    return game(page);
  };
  try {
    await tick(page, 2);
    await set(() => { window.pads = [makePad(0, [0])]; });  // appears with A held
    await set(() => { window.pads = [makePad(0)]; });
    expect(failures, "A on the menu starts a game", (await tick(page, 100)).state === 1 ? "" : JSON.stringify(await game(page)));
    const s0 = (await game(page)).score;
    let now = await set(() => { window.pads = [makePad(0, [12])]; });
    const up = now.arrows;
    now = await set(() => { window.pads = [makePad(0, [], [0.9, 0.1, 0, 0])]; });
    const right = now.arrows;
    now = await set(() => { window.pads = [makePad(0, [], [0.7, -0.7, 0, 0])]; });
    const diagonal = now.arrows;
    now = await set(() => { window.pads = [makePad(0, [], [0.1, -0.1, 0, 0])]; });
    expect(failures, "the d-pad and the stick steer, with a dead zone",
           up === 1 && right === 8 && diagonal === 9 && now.arrows === 0 ? "" : `${up} ${right} ${diagonal} ${now.arrows}`);
    now = await set(() => { window.pads = [makePad(0, [1])]; });
    await set(() => { window.pads = [makePad(0)]; });
    now = await set(() => { window.pads = [makePad(0, [2])]; });  // X too
    expect(failures, "B and X drop the bomb", now.score === s0 - 10 ? "" : JSON.stringify(now));
    // The pad goes while holding Left.
    await set(() => { window.pads = [makePad(0, [14])]; });
    now = await set(() => { window.pads = [null]; });
    expect(failures, "a pad that goes lets go", now.arrows === 0 ? "" : JSON.stringify(now));
    // One pad seen twice: A once.
    await set(() => { window.pads = [makePad(0, [0]), makePad(1, [0])]; });
    now = await set(() => { window.pads = [makePad(0), makePad(1, [0])]; });
    const shots = now.score;
    await set(() => { window.pads = [makePad(0), makePad(1)]; });
    expect(failures, "two pads pressing A fire once", shots === s0 - 11 ? "" : `${s0} -> ${shots}`);
    // Odd pads: buttons and axes missing or of no number, fields that throw
    // when read, and a browser whose pads cannot be read at all.
    await set(() => { window.pads = [{ index: 0 }, { buttons: [1, null, "x"], axes: [NaN, undefined] },
                                     { buttons: null, axes: null, connected: true },
                                     { get connected() { throw new Error("field refused"); } },
                                     { buttons: [{ get pressed() { throw new Error("field refused"); } }] }]; });
    await set(() => { navigator.getGamepads = () => { throw new Error("no pads here"); }; });
    await set(() => { navigator.getGamepads = () => window.pads; window.pads = []; });
    now = await game(page);
    expect(failures, "odd pads do no harm", now.state === 1 && now.arrows === 0 ? "" : JSON.stringify(now));
    // Start pauses and goes on.
    await set(() => { window.pads = [makePad(0, [9])]; });
    const paused = await set(() => { window.pads = [makePad(0)]; });
    const still = await tick(page, 5);
    const goneOn = await set(() => { window.pads = [makePad(0, [9])]; });
    expect(failures, "Start pauses and goes on",
           paused.paused && still.ticks === paused.ticks && !goneOn.paused ? "" : JSON.stringify([paused, still, goneOn]));
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The share of the picture's middle rows in the navy of the game's panels:
// the notice's.
async function noticeShown(page) {
  const screen = await canvasPixels(page);
  let navy = 0;
  for (let y = 290; y < 310; ++y) for (let x = 200; x < 600; ++x) navy += screen[y * WIDTH + x] === 0x202c42;
  return navy > 2000;
}

async function checkPause(port, failures) {
  const { page, problems, close } = await open(port, "?seed=14", DESKTOP);
  try {
    await ticksTo(page, 3);
    await page.keyboard.press("KeyP");
    const paused = await game(page);
    await page.waitForTimeout(300);
    const later = await game(page);
    expect(failures, "P pauses: no tick, the notice over the picture",
           paused.paused && later.ticks === paused.ticks && (await noticeShown(page)) ? "" : JSON.stringify([paused, later]));
    await page.keyboard.press("KeyP");
    expect(failures, "P again goes on", await waitFor(page, "ticks", (n) => Module._vendraTickCount() > n + 3, later.ticks));
    expect(failures, "the notice is gone", (await noticeShown(page)) ? "still there" : "");

    // The page hidden: paused until the player goes on, the focus back or not.
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      Object.defineProperty(document, "hidden", { value: false, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      window.dispatchEvent(new FocusEvent("focus"));
    });
    const hidden = await game(page);
    await page.waitForTimeout(300);
    expect(failures, "hiding the page pauses it until the player goes on",
           hidden.paused && (await game(page)).ticks === hidden.ticks ? "" : JSON.stringify(hidden));
    // On Start: a click that reached the game would start one.
    await page.mouse.click(...(await pagePoint(page, ...START.inside)));
    expect(failures, "a click goes on", await waitFor(page, "ticks", (n) => Module._vendraTickCount() > n + 3, hidden.ticks));
    expect(failures, "the click did not reach the game", (await game(page)).state === 0 ? "" : "it did");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    expect(failures, "losing the focus pauses", (await game(page)).paused ? "" : "it did not");
    await page.keyboard.press("Pause");
    expect(failures, "the Pause key goes on", (await game(page)).paused ? "still paused" : "");

    // Fit (the default) and whole factors, on 1280 x 800.
    const width = () => page.evaluate(() => document.getElementById("screen").getBoundingClientRect().width);
    const fit = await width();
    await page.click("#scale-mode");
    const whole = await width();
    await page.click("#scale-mode");
    expect(failures, "fit fills the height, whole keeps whole factors",
           Math.abs(fit - 1066.67) < 1 && whole === 800 && (await width()) === fit ? "" : `${fit}, ${whole}`);
    // On 1920 x 1080 the picture is 1440 wide, and the page's buttons stand
    // in the bar beside it, over none of it.
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().width > 1100,
                               null, { timeout: 5000 }).catch(() => {});  // the page's resize handler
    const over = await page.evaluate(() => {
      const picture = document.getElementById("screen").getBoundingClientRect();
      return [picture.width].concat(Array.from(document.getElementById("tools").children, (tool) => {
        const r = tool.getBoundingClientRect();
        return r.left < picture.right && r.right > picture.left ? tool.textContent : "";
      }).filter(Boolean));
    });
    expect(failures, "on 1920 x 1080 the picture is 1440 wide, the buttons beside it",
           over.length === 1 && over[0] === 1440 ? "" : JSON.stringify(over));
    failures.push(...problems);
  } finally {
    await close();
  }
}

// The main thread's time per tick while playing, from the browser's own
// count of its tasks, on both pages.
async function figures(port) {
  const fullHd = { viewport: { width: 1920, height: 1080 } };
  for (const [name, device, query] of [["phone 844 x 390 at 3 device pixels", PHONE, ""],
                                       ["desktop 1280 x 800", DESKTOP, ""],
                                       ["desktop 1920 x 1080", fullHd, ""],
                                       ["desktop 1920 x 1080, whole factors", fullHd, "&scale=whole"]]) {
    const { page, cdp, close } = await open(port, "?seed=15" + query, device);
    try {
      await ticksTo(page, 3);
      await page.mouse.move(...(await pagePoint(page, ...START.inside)));
      await ticksTo(page, (await game(page)).ticks + 2);
      await page.mouse.down();
      await page.mouse.up();
      await page.waitForFunction(() => Module._vendraGameState() === 1, null, { timeout: 10000 });
      await page.keyboard.down("ArrowUp");
      await cdp.send("Performance.enable");
      const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
      const a = await metric();
      const t0 = (await game(page)).ticks;
      await page.waitForTimeout(5000);
      const b = await metric();
      const ticks = (await game(page)).ticks - t0;
      const perTick = (key) => ((b[key] - a[key]) * 1000 / ticks).toFixed(2);
      const canvas = await page.evaluate(() => document.getElementById("screen").width);
      console.log(`${name}: ${ticks} ticks in 5 s, canvas ${canvas} wide; per tick: main thread busy ` +
                  `${perTick("TaskDuration")} ms (script ${perTick("ScriptDuration")} ms, ` +
                  `layout and style ${(Number(perTick("LayoutDuration")) + Number(perTick("RecalcStyleDuration"))).toFixed(2)} ms)`);
      await page.keyboard.up("ArrowUp");
    } finally {
      await close();
    }
  }
}

runCheck(process.argv[2], async (root, port, failures) => {
  const check = process.argv[3];
  if (check === "touch") await checkTouch(port, failures);
  else if (check === "pads") await checkPads(port, failures);
  else if (check === "pause") await checkPause(port, failures);
  else if (check === "words") await checkWords(port, readPack(path.join(root, "Data", "pictures.pack")), failures);
  else if (check === "figures") await figures(port);
  else failures.push("unknown check " + check);
});
