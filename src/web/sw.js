// The page's service worker: keeps every file of one version of the page
// (the page, its scripts, the game, the picture pack, the sounds, the icons)
// so that after one visit the game starts and plays with no network. The
// build stamps it (offline.cmake) with its version and each file's SHA-256:
// a file fetched that is not of this version fails the install, which the
// browser tries again later, so the files kept are always of one version.
// A new version installs beside the old one and waits until the player asks
// for it (the page says it is ready); only then does it take over, and the
// page reloads on it whole.
"use strict";
const STAMP = "@VENDRA_STAMP@";
const FILES = @VENDRA_FILES@;
const PREFIX = "vendra-";
const CACHE = PREFIX + STAMP;
// Where the page is, so that its files are known by their paths under it.
const SCOPE = new URL("./", self.location).pathname;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function keep(cache, path) {
  const response = await fetch(new Request(path, { cache: "no-store" }));
  if (!response.ok) throw new Error(path + ": " + response.status + " " + response.statusText);
  const hash = await sha256(await response.clone().arrayBuffer());
  if (!FILES[path].includes(hash)) throw new Error(path + " is not of version " + STAMP);
  await cache.put(path, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.keys(FILES).map((path) => keep(cache, path)));
    } catch (e) {
      await caches.delete(CACHE);  // nothing half kept
      throw e;
    }
  })());
});

// The older versions' files go once this one has taken over.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

// The page asks for the version waiting once the player chose to reload.
self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "vendra-update") self.skipWaiting();
});

// The page's files from this version's keeping, the network only for what
// is not kept (or was lost from the browser's storage); anything else
// (other addresses, the single pictures) as the browser would.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(SCOPE)) return;
  let path = decodeURIComponent(url.pathname.slice(SCOPE.length));
  if (path === "") path = "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, path)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(CACHE)).match(path);
    return kept || fetch(request);
  })());
});
