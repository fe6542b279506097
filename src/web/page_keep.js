// The page's kept games: every game the host hands over is stored in
// IndexedDB (database "vendra", store "kept"), comes back after a reload to
// be checked by the game, and is listed in a panel with Watch, Download and
// Delete. A setting (kept in localStorage) turns keeping off.
"use strict";
window.vendraKeep = (function () {
  const DATABASE = "vendra";
  const STORE = "kept";
  const SETTING = "vendra.keep";
  const LEFT_OVER = "vendra.leftOver.";  // localStorage: games kept as the page was left
  let Module = null;
  let page = null;
  let database = null;
  let complained = false;
  let listed = [];
  let leaving = false;
  let refused = "";  // why the browser's storage cannot be had, once known
  const memos = new Map();  // what checks found, to be stored beside their games

  // The site's localStorage, or null where the browser refuses it (cookies
  // blocked for the site: the very reading throws): the game plays all the
  // same, and the setting is not remembered.
  const local = (() => {
    try {
      const storage = window.localStorage;
      return storage && typeof storage.getItem === "function" ? storage : null;
    } catch (e) {
      return null;
    }
  })();

  function complain(what, error) {
    if (complained) return;  // one message; the game goes on
    complained = true;
    page.showError("kept games: " + what + ": " + (error && error.message ? error.message : error) +
                   "; the game goes on");
  }

  // A game the browser's storage refused: the game says so, once.
  function failed(name, error) {
    const why = "cannot keep " + name + ": " + (error && error.message ? error.message : error);
    withName(name, (n) => withName(why, (w) => Module._vendraKeptFailed(n, w)));
  }

  // Said once, in the panel and on the console: no game is kept.
  function notKept(why) {
    refused = why;
    console.warn("Vendra: games are not kept: " + why + "; the game goes on");
    render();
  }

  function open() {
    return new Promise((resolve, reject) => {
      let idb = null;
      try {
        idb = window.indexedDB;
      } catch (e) {
        // refused, as localStorage is
      }
      if (!idb || typeof idb.open !== "function") throw new Error("this browser has no IndexedDB here");
      const request = idb.open(DATABASE, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE, { keyPath: "name" });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function transaction(mode, work) {
    return new Promise((resolve, reject) => {
      const t = database.transaction(STORE, mode);
      const result = work(t.objectStore(STORE));
      t.oncomplete = () => resolve(result.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error);
    });
  }

  // A string handed to the game in its own memory (which it frees).
  function toGame(text) {
    const bytes = new TextEncoder().encode(text + "\0");
    const pointer = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, pointer);
    return [pointer, bytes.length - 1];
  }

  function withName(name, call) {
    const [pointer] = toGame(name);
    try {
      call(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  // ---- the panel -------------------------------------------------------------
  const panel = document.createElement("div");
  panel.id = "kept";
  panel.className = "panel";
  panel.hidden = true;
  panel.innerHTML = '<h1>Kept games</h1><p><label><input id="kept-on" type="checkbox"> Keep every game</label></p>' +
    '<div class="scroll"><table id="kept-list"></table></div>' +
    '<div class="actions"><button id="kept-close" type="button">Close</button></div>';
  const button = document.createElement("button");
  button.id = "kept-open";
  button.className = "tool";
  button.type = "button";
  button.tabIndex = -1;
  button.textContent = "Kept games";
  button.addEventListener("mousedown", (e) => e.preventDefault());
  button.addEventListener("click", () => { panel.hidden = !panel.hidden; });

  function cell(row, text, className) {
    const td = document.createElement("td");
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }
  function action(row, label, work) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.className = "kept-" + label.toLowerCase();
    b.addEventListener("click", work);
    cell(row, "", "kept-action").appendChild(b);
  }
  // As the game writes a date: 2027-01-03 06:49, the player's own time.
  function dateText(time) {
    const d = new Date(time);
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  async function text(name) {
    return transaction("readonly", (store) => store.get(name)).then((record) => record && record.text);
  }

  function render() {
    const table = panel.querySelector("#kept-list");
    table.textContent = "";
    if (refused) cell(table.insertRow(), "Games are not kept: " + refused + ".", "kept-none");
    else if (!listed.length) cell(table.insertRow(), "No game kept yet.", "kept-none");
    for (const game of listed) {  // in the game's order: the best, then the latest
      const row = table.insertRow();
      row.dataset.name = game.name;
      cell(row, game.rank > 0 ? game.rank + "." : "", "kept-rank");
      cell(row, dateText(game.time), "kept-date");
      if (game.unchecked) {
        cell(row, "Being checked…", "kept-checking");
      } else if (game.problem !== undefined) {
        // Why it does not replay, in words a touch screen shows too.
        row.classList.add("kept-bad");
        cell(row, "Does not replay: " + game.problem, "kept-problem");
      } else {
        cell(row, game.score, "kept-score");
        cell(row, "level " + game.level, "kept-level");
        cell(row, game.length, "kept-length");
        action(row, "Watch", async () => {
          const t = await text(game.name);
          if (!t) return;
          panel.hidden = true;
          withName(game.name, (p) => Module._vendraKeptWatchNext(p));
          page.replay(new File([t], game.name));
        });
      }
      action(row, "Download", async () => {
        const t = await text(game.name);
        if (!t) return;
        const a = document.createElement("a");
        a.href = URL.createObjectURL(new Blob([t], { type: "text/plain" }));
        a.download = game.name;
        a.click();
        setTimeout(() => URL.revokeObjectURL(a.href), 1000);
      });
      action(row, "Delete", () => {
        remove(game.name);
        withName(game.name, (p) => Module._vendraKeptForget(p));
      });
    }
  }

  // The deletion is done once its transaction completes (a reload before
  // that may undo it); the page marks it, for its tests.
  // The games kept as an earlier visit was left, into the browser's storage.
  async function takeLeftOver() {
    if (!local) return;
    const names = [];
    for (let i = 0; i < local.length; ++i)
      if (local.key(i).startsWith(LEFT_OVER)) names.push(local.key(i));
    for (const key of names) {
      const name = key.slice(LEFT_OVER.length);
      const text = local.getItem(key);
      await transaction("readwrite", (store) => store.put({ name, text }))
        .then(() => local.removeItem(key), (e) => complain("cannot keep " + name, e));
    }
  }

  function remove(name) {
    if (!database) return;
    transaction("readwrite", (store) => store.delete(name))
      .then(() => { document.body.dataset.keptRemoved = name; })
      .catch((e) => complain("cannot delete " + name, e));
  }

  return {
    // Before the game starts: the setting, the panel, and the stored games
    // handed back to be checked.
    start(module, pageObject) {
      Module = module;
      page = pageObject;
      Module.keep = this;
      document.body.appendChild(panel);
      document.getElementById("tools").prepend(button);
      const on = panel.querySelector("#kept-on");
      on.checked = !local || local.getItem(SETTING) !== "off";
      Module._vendraKeepGames(on.checked ? 1 : 0);
      on.addEventListener("change", () => {
        try {
          local.setItem(SETTING, on.checked ? "on" : "off");
        } catch (e) {
          // not remembered: this visit's choice all the same
        }
        Module._vendraKeepGames(on.checked ? 1 : 0);
      });
      panel.querySelector("#kept-close").addEventListener("click", () => { panel.hidden = true; });
      // Leaving the page keeps a game under way as it stands. A page only
      // put aside (persisted) may come back and play on: it keeps the game
      // when it ends.
      window.addEventListener("pagehide", (e) => {
        if (e.persisted) return;
        leaving = true;
        Module._vendraPageLeft();
      });
      return open().then(async (db) => {
        database = db;
        await takeLeftOver();
        const records = await transaction("readonly", (store) => store.getAll());
        for (const record of records) {
          if (typeof record.name !== "string" || typeof record.text !== "string") continue;
          // A NUL would end the name in the game, where it would stand for
          // another game of the first part's name: no kept game's name has one.
          if (record.name.includes("\0")) continue;
          const [name] = toGame(record.name);
          const [body, size] = toGame(record.text);
          // What its last check found, so that it is not replayed again.
          const [memo] = toGame(typeof record.memo === "string" ? record.memo : "");
          Module._vendraKeptAdd(body, size, name, memo);  // takes `body` over
          Module._free(name);
          Module._free(memo);
        }
        Module._vendraKeptLoaded();
        document.body.dataset.kept = "loaded";
      }).catch((e) => {
        // Refused (cookies blocked for the site), or none: said once, and
        // the game goes on keeping nothing.
        Module._vendraKeepGames(0);
        on.checked = false;
        on.disabled = true;
        notKept("the browser gives this page no storage (" + (e && e.message ? e.message : e) + ")");
        Module._vendraKeptLoaded();
        document.body.dataset.kept = "failed";
      });
    },
    store(name, text) {
      const started = performance.now();
      // The browser's storage answers later, when a page being left is
      // gone: the game waits in localStorage, which writes at once, for
      // the next visit to store it.
      if (leaving) {
        try {
          local.setItem(LEFT_OVER + name, text);
        } catch (e) {
          // Too large for localStorage, or none: said where it can still be read.
          console.warn("Vendra: " + name + " cannot be kept as the page is left: " +
                       (e && e.message ? e.message : e));
        }
        return;
      }
      if (!database) return refused ? undefined : failed(name, "no storage");
      transaction("readwrite", (store) => store.put({ name, text }))
        .then(() => {
          console.log("Vendra: kept " + name + " in " + (performance.now() - started).toFixed(1) + " ms");
          document.body.dataset.keptLast = name;
        })
        .catch((e) => failed(name, e));
    },
    remove,
    // What a game's check found, beside it, for the next visit.
    // Written together, in one transaction, with the others of the moment.
    remember(name, memo) {
      if (!database) return;
      memos.set(name, memo);
      if (memos.size > 1) return;
      setTimeout(() => {
        const lines = new Map(memos);
        memos.clear();
        transaction("readwrite", (store) => {
          for (const [n, line] of lines) {
            const request = store.get(n);
            request.onsuccess = () => {
              if (request.result && typeof request.result.text === "string")
                store.put({ ...request.result, memo: line });
            };
          }
          return {};
        }).then(() => {
          // How many are stored, for the page's tests.
          document.body.dataset.keptRemembered = String(Number(document.body.dataset.keptRemembered || 0) + lines.size);
        }).catch((e) => complain("cannot keep what the checks found", e));
      }, 0);
    },
    show(list) {
      listed = list;
      render();
    },
  };
})();
