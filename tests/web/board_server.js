// What the page's board tests share: a real vendra-board serving the page
// (--web) on 127.0.0.1 with its SQLite database in the test's folder, the
// browser, and a bounded wait for a condition.
"use strict";

const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const { chromium } = require("playwright-core");

function fail(message) {
  throw new Error(message);
}

async function until(what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) fail(what + " within " + seconds + " s");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// vendra-board serve --web on 127.0.0.1, on `port` (0, the default: one it
// finds); resolves to { board, port, log } once it says where it listens.
function startBoard({ program, folder, buildWeb, dataFolder, port = 0 }) {
  const board = spawn(program, ["serve", "--listen", "127.0.0.1:" + port, "--database",
                                "sqlite:" + path.join(folder, "board.db"), "--data", dataFolder,
                                "--web", buildWeb, "--play-time-factor", "0"],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let err = "";
  board.stderr.on("data", (d) => { err += d; });
  return new Promise((resolve, reject) => {
    let out = "";
    board.stdout.on("data", (d) => {
      out += d;
      const found = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (found) resolve({ board, port: Number(found[1]), log: () => err });
    });
    board.on("exit", (code) => reject(new Error("vendra-board ended (" + code + "): " + err)));
    setTimeout(() => reject(new Error("vendra-board did not start: " + err)), 10000);
  });
}

async function stopBoard(board) {
  if (board.exitCode !== null || board.signalCode !== null) return;
  board.kill("SIGTERM");
  await new Promise((resolve) => board.once("exit", resolve));
}

// Headless Chromium (Debian's) on a profile of its own in `folder`.
function openBrowser(folder) {
  const profile = fs.mkdtempSync(path.join(folder, "profile-"));
  return chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1000, height: 800 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

module.exports = { fail, until, openBrowser, startBoard, stopBoard };
