// Where everything of the page goes: the picture as large as the screen
// allows once the page's own controls have their room beside, above or below
// it, never on it. The controls are the page's buttons (#tools), the touch
// controls (the d-pad, Fire, Bomb and Pause, on a touch screen), the notes
// (#notes: the sound hint, how a replay goes, a new version) and, held
// upright, the hint to turn the phone. Each way of placing them is tried and
// the one that leaves the largest picture wins; the layout is made again
// whenever the screen or what is shown changes.
"use strict";
window.VendraLayout = (function () {
  const WIDTH = 800;
  const HEIGHT = 600;
  const GAP = 8;  // between the controls, and from the screen's edges
  const NOTES_TWO_LINES = 44;  // a note of two lines (index.html's .note)
  const NOTES_NARROWEST = 180;
  const NOTES_WIDEST = 240;

  const clamp = (value, low, high) => Math.min(high, Math.max(low, value));
  const box = (x, y, w, h) => ({ x, y, w, h });

  // The touch controls' sizes for a screen whose shorter side is `short`.
  function touchSizes(short) {
    const fire = Math.round(clamp(short * 0.2, 64, 100));
    return { dpad: Math.round(clamp(short * 0.36, 120, 160)), fire, bomb: Math.round(fire * 0.8), pause: 44 };
  }

  // The picture's box in the area `room`: `width` as the picture wants it
  // for that room, as near the screen's middle as the room lets it, or at
  // the room's top.
  function pictureIn(room, screen, widthFor, top) {
    const w = widthFor(room.w, room.h);
    const h = w * HEIGHT / WIDTH;
    const x = clamp((screen.w - w) / 2, room.x, room.x + room.w - w);
    const y = top ? room.y : clamp((screen.h - h) / 2, room.y, room.y + room.h - h);
    return box(x, y, w, h);
  }

  // Each way of placing the controls: null where they do not fit, else the
  // room left for the picture and, once it is placed, every control's box.
  // `tools(maxWidth)` measures the buttons laid in rows no wider than that
  // ({ w, h }); `column` is them one above the other.
  function ways(screen, touch, sizes, tools, column, hintHeight) {
    const { w: W, h: H } = screen;
    const found = [];
    if (!touch) {
      // Beside: the buttons in a column at the right, the notes under them.
      if (column.h + 2 * GAP <= H)
        found.push({
          name: "beside", room: box(0, 0, W - column.w - 2 * GAP, H),
          place: (picture) => {
            const t = box(W - GAP - column.w, GAP, column.w, column.h);
            // The notes as wide as the bar beside the picture lets them.
            const w = clamp(W - picture.x - picture.w - 2 * GAP, column.w, NOTES_WIDEST);
            return { tools: t, form: "column", notes: box(W - GAP - w, t.y + t.h + GAP, w, H - t.y - t.h - 2 * GAP) };
          },
        });
      // Above: the buttons in a row at the top right, the notes (two lines
      // of them) to their left, or under them where the row leaves too
      // little room.
      const row = tools(W - 2 * GAP);
      const beside = W - row.w - 3 * GAP >= NOTES_NARROWEST;
      const strip = beside ? Math.max(row.h, NOTES_TWO_LINES) : row.h + GAP + NOTES_TWO_LINES;
      found.push({
        name: "above", room: box(0, strip + 2 * GAP, W, H - strip - 2 * GAP),
        place: () => {
          const t = box(W - GAP - row.w, GAP, row.w, row.h);
          const notes = beside ? box(GAP, GAP, t.x - 2 * GAP, strip)
                               : box(GAP, t.y + t.h + GAP, W - 2 * GAP, NOTES_TWO_LINES);
          return { tools: t, form: "row", notes };
        },
      });
      return found;
    }
    const { dpad, fire, bomb, pause } = sizes;
    if (W >= H) {
      // Sides: Pause and the d-pad at the left, the buttons, Bomb and Fire at
      // the right; the notes between Pause and the d-pad.
      const left = Math.max(dpad, pause) + 2 * GAP;
      const right = Math.max(fire, column.w) + 2 * GAP;
      if (pause + dpad + 3 * GAP <= H && column.h + bomb + fire + 4 * GAP <= H)
        found.push({
          name: "sides", room: box(left, 0, W - left - right, H),
          place: () => {
            const p = box(GAP, GAP, pause, pause);
            const d = box(GAP, H - GAP - dpad, dpad, dpad);
            const f = box(W - right / 2 - fire / 2, H - GAP - fire, fire, fire);
            return {
              pause: p, dpad: d, fire: f, bomb: box(f.x + (fire - bomb) / 2, f.y - GAP - bomb, bomb, bomb),
              tools: box(W - GAP - column.w, GAP, column.w, column.h), form: "column",
              notes: box(GAP, p.y + pause + GAP, left - 2 * GAP, d.y - p.y - pause - 2 * GAP),
            };
          },
        });
    }
    // Below: a strip along the bottom with the d-pad and Pause at the left,
    // Bomb and Fire at the right, the buttons and the notes between them.
    // Held upright the buttons go above the picture and the hint to turn
    // the phone stands between the picture and the strip.
    const strip = Math.max(dpad, fire) + 2 * GAP;
    const middleLeft = GAP + dpad + GAP + pause + GAP;
    const middleRight = W - GAP - fire - GAP - bomb - GAP;
    if (middleRight - middleLeft >= 0) {
      const upright = H > W;
      const middle = middleRight - middleLeft;
      const inStrip = !upright && middle >= column.w ? tools(middle) : null;
      const onTop = upright || !inStrip || inStrip.h > strip - 2 * GAP ? tools(W - 2 * GAP) : null;
      const top = onTop ? onTop.h + 2 * GAP : 0;
      const reserve = upright ? hintHeight + NOTES_TWO_LINES + 3 * GAP : 0;
      found.push({
        name: upright ? "upright" : "below", top: upright,
        room: box(0, top, W, H - top - strip - reserve),
        place: (picture) => {
          const d = box(GAP, H - GAP - dpad, dpad, dpad);
          const f = box(W - GAP - fire, H - GAP - fire, fire, fire);
          const placed = {
            dpad: d, fire: f, bomb: box(f.x - GAP - bomb, f.y + fire - bomb, bomb, bomb),
            pause: box(d.x + dpad + GAP, H - GAP - pause, pause, pause),
          };
          if (onTop) {
            placed.tools = box(W - GAP - onTop.w, GAP, onTop.w, onTop.h);
            placed.form = "row";
          } else {
            placed.tools = box(middleLeft + (middle - inStrip.w) / 2, H - strip + GAP, inStrip.w, inStrip.h);
            placed.form = "row";
          }
          if (upright) {
            const gapTop = picture.y + picture.h + GAP;
            const gap = box(GAP, gapTop, W - 2 * GAP, H - strip - gapTop - GAP);
            // The hint and the notes under it, together in the gap's middle.
            const both = hintHeight + GAP + NOTES_TWO_LINES;
            placed.hint = box(gap.x, gap.y + Math.max(0, (gap.h - both) / 2), gap.w, hintHeight);
            placed.notes = box(gap.x, placed.hint.y + hintHeight + GAP, gap.w,
                               Math.max(0, gap.y + gap.h - placed.hint.y - hintHeight - GAP));
          } else if (onTop) {
            placed.notes = box(middleLeft, H - strip + GAP, middle, strip - 2 * GAP);
          } else {
            const y = placed.tools.y + placed.tools.h + GAP;
            placed.notes = box(middleLeft, y, middle, Math.max(0, H - GAP - y));
          }
          return placed;
        },
      });
    }
    return found;
  }

  // The way that leaves the largest picture (the first among equals), with
  // the picture placed and every box in screen coordinates.
  // On a small screen the touch controls shrink (to two thirds at most)
  // before the layout gives up.
  function arrange(screen, touch, widthFor, tools, column, hintHeight) {
    const full = touchSizes(Math.min(screen.w, screen.h));
    for (const k of touch ? [1, 0.85, 0.7] : [1]) {
      const sizes = Object.fromEntries(Object.entries(full).map(([name, size]) => [name, Math.round(size * k)]));
      let best = null;
      for (const way of ways(screen, touch, sizes, tools, column, hintHeight)) {
        if (way.room.w <= 0 || way.room.h <= 0) continue;
        const picture = pictureIn(way.room, screen, widthFor, way.top);
        if (!best || picture.w > best.picture.w + 0.5) best = { name: way.name, picture, way };
      }
      if (best) return { name: best.name, picture: best.picture, placed: best.way.place(best.picture), sizes };
    }
    // A screen too small for any of them: the picture alone, the controls
    // over it in its corners.
    const { w: W, h: H } = screen;
    const { dpad, fire, bomb, pause } = full;
    const f = box(W - GAP - fire, H - GAP - fire, fire, fire);
    return {
      name: "over", picture: pictureIn(box(0, 0, W, H), screen, widthFor, false), sizes: full,
      placed: { tools: box(W - GAP - column.w, GAP, column.w, column.h), form: "column",
                dpad: box(GAP, H - GAP - dpad, dpad, dpad), fire: f, pause: box(GAP, GAP, pause, pause),
                bomb: box(f.x - GAP - bomb, H - GAP - bomb, bomb, bomb) },
    };
  }

  function put(element, b) {
    if (!element) return;
    if (!b) {
      element.style.display = "none";
      return;
    }
    element.style.display = "";
    element.style.left = b.x + "px";
    element.style.top = b.y + "px";
    element.style.width = b.w + "px";
    element.style.height = b.h + "px";
  }

  // The screen's own room: the window less the parts a phone's notch or
  // rounded corners keep (the safe area).
  function safeArea(probe) {
    const style = getComputedStyle(probe);
    const inset = (side) => parseFloat(style.getPropertyValue("padding-" + side)) || 0;
    return { left: inset("left"), top: inset("top"),
             w: window.innerWidth - inset("left") - inset("right"),
             h: window.innerHeight - inset("top") - inset("bottom") };
  }

  function start(canvas, picture) {
    const body = document.body;
    const tools = document.getElementById("tools");
    const notes = document.getElementById("notes");
    const probe = document.createElement("div");
    probe.style.cssText = "position: fixed; visibility: hidden; pointer-events: none; padding: " +
      "env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
    body.appendChild(probe);

    // The buttons' size laid in rows no wider than `maxWidth`, or in a column.
    function measure(form, maxWidth) {
      tools.dataset.form = form;
      tools.style.width = form === "row" ? "max-content" : "";
      tools.style.maxWidth = form === "row" ? maxWidth + "px" : "";
      tools.style.height = "";
      const r = tools.getBoundingClientRect();
      return { w: Math.ceil(r.width), h: Math.ceil(r.height) };
    }

    // The notes in their order (a new version, a replay, the sound) as far as
    // their room holds them whole, the first one always (cut short where it
    // must be); the others wait for room.
    function fitNotes() {
      const room = notes.getBoundingClientRect();
      let first = true;
      for (const note of notes.children) note.style.visibility = "";
      for (const note of notes.children) {
        if (note.hidden) continue;
        const r = note.getBoundingClientRect();
        if (!first && (r.bottom > room.bottom + 0.5 || r.right > room.right + 0.5)) note.style.visibility = "hidden";
        first = false;
      }
    }

    function update() {
      const area = safeArea(probe);
      const screen = box(0, 0, area.w, area.h);
      const touch = body.dataset.controls === "touch";
      const hint = document.getElementById("turn-hint");
      const upright = touch && screen.h > screen.w;
      const hintHeight = upright && hint ? 52 : 0;
      const column = measure("column");
      const rows = new Map();
      const rowsUpTo = (maxWidth) => {
        const key = Math.floor(maxWidth);
        if (!rows.has(key)) rows.set(key, measure("row", key));
        return rows.get(key);
      };
      const layout = arrange(screen, touch, picture.widthFor, rowsUpTo, column, hintHeight);
      const shift = (b) => b && box(b.x + area.left, b.y + area.top, b.w, b.h);
      const { placed } = layout;
      const p = shift(layout.picture);
      picture.place(p.x, p.y, p.w);
      tools.dataset.form = placed.form;
      tools.style.maxWidth = "";
      put(tools, shift(placed.tools));
      tools.style.height = "";
      put(notes, shift(placed.notes));
      for (const name of ["dpad", "fire", "bomb", "pause"])
        put(document.getElementById(name === "pause" ? "pause-control" : name), touch ? shift(placed[name]) : null);
      if (hint) put(hint, upright ? shift(placed.hint) : null);
      fitNotes();
      body.dataset.layout = layout.name;  // which way won, for the tests and a reader of the page
    }

    let pending = false;
    function soon() {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        update();
      });
    }
    window.addEventListener("resize", update);
    document.addEventListener("fullscreenchange", update);
    // The touch controls shown or hidden, the page ended, a button's word
    // changed; a note shown, hidden or changed.
    new MutationObserver(soon).observe(body, { attributes: true, attributeFilter: ["data-controls", "data-state"] });
    new MutationObserver(soon).observe(tools, { childList: true, subtree: true, characterData: true });
    new MutationObserver(fitNotes).observe(notes, { childList: true, subtree: true, characterData: true,
                                                    attributes: true, attributeFilter: ["hidden"] });
    update();
    return { update };
  }

  return { start };
})();
