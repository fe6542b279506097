// The board in the page: the server the page came from is a vendra-board
// when it names itself so and its /v1/daily answers with a day and a seed;
// then the game opens the board with the page's settings (board_send,
// board_key, name, kept as the menus keep them) and the games not sent yet
// (vendra.board.outbox), and asks for the first game session's seed, at
// most a second, when the settings send the games. A server that is not a
// board, or does not answer, leaves the page as it was.
"use strict";

window.VendraBoard = (() => {
  const stored = (name) => {
    try {
      return localStorage.getItem("vendra.board." + name) || "";
    } catch (e) {
      return "";
    }
  };

  // An answer's bytes, at most `most` of them: a longer answer is cut off
  // (null), never held whole, however fast it comes. The game's requests
  // read theirs with it too (page_board_library.js).
  async function readCapped(response, most) {
    const parts = [];
    let total = 0;
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > most) {
          reader.cancel().catch(() => {});
          return null;
        }
        parts.push(value);
      }
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  async function isBoard() {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 1000);
    const ask = { signal: controller.signal, cache: "no-store", credentials: "omit", redirect: "error" };
    try {
      // The server names itself in its answers (the page's own small file,
      // which the page's service worker keeps with the answer's headers):
      // only a vendra-board is asked for /v1/, so that any other server is
      // never asked for what it has not.
      const own = await fetch("manifest.webmanifest", ask);
      await own.arrayBuffer();  // read to its end: a request left open would fail when the page goes
      if (own.headers.get("Server") !== "vendra-board") return false;
      const response = await fetch("v1/daily", ask);
      if (!response.ok) return false;
      const bytes = await readCapped(response, 64 * 1024);
      if (bytes === null) return false;
      const body = JSON.parse(new TextDecoder().decode(bytes));
      return typeof body.date === "string" && Number.isInteger(body.seed);
    } catch (e) {
      return false;
    } finally {
      clearTimeout(timer);
    }
  }

  // The first game session's seed from the board, or null: none asked (a
  // seed given in the address, the board not sending) or none in time.
  async function start(module, seedGiven) {
    if (!(await isBoard())) return null;
    const daily = new URLSearchParams(location.search).get("daily") === "1";
    const session = seedGiven ? 0 : daily ? 2 : 1;
    const outbox = module.allocateUTF8(stored("outbox"));
    try {
      module._vendraBoardOpen(outbox, session);
    } finally {
      module._free(outbox);
    }
    if (!session) return null;
    const deadline = performance.now() + 1500;
    for (;;) {
      const seed = module._vendraBoardSeed();
      if (seed >= 0) return seed;
      if (seed === -1 || performance.now() > deadline) return null;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }

  return { start, readCapped };
})();
