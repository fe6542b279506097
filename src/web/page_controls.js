// The page's controls beside the keyboard and the mouse: touch controls over
// the picture (a d-pad, Fire, Bomb, Pause), gamepads read every frame, taps
// on the picture, and on a phone the whole screen held sideways. The touch
// controls and the pads go to the game as pads (vendraPads): the game's one
// mapping turns them into its usual keys and clicks.
"use strict";
window.VendraControls = (function () {
  // PadState as the game lays it out, the buttons' bits and the arrows'
  // bits: the game tells them (vendraPadLayout) when the controls start.
  let LAYOUT = null;
  let BUTTON = null;
  let ARROWS = null;
  // The browser's standard gamepad layout: its button numbers for ours.
  const STANDARD = [[0, "a"], [1, "b"], [2, "x"], [3, "y"], [8, "back"], [9, "start"], [12, "up"],
                    [13, "down"], [14, "left"], [15, "right"]];

  // Their look; their places and sizes are the layout's (page_layout.js),
  // beside the picture, never on it.
  const STYLE = `
    #touch { position: fixed; inset: 0; pointer-events: none; z-index: 5; display: none; }
    body[data-controls="touch"] #touch { display: block; }
    body[data-state="ended"] #touch, body[data-state="ended"] #turn-hint { display: none !important; }
    #touch button { position: absolute; pointer-events: auto; margin: 0; padding: 0; box-sizing: border-box;
      font: bold 16px var(--face); color: var(--cream); text-shadow: 1px 1px 0 var(--ink); border-radius: 50%;
      background: radial-gradient(circle at 50% 35%, var(--navy3), var(--navy1) 70%);
      border: 2px solid var(--brass1); box-shadow: 0 0 0 1px var(--ink), inset 0 1px 0 var(--brass3);
      touch-action: none; -webkit-tap-highlight-color: transparent; }
    #touch button.pressed { color: var(--ink); text-shadow: none;
      background: radial-gradient(circle at 50% 35%, var(--brass3), var(--brass2) 70%); }
    #dpad { position: absolute; pointer-events: auto; touch-action: none; border-radius: 50%; box-sizing: border-box;
      background: var(--navy0); border: 2px solid var(--brass1); box-shadow: 0 0 0 1px var(--ink); }
    #dpad button { width: 36%; height: 36%; border-radius: 22%; pointer-events: none; }
    #dpad .up { left: 32%; top: 2%; } #dpad .down { left: 32%; bottom: 2%; }
    #dpad .left { left: 2%; top: 32%; } #dpad .right { right: 2%; top: 32%; }
    #pause-control { font-size: 14px; }
    #turn-hint { position: fixed; z-index: 6; display: flex; align-items: center; justify-content: center;
      box-sizing: border-box; padding: 8px 12px; text-align: center; font: bold 17px var(--face);
      color: var(--brass3); text-shadow: 1px 1px 0 var(--ink); background: var(--navy1);
      border: 1px solid var(--ink); border-radius: 6px;
      box-shadow: inset 0 0 0 1px var(--brass3), inset 0 0 0 2px var(--brass1); pointer-events: none; }
  `;

  function element(tag, attributes, parent, text) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    if (text) made.textContent = text;
    parent.appendChild(made);
    return made;
  }

  function makeControls() {
    const style = document.createElement("style");
    style.textContent = STYLE;
    document.head.appendChild(style);
    const layer = element("div", { id: "touch", role: "group", "aria-label": "Touch controls" }, document.body);
    const dpad = element("div", { id: "dpad", role: "group", "aria-label": "Steering" }, layer);
    const arrows = {};
    for (const [name, label, glyph] of [["up", "Nose up", "\u25B2"], ["down", "Nose down", "\u25BC"],
                                        ["left", "Slower", "\u25C0"], ["right", "Faster", "\u25B6"]])
      arrows[name] = element("button", { type: "button", class: name, "aria-label": label, tabindex: "-1" }, dpad, glyph);
    const fire = element("button", { id: "fire", type: "button", "aria-label": "Fire", tabindex: "-1" }, layer, "Fire");
    const bomb = element("button", { id: "bomb", type: "button", "aria-label": "Bomb", tabindex: "-1" }, layer, "Bomb");
    const pause = element("button", { id: "pause-control", type: "button", "aria-label": "Pause", tabindex: "-1" }, layer, "II");
    element("div", { id: "turn-hint", role: "status" }, document.body, "Turn your phone sideways to play");
    return { dpad, arrows, fire, bomb, pause };
  }

  // The gamepads' states; an odd pad (buttons or axes missing, not numbers)
  // reads as well as it can, and a browser that throws reads as none.
  function readPads() {
    let pads;
    try {
      pads = navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
    } catch (e) {
      return [];
    }
    const states = [];
    for (const pad of pads) {
      // A pad whose fields cannot be read (a getter that throws) is no pad.
      try {
        if (!pad || pad.connected === false) continue;
        let buttons = 0;
        const list = pad.buttons || [];
        for (const [index, name] of STANDARD) {
          const bit = BUTTON[name];
          const button = list[index];
          const held = typeof button === "object" && button !== null
            ? button.pressed === true || Number(button.value) > 0.5 : Number(button) > 0.5;
          if (held) buttons |= 1 << bit;
        }
        const axes = pad.axes || [];
        states.push({ buttons, x: Number(axes[0]), y: Number(axes[1]), touch: false });
      } catch (e) {
        continue;
      }
    }
    return states;
  }

  function start({ module, canvas, picturePoint, running }) {
    LAYOUT = JSON.parse(module.UTF8ToString(module._vendraPadLayout()));
    BUTTON = LAYOUT.buttons;
    ARROWS = LAYOUT.arrows;
    const controls = makeControls();
    const body = document.body;
    const fingers = new Map();  // pointer id -> what it holds
    let lastSent = "";

    // Shown on a touch screen until a keyboard or a pad is used, and again
    // with the next touch.
    const coarse = window.matchMedia && window.matchMedia("(any-pointer: coarse)").matches;
    body.dataset.controls = navigator.maxTouchPoints > 0 || coarse ? "touch" : "none";
    function hideTouch(by) {
      if (body.dataset.controls === "touch") body.dataset.controls = by;
    }

    function touchPad() {
      const pad = { buttons: 0, x: 0, y: 0, touch: true };
      for (const held of fingers.values()) {
        if (held.control === "fire") pad.buttons |= 1 << BUTTON.a;
        if (held.control === "bomb") pad.buttons |= 1 << BUTTON.b;
        if (held.control === "pause") pad.buttons |= 1 << BUTTON.start;
        if (held.control === "dpad") {
          pad.x = held.x;
          pad.y = held.y;
        }
      }
      return pad;
    }

    function showPressed(pad) {
      const arrows = module._vendraStickArrows(pad.x, pad.y);
      for (const [name, bit] of Object.entries(ARROWS)) controls.arrows[name].classList.toggle("pressed", (arrows & bit) !== 0);
      controls.fire.classList.toggle("pressed", (pad.buttons & (1 << BUTTON.a)) !== 0);
      controls.bomb.classList.toggle("pressed", (pad.buttons & (1 << BUTTON.b)) !== 0);
      controls.pause.classList.toggle("pressed", (pad.buttons & (1 << BUTTON.start)) !== 0);
    }

    // Every pad as it stands, the touch controls last, to the game; only
    // when something changed.
    function send(pads) {
      if (!running()) return;
      const touch = touchPad();
      const all = pads.concat([touch]).slice(0, module._vendraMaxPads());
      const text = JSON.stringify(all);
      if (text === lastSent) return;
      lastSent = text;
      showPressed(touch);
      const at = module._vendraPadStates();
      const size = LAYOUT.bytes;
      const view = new DataView(module.HEAPU8.buffer, at, all.length * size);
      all.forEach((pad, i) => {
        view.setUint32(i * size, pad.buttons >>> 0, true);
        view.setFloat32(i * size + LAYOUT.stickX, pad.x, true);
        view.setFloat32(i * size + LAYOUT.stickY, pad.y, true);
        view.setUint8(i * size + LAYOUT.touch, pad.touch ? 1 : 0);
      });
      module._vendraPads(all.length);
    }

    let pads = [];
    function frame() {
      pads = readPads();
      if (pads.some((p) => p.buttons !== 0 || Math.abs(p.x) > 0.5 || Math.abs(p.y) > 0.5)) hideTouch("pad");
      send(pads);
      const paused = running() && module._vendraPaused() ? "yes" : "no";
      if (body.dataset.paused !== paused) {
        body.dataset.paused = paused;
        controls.pause.setAttribute("aria-pressed", paused === "yes" ? "true" : "false");
      }
      window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);

    // What a finger at (x, y) holds: a control, the d-pad with its place
    // from the middle (1 at the rim), or nothing.
    function hit(x, y) {
      const d = controls.dpad.getBoundingClientRect();
      const radius = d.width / 2;
      const dx = (x - d.left - radius) / radius;
      const dy = (y - d.top - d.height / 2) / (d.height / 2);
      if (Math.hypot(dx, dy) <= 1.15) return { control: "dpad", x: dx, y: dy };
      for (const name of ["fire", "bomb", "pause"]) {
        const r = controls[name].getBoundingClientRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return { control: name };
      }
      return null;
    }

    function onDown(e) {
      e.preventDefault();
      const held = hit(e.clientX, e.clientY);
      if (held) fingers.set(e.pointerId, held);
      send(pads);
    }
    for (const target of [controls.dpad, controls.fire, controls.bomb, controls.pause])
      target.addEventListener("pointerdown", onDown);
    // Every finger on its own: one that slides off its control lets go of
    // it, and one that slides onto another holds that.
    window.addEventListener("pointermove", (e) => {
      const held = fingers.get(e.pointerId);
      if (!held) return;
      const now = hit(e.clientX, e.clientY);
      if (now) fingers.set(e.pointerId, now);
      else fingers.delete(e.pointerId);
      send(pads);
    });
    for (const type of ["pointerup", "pointercancel"])
      window.addEventListener(type, (e) => {
        if (fingers.delete(e.pointerId)) send(pads);
        if (type === "pointerup" && e.pointerType === "touch") wholeScreenOnce();
      });
    // A screen reader's activation (a click without a pointer) presses and
    // lets go at once.
    const clickControls = [[controls.fire, "fire"], [controls.bomb, "bomb"], [controls.pause, "pause"],
                           [controls.arrows.up, "up"], [controls.arrows.down, "down"],
                           [controls.arrows.left, "left"], [controls.arrows.right, "right"]];
    for (const [target, name] of clickControls)
      target.addEventListener("click", (e) => {
        if (e.detail !== 0) return;
        const held = ARROWS[name] ? { control: "dpad", x: name === "left" ? -1 : name === "right" ? 1 : 0,
                                                        y: name === "up" ? -1 : name === "down" ? 1 : 0 }
                                  : { control: name };
        fingers.set("activation", held);
        send(pads);
        fingers.delete("activation");
        send(pads);
      });

    // A tap on the picture: the pointer there, and a click when the finger
    // leaves it there (Start, Exit, leaving game over; going on when paused).
    const taps = new Set();
    canvas.addEventListener("pointerdown", (e) => {
      if (e.pointerType === "mouse") return;  // the page's mouse handlers have it
      e.preventDefault();
      taps.add(e.pointerId);
      if (running()) module._vendraMouseMove(...picturePoint(e), 1);
    });
    for (const type of ["pointerup", "pointercancel"])
      window.addEventListener(type, (e) => {
        if (!taps.delete(e.pointerId) || type === "pointercancel" || !running()) return;
        const [x, y] = picturePoint(e);
        if (x >= 0 && y >= 0 && x < 800 && y < 600) module._vendraClick(1);
      });

    window.addEventListener("keydown", () => hideTouch("keyboard"), true);
    // Any touch brings the controls back, also one where they were hidden
    // (beside the picture): seen before the element under it sees it.
    document.addEventListener("pointerdown", (e) => {
      if (e.pointerType !== "mouse") body.dataset.controls = "touch";
    }, true);

    // No zoom, scrolling, selection or menu of the page's own under fingers.
    for (const type of ["contextmenu", "dblclick", "gesturestart", "selectstart"])
      document.addEventListener(type, (e) => e.preventDefault());

    // On a phone: the whole screen, held sideways, where the browser allows;
    // asked once, as the first touch ends (the browser wants a gesture).
    let askedForWholeScreen = false;
    function wholeScreenOnce() {
      if (askedForWholeScreen || !coarse) return;
      askedForWholeScreen = true;
      const root = document.documentElement;
      if (document.fullscreenElement || !root.requestFullscreen) return;
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    }
  }

  return { start };
})();
