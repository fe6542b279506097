// The page installed and offline: registers the service worker (sw.js),
// which keeps this version's files, says when a new version is ready and
// reloads on it when the player asks; and checks that the game and its
// pictures are of this page's version (window.VendraBuild, stamped by the
// build), so that the page never runs one version's game with another's
// pictures, whatever a server or a cache hands it.
"use strict";
window.VendraOffline = (function () {
  const build = window.VendraBuild || { stamp: "", files: {} };
  // Unstamped (the page's source opened as it is): nothing to check against.
  const stamped = !/^@/.test(build.stamp);

  async function sha256(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // "" when `bytes`, fetched from `path`, are this version's, else what is
  // wrong. Browsers keep the digest from pages not served securely: there
  // it is not checked.
  async function check(path, bytes) {
    if (!stamped || !window.crypto || !crypto.subtle) return "";
    const wanted = build.files[path];
    if (!wanted) return "";
    if (wanted.includes(await sha256(bytes))) return "";
    return path + " is not the file of this page's version (" + build.stamp + "): damaged, or of " +
           "another version; reload the page";
  }

  // The game's WebAssembly, checked before it runs (emscripten's
  // instantiateWasm hook).
  function instantiateWasm(imports, done, fail) {
    (async () => {
      const response = await fetch("vendra.wasm");
      if (!response.ok) throw new Error("vendra.wasm cannot be fetched: " + response.status + " " + response.statusText);
      const bytes = await response.arrayBuffer();
      const wrong = await check("vendra.wasm", bytes);
      if (wrong) throw new Error(wrong);
      const { instance, module } = await WebAssembly.instantiate(bytes, imports);
      done(instance, module);
    })().catch(fail);
    return {};
  }

  // The service worker, where the browser has them and the page is served
  // securely (https, or this machine); `reloadButton` is the word that a
  // new version is ready, which reloads on it.
  function start(reloadButton) {
    if (!stamped || !("serviceWorker" in navigator) || !window.isSecureContext) {
      document.body.dataset.offline = "none";
      return;
    }
    let asked = false;
    const container = navigator.serviceWorker;
    container.register("sw.js").then((registration) => {
      const waiting = () => {
        // Only an update: the first version installed has nothing to replace.
        if (!registration.waiting || !container.controller) return;
        reloadButton.hidden = false;
        document.body.dataset.offline = "update-ready";
      };
      const follow = (worker) => {
        if (worker) worker.addEventListener("statechange", waiting);
      };
      follow(registration.installing);
      registration.addEventListener("updatefound", () => follow(registration.installing));
      // Kept: a version's files are all in the browser's keeping.
      container.ready.then(() => {
        if (document.body.dataset.offline !== "update-ready") document.body.dataset.offline = "kept";
      });
      waiting();
      reloadButton.addEventListener("click", () => {
        if (!registration.waiting) return location.reload();
        asked = true;
        registration.waiting.postMessage({ type: "vendra-update" });
      });
      // A new version looked for now and then while the page stays open,
      // and when the player comes back to it.
      const look = () => registration.update().catch(() => {});
      setInterval(look, 60 * 60 * 1000);
      document.addEventListener("visibilitychange", () => { if (!document.hidden) look(); });
    }).catch((e) => {
      console.warn("Vendra: no playing offline: " + e.message);
      document.body.dataset.offline = "failed";
    });
    // The new version took over: the page that asked loads again, whole, on it.
    container.addEventListener("controllerchange", () => {
      if (asked) location.reload();
    });
  }

  return { stamp: build.stamp, check, instantiateWasm, start };
})();
