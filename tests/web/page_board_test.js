// The board in the page, in headless Chromium, the page served by a real
// vendra-board (--web, its SQLite database in a folder of the test's own)
// on a loopback port: with sending on in the page's settings, a game played
// in the page to its game over is on the board with its rank on screen,
// and the key the page made is kept in its settings and never sent
// anywhere but the board's Authorization header; a board that stops
// answering leaves the page playing, and the game waits in the page's
// storage. Between the two, the game on the board is watched from the menu
// screen's Board (a tap on its line): nothing is posted to the board while it plays, and the
// fresh game after it has its own board session (the one whose game waits).
//
//   node page_board_test.js BUILD_WEB VENDRA_BOARD DATA [SHOT.png]
// (SHOT: the rank line; SHOT-panel.png and SHOT-watch.png beside it.)
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");

const [buildWeb, boardProgram, dataFolder, shot] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-page-board-"));

const { fail, until, openBrowser, startBoard: startServer } = require("./board_server.js");

function startBoard() {
  return startServer({ program: boardProgram, folder, buildWeb, dataFolder });
}

async function main() {
  const { board, port, log } = await startBoard();
  const origin = "http://127.0.0.1:" + port;
  const context = await openBrowser(folder);
  const problems = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    const said = [];
    page.on("console", (m) => said.push(m.text()));
    const sentKeys = [];
    const posted = [];  // what the page asked the board to take, in order
    page.on("request", (r) => {
      const auth = r.headers()["authorization"];
      if (auth) sentKeys.push([r.url(), auth]);
      if (r.method() === "POST") posted.push(r.url());
    });
    await page.addInitScript(() => {
      // Once: the test's own settings, as the options would keep them.
      if (localStorage.getItem("vendra.settings") === null)
        localStorage.setItem("vendra.settings", "board_send = true\nname = Page Test\n");
    });
    await page.goto(origin + "/");
    await until("the page running", 20, () =>
      page.evaluate(() => document.body.dataset.state === "running"));

    // Start, then dive into the ground until the game is over.
    await page.evaluate(() => { Module._vendraMouseMove(79, 563, 0); Module._vendraClick(0); });
    const onBoard = await until("the game on the board", 90, async () => {
      await page.keyboard.down("ArrowDown");
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.keyboard.up("ArrowDown");
      // Asked a few times a second at most: the board limits each address.
      await new Promise((resolve) => setTimeout(resolve, 800));
      const response = await fetch(origin + "/v1/board?period=all&limit=10");
      if (!response.ok) fail("the board answered " + response.status + ": " + (await response.text()));
      const answer = await response.json();
      return answer.entries.length > 0 ? answer.entries[0] : null;
    });
    if (onBoard.name !== "Page Test") fail("the board names the game's player " + JSON.stringify(onBoard.name));
    // The rank line on its plate below the game-over panel.
    await until("the rank line on the game-over screen", 10, () => page.evaluate(() => {
      const c = document.getElementById("screen");
      const k = c.width / 800;
      const at = (x, y) => Array.from(c.getContext("2d").getImageData(x * k, y * k, 1, 1).data.slice(0, 3));
      const rim = at(400, 319);
      return rim[0] === 252 && rim[1] === 222 && rim[2] === 134;
    }));
    if (shot) await page.locator("#screen").screenshot({ path: shot });
    // The menu screen's Board, the listed game lit and watched; Escape: a fresh game.
    await page.evaluate(() => { Module._vendraClick(0); });
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.evaluate(() => { Module._vendraMouseMove(270, 560, 0); Module._vendraClick(0); });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.keyboard.press("ArrowRight");  // the all-time board, where the game is
    await new Promise((resolve) => setTimeout(resolve, 500));
    // A finger on the first line lights it; the tap there watches it.
    await page.evaluate(() => { Module._vendraMouseMove(400, 175, 1); });
    await new Promise((resolve) => setTimeout(resolve, 300));
    if (shot) await page.locator("#screen").screenshot({ path: shot.replace(/\.png$/, "") + "-panel.png" });
    await page.evaluate(() => { Module._vendraClick(1); });
    await until("the board's game watched", 10, () =>
      said.includes("Vendra: replaying a game on the board"));
    const postedBeforeWatch = posted.length;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    if (shot) await page.screenshot({ path: shot.replace(/\.png$/, "") + "-watch.png" });
    if (posted.length !== postedBeforeWatch)
      fail("the page asked the board while watching: " + posted.slice(postedBeforeWatch).join(", "));
    await page.keyboard.press("Escape");
    // The fresh game after it has a board session of its own (asked anew
    // when the first game was too short to have one asked ahead): its game,
    // played with the board down below, waits in the outbox.
    await until("the fresh game after the watched one", 10, () =>
      said.some((line) => line.startsWith("Vendra: replay stopped at tick ")));
    const key = await page.evaluate(() =>
      (/^board_key = ([0-9a-f]*)$/m.exec(localStorage.getItem("vendra.settings") || "") || [])[1]);
    if (!/^[0-9a-f]{64}$/.test(key || "")) fail("no key kept in the page's storage: " + key);
    for (const [url, auth] of sentKeys) {
      if (!url.startsWith(origin + "/v1/")) fail("the key went to " + url);
      if (auth !== "Bearer " + key) fail("another key went to " + url);
    }
    if (sentKeys.length === 0) fail("the key was never sent");

    // The board goes away: the page plays on, and the game ended then waits.
    board.kill("SIGTERM");
    await new Promise((resolve) => board.once("exit", resolve));
    await page.evaluate(() => { Module._vendraMouseMove(79, 563, 0); Module._vendraClick(0); });
    await page.evaluate(() => { Module._vendraClick(0); });  // from the game-over screen, then Start
    await until("the game played without the board waiting in the page's storage", 90, async () => {
      await page.keyboard.down("ArrowDown");
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.keyboard.up("ArrowDown");
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await page.evaluate(() => { Module._vendraMouseMove(79, 563, 0); Module._vendraClick(0); });
      return page.evaluate(() => (localStorage.getItem("vendra.board.outbox") || "").split("\n").length > 2);
    }).catch(async (e) => {
      await page.locator("#screen").screenshot({ path: path.join(os.tmpdir(), "page-board-fail.png") });
      throw new Error(e.message + "; the page said: " + said.join(" | "));
    });
    if (problems.length) fail(problems.join("; "));
    if (!said.some((line) => line.startsWith("Vendra: board: "))) fail("no word of the board's fault: " + said.join(" | "));
    console.log("on the board: " + JSON.stringify(onBoard));
  } finally {
    await context.close();
    if (board.exitCode === null) board.kill("SIGTERM");
    fs.rmSync(folder, { recursive: true, force: true });
    void log;
  }
}

main().then(() => console.log("1 passed, 0 failed"), (e) => {
  console.error("FAIL: " + e.message);
  process.exit(1);
});
