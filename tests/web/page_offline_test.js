// Browser tests of the page installed and offline, in headless Chromium as
// page_test.js drives it:
//
//   node page_offline_test.js BUILD_WEB CHECK CMAKE PACK_TOOL
//
// CHECK is one of:
//   manifest  the page names its manifest, which parses and names its icons
//             (plain and maskable, 192 and 512 pixels), each there at its
//             size; the favicon and Apple's icon are there; the manifest asks
//             for a landscape screen of its own and the theme's colour;
//             Chromium finds the page installable
//   offline   after one visit the service worker is active and keeps every
//             file; with the server gone a reload shows the menu, its
//             pictures at their places, and a game starts
//   update    build A served and visited, then build B (another pack, another
//             game: a copy of A restamped by offline.cmake through CMAKE, its
//             pack made by PACK_TOOL): the page says a new version is ready
//             and still runs A meanwhile; its Reload runs B whole, with B's
//             pack; a page of A handed B's pack or B's game refuses to start.
//             KEEP_SHOTS=DIR keeps a screenshot of the word that B is ready
// Every check also fails when anything reached the console as an error.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { serve, openPage, expect, ticksTo, canvasPixels, clickStart, readPack, spriteFaults, report, START, EXIT } =
  require("./page_test.js");

const SOURCE = path.join(__dirname, "..", "..", "src", "web");

// A PNG's width and height (its IHDR chunk).
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString("latin1", 1, 4) !== "PNG") return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

async function checkManifest(root, failures) {
  const { server, port } = await serve(root);
  const { page, problems, close } = await openPage(port, "?seed=1");
  try {
    const links = await page.evaluate(() => Object.fromEntries(
      Array.from(document.querySelectorAll("link[rel]"), (l) => [l.rel + (l.sizes.value ? " " + l.sizes.value : ""),
                                                                   l.getAttribute("href")])));
    const manifestFile = links.manifest && path.join(root, links.manifest);
    let manifest = null;
    try {
      manifest = JSON.parse(fs.readFileSync(manifestFile, "utf8"));
    } catch (e) {
      failures.push("the manifest parses: " + e.message);
      return;
    }
    expect(failures, "the manifest names the game", manifest.name === "Vendra" && manifest.short_name === "Vendra"
      ? "" : JSON.stringify([manifest.name, manifest.short_name]));
    expect(failures, "a landscape screen of its own, the theme's colour, the page as its start",
           ["fullscreen", "standalone"].includes(manifest.display) && manifest.orientation === "landscape" &&
           /^#[0-9a-f]{6}$/.test(manifest.theme_color) && /^#[0-9a-f]{6}$/.test(manifest.background_color) &&
           fs.existsSync(path.join(root, new URL(manifest.start_url, "http://h/").pathname, "index.html"))
             ? "" : JSON.stringify(manifest));
    const icons = manifest.icons || [];
    for (const purpose of ["any", "maskable"])
      for (const size of [192, 512]) {
        const icon = icons.find((i) => i.sizes === `${size}x${size}` && (i.purpose || "any").split(" ").includes(purpose));
        const actual = icon && pngSize(path.join(root, icon.src));
        expect(failures, `a ${purpose} icon of ${size} x ${size} pixels`,
               actual && actual[0] === size && actual[1] === size && icon.type === "image/png"
                 ? "" : JSON.stringify([icon, actual]));
      }
    for (const [rel, size] of [["icon 32x32", 32], ["apple-touch-icon", 180]]) {
      const actual = links[rel] && pngSize(path.join(root, links[rel]));
      expect(failures, `the page's ${rel} at ${size} pixels`,
             actual && actual[0] === size ? "" : JSON.stringify([links[rel], actual]));
    }
    // The browser reads the manifest as the page names it.
    const cdp = await page.context().newCDPSession(page);
    const read = await cdp.send("Page.getAppManifest");
    expect(failures, "Chromium reads the manifest without a fault",
           read.errors.length === 0 && read.data ? "" : JSON.stringify(read.errors));
    await installed(page);
    const installable = await cdp.send("Page.getInstallabilityErrors");
    expect(failures, "Chromium finds the page installable once its service worker runs",
           installable.installabilityErrors.length === 0 ? "" : JSON.stringify(installable.installabilityErrors));
    failures.push(...problems);
  } finally {
    await close();
    server.close();
  }
}

// The page's service worker active and controlling it; its files kept.
async function installed(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const names = await caches.keys();
    const kept = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
    return { active: registration.active && registration.active.state, caches: names, kept };
  });
}

// The page done with fetching (its sounds loaded), so that a reload
// breaks off no request.
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.state === "running" && VendraSound.loaded === 13, null,
                             { timeout: 30000 });
}

function stop(server) {
  server.close();
  server.closeAllConnections();
}

// The files the service worker of a build keeps.
function keptFiles(root) {
  const text = fs.readFileSync(path.join(root, "sw.js"), "utf8");
  return Object.keys(JSON.parse(text.match(/const FILES = (\{[^;]*\});/)[1].replace(/,\s*\}$/, "}")));
}

async function checkOffline(root, failures) {
  const { server, port } = await serve(root);
  const { page, problems, close } = await openPage(port, "?seed=3");
  try {
    const online = await installed(page);
    const files = keptFiles(root);
    expect(failures, "after one visit the service worker is active, every file kept",
           online.active === "activated" && online.caches.length === 1 && online.kept === files.length
             ? "" : JSON.stringify(online) + ` of ${files.length}`);
    await ticksTo(page, 3);
    await settled(page);
    stop(server);
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state, null, { timeout: 30000 });
    const state = await page.evaluate(() => document.body.dataset.state);
    expect(failures, "offline, a reload starts the game", state === "running" ? "" : state);
    if (state === "running") {
      await ticksTo(page, 3);
      const after = await canvasPixels(page);
      const pictures = readPack(path.join(root, "Data", "pictures.pack"));
      const faults = [["Start", "bg_start.bmp", START.drawnAt], ["Exit", "bg_exit.bmp", EXIT.drawnAt],
                      ["help panel", "bg_help.bmp", [600, 20]]]
        .map(([name, file, [x, y]]) => [name, spriteFaults(after, pictures[file], x, y, false)])
        .filter(([, fault]) => fault).map(([name, fault]) => `${name}: ${fault}`);
      expect(failures, "offline, the menu's pictures at their places", faults.join("; "));
      await clickStart(page);
      await page.waitForFunction(() => Module._vendraGameState() === 1, null, { timeout: 10000 });
      expect(failures, "offline, a game starts and plays", "");
    }
    // The browser reports each request it could not make while offline: the
    // page makes none but for the service worker's own look for a new version.
    failures.push(...problems.filter((p) => !/sw\.js|ERR_INTERNET_DISCONNECTED/.test(p)));
  } finally {
    await close();
  }
}

// Build B: a copy of A with the lit Start button in the place of the
// unlit one (so its menu shows it lit), its game a byte longer (a custom
// section of WebAssembly, which changes nothing it does), restamped.
function buildB(rootA, tools, work) {
  const rootB = path.join(work, "B");
  fs.cpSync(rootA, rootB, { recursive: true, filter: (f) => !/CMakeFiles|Testing|\.cmake$|tests$/.test(f) });
  const data = path.join(work, "data");
  fs.mkdirSync(data);
  for (const file of fs.readdirSync(path.join(rootA, "Data")))
    if (file.endsWith(".bmp")) fs.copyFileSync(path.join(rootA, "Data", file), path.join(data, file));
  fs.copyFileSync(path.join(data, "bg_start2.bmp"), path.join(data, "bg_start.bmp"));
  execFileSync(tools.packTool, [data, path.join(rootB, "Data", "pictures.pack")]);
  fs.writeFileSync(path.join(rootB, "Data", "pictures.pack.gz"),
                   zlib.gzipSync(fs.readFileSync(path.join(rootB, "Data", "pictures.pack")), { level: 9 }));
  const name = Buffer.from("vendra-test-build-b");
  fs.appendFileSync(path.join(rootB, "vendra.wasm"), Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]));
  execFileSync(tools.cmake, [`-DROOT=${rootB}`, `-DSOURCE=${SOURCE}`, "-P", path.join(SOURCE, "offline.cmake")]);
  return rootB;
}

const stampOf = (root) => fs.readFileSync(path.join(root, "sw.js"), "utf8").match(/const STAMP = "(\w+)"/)[1];

// The menu's Start button's middle pixel, with no pointer on it: B's pack
// shows it lit.
async function startLit(page) {
  return (await canvasPixels(page))[START.inside[1] * 800 + START.inside[0]];
}

async function checkUpdate(rootA, tools, failures) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vendra-update-"));
  try {
    const rootB = buildB(rootA, tools, work);
    const [stampA, stampB] = [stampOf(rootA), stampOf(rootB)];
    let served = rootA;
    const { server, port } = await serve(() => served);
    const { page, problems, close } = await openPage(port, "?seed=5");
    try {
      await installed(page);
      await ticksTo(page, 3);
      const unlit = await startLit(page);
      await settled(page);
      await page.reload();  // now under the service worker's control
      await settled(page);
      served = rootB;
      await page.reload();  // A from its keeping; B fetched meanwhile
      await settled(page);
      const told = await page.waitForFunction(() => document.body.dataset.offline === "update-ready", null,
                                              { timeout: 20000 }).then(() => true, () => false);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const note = await page.locator("#update-reload").isVisible() && await page.locator("#update-reload").innerText();
      // Among the page's buttons, beside the picture, not on it.
      const clear = await page.evaluate(() => {
        const b = document.getElementById("update-reload").getBoundingClientRect();
        const p = document.getElementById("screen").getBoundingClientRect();
        return b.right <= p.left || b.left >= p.right || b.bottom <= p.top || b.top >= p.bottom;
      });
      const meanwhile = await page.evaluate(() => VendraBuild.stamp);
      if (process.env.KEEP_SHOTS) await page.screenshot({ path: path.join(process.env.KEEP_SHOTS, "update-ready.png") });
      expect(failures, "B served: the page says a new version is ready, and runs A meanwhile",
             told && note === "A new version is ready: reload" && clear && meanwhile === stampA
               ? "" : JSON.stringify([told, note, clear, meanwhile, stampA]));
      await Promise.all([page.waitForNavigation({ timeout: 20000 }), page.click("#update-reload")]);
      await page.waitForFunction(() => document.body.dataset.state, null, { timeout: 30000 });
      await ticksTo(page, 3);
      const now = await page.evaluate(() => [VendraBuild.stamp, document.body.dataset.state]);
      const lit = await startLit(page);
      expect(failures, "after Reload the page runs B whole, with B's pack",
             now[0] === stampB && now[1] === "running" && lit !== unlit ? "" : JSON.stringify([now, stampB, lit, unlit]));
      const kept = await installed(page);
      expect(failures, "and only B's files are kept", kept.caches.join() === "vendra-" + stampB ? "" : kept.caches.join());
      failures.push(...problems);
    } finally {
      await close();
      server.close();
    }

    // Fresh visits to A whose pack or game comes from B: refused, by name.
    for (const file of ["Data/pictures.pack.gz", "vendra.wasm"]) {
      const mixed = await serve(rootA);
      const opened = await openPage(mixed.port, "?seed=5", undefined, async (p) => {
        await p.route("**/" + file, (route) => route.fulfill({ status: 200, body: fs.readFileSync(path.join(rootB, file)) }));
      });
      try {
        const [state, text] = await opened.page.evaluate(() => [document.body.dataset.state,
                                                                document.getElementById("error-text").textContent]);
        expect(failures, `a page of A handed B's ${file} refuses to start, naming it`,
               state === "failed" && text.includes(file + " is not the file of this page's version (" + stampA + ")")
                 ? "" : JSON.stringify([state, text]));
      } finally {
        await opened.close();
        mixed.server.close();
      }
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

async function main() {
  const [buildWeb, check, cmake, packTool] = process.argv.slice(2);
  const root = path.resolve(buildWeb);
  const tools = { cmake, packTool: packTool && path.resolve(packTool) };
  const failures = [];
  if (check === "manifest") await checkManifest(root, failures);
  else if (check === "offline") await checkOffline(root, failures);
  else if (check === "update") await checkUpdate(root, tools, failures);
  else failures.push("unknown check " + check);
  return failures;
}

report(main);
