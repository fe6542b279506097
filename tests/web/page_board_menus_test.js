// The board's entries of the page's menus, in headless Chromium, the page
// served by a real vendra-board (--web, its SQLite database in a folder of
// the test's own) on a loopback port: the menu screen's TODAY'S CHALLENGE
// starts the day's game from the board's session (the page cannot wait for
// it: the menu screen stands still until it comes), which is ranked on the
// day's board and on the all-time one, both on the rank line; then the
// options' "Leave the board", confirmed: with the board down it says so and
// forgets nothing, with the board back the player is deleted there, the
// key forgotten and sending off in the page's settings.
//
//   node page_board_menus_test.js BUILD_WEB VENDRA_BOARD DATA [SHOT_FOLDER]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { fail, until, openBrowser, startBoard, stopBoard } = require("./board_server.js");

const [buildWeb, boardProgram, dataFolder, shots] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-page-board-menus-"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const serve = (port) => startBoard({ program: boardProgram, folder, buildWeb, dataFolder, port });
  let { board, port } = await serve(0);
  const origin = "http://127.0.0.1:" + port;
  const ask = async (what) => {
    const response = await fetch(origin + what);
    if (!response.ok) fail(what + ": the board answered " + response.status);
    return response.json();
  };
  const context = await openBrowser(folder);
  const problems = [];
  const said = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    page.on("console", (m) => said.push(m.text()));
    const shoot = async (name) => {
      if (shots) await page.locator("#screen").screenshot({ path: path.join(shots, name) });
    };
    const settings = () => page.evaluate(() => localStorage.getItem("vendra.settings") || "");
    await page.addInitScript(() => {
      if (localStorage.getItem("vendra.settings") === null)
        localStorage.setItem("vendra.settings", "board_send = true\nname = Menu Test\n");
    });
    await page.goto(origin + "/");
    await until("the page running", 20, () =>
      page.evaluate(() => document.body.dataset.state === "running"));
    const key = (/^board_key = ([0-9a-f]{64})$/m.exec(await settings()) || [])[1];
    if (!key) fail("no key in the page's settings: " + (await settings()));

    // ---- the menu screen's TODAY'S CHALLENGE -------------------------------
    await sleep(500);
    await page.evaluate(() => Module._vendraMouseMove(465, 563, 0));
    await sleep(200);
    await shoot("page-menu-screen.png");
    await page.evaluate(() => Module._vendraClick(0));
    const day = (await ask("/v1/daily")).date;
    const ranked = await until("the day's game on the day's board", 90, async () => {
      await page.keyboard.down("ArrowDown");
      await sleep(200);
      await page.keyboard.up("ArrowDown");
      await sleep(800);
      const entries = (await ask("/v1/board?period=" + day + "&limit=10")).entries;
      return entries.length > 0 ? entries[0] : null;
    });
    if (ranked.name !== "Menu Test") fail("the day's board names " + JSON.stringify(ranked.name));
    const allTime = (await ask("/v1/board?period=all&limit=10")).entries;
    if (allTime.length !== 1 || allTime[0].game !== ranked.game)
      fail("the day's game is not the one on the all-time board: " + JSON.stringify(allTime));
    // The rank line on its plate below the game-over panel, its words come.
    await until("the rank line on the game-over screen", 10, () => page.evaluate(() => {
      const c = document.getElementById("screen");
      const k = c.width / 800;
      const rim = Array.from(c.getContext("2d").getImageData(400 * k, 319 * k, 1, 1).data.slice(0, 3));
      return rim[0] === 252 && rim[1] === 222 && rim[2] === 134;
    }));
    await sleep(1500);
    await shoot("page-two-ranks.png");

    // ---- the options' Leave the board, confirmed ---------------------------
    await page.evaluate(() => Module._vendraClick(0));  // the game-over screen left: the menu screen
    await sleep(800);
    await page.keyboard.press("Escape");  // the options, on the menu screen
    await sleep(300);
    for (let i = 0; i < 7; ++i) await page.keyboard.press("ArrowDown");
    await sleep(200);
    await shoot("page-options-leave-entry.png");
    await page.keyboard.press("Enter");
    await sleep(300);
    await shoot("page-leave-confirm.png");
    // The board down: said, and nothing forgotten.
    await stopBoard(board);
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Enter");
    await until("the word that the board was not reached", 10, () =>
      said.some((line) => line.startsWith("Vendra: board: Could not leave the board")));
    await sleep(300);
    await shoot("page-leave-failed.png");
    if (!(await settings()).includes("board_key = " + key)) fail("the key was forgotten: " + (await settings()));
    // The board back: the player deleted there, the key forgotten, sending off.
    ({ board } = await serve(port));
    await page.keyboard.press("Enter");
    await until("the key forgotten and sending off", 15, async () => {
      const text = await settings();
      return !text.includes(key) && /^board_send = false$/m.test(text);
    });
    await sleep(300);
    await shoot("page-leave-done.png");
    const after = (await ask("/v1/board?period=all&limit=10")).entries;
    if (after.length !== 1 || after[0].name !== "deleted player")
      fail("the game does not show as a deleted player's: " + JSON.stringify(after));
    await page.keyboard.press("Escape");  // back to the options: no such entry any more
    await sleep(300);
    await shoot("page-options-after-leaving.png");
    // Nothing later brings the key back: the options saved again (M).
    await page.keyboard.press("m");
    await sleep(300);
    if ((await settings()).includes(key)) fail("the key came back: " + (await settings()));
    if (problems.length) fail(problems.join("; "));
    console.log("ranked: " + JSON.stringify(ranked));
  } catch (e) {
    throw new Error(e.message + "; the page said: " + said.join(" | "));
  } finally {
    await context.close();
    await stopBoard(board);
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().then(() => console.log("1 passed, 0 failed"), (e) => {
  console.error("FAIL: " + e.message);
  process.exit(1);
});
