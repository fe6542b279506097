// Touch words: on a touch screen the game's pictures still teach keys (the
// menu's controls panel shows SPACE, CTRL and X, game over says "Click or
// press Enter"); the page lays what to tap instead over those very words,
// in the panels' own colours. The game's picture itself stays as it is.
"use strict";
window.VendraWords = (function () {
  // Where the words go, in picture pixels [left, top, width, height], by the
  // game's screen: over the controls panel's key caps (drawn at (600, 20),
  // tools/art/panels.py) and over game over's line.
  const MENU = 0;
  const GAME_OVER = 2;
  const WORDS = {
    [MENU]: [
      { at: [610, 49, 47, 18], text: "FIRE", label: "Fire fires the gun" },
      { at: [610, 73, 47, 18], text: "BOMB", label: "Bomb drops the bomb" },
      { at: [610, 97, 47, 18], text: "\u25B2 \u25BC", label: "The d-pad's up and down turn the nose" },
      { at: [610, 121, 47, 18], text: "\u25C0 \u25B6", label: "The d-pad's left and right slow down and speed up" },
    ],
    [GAME_OVER]: [{ at: [322, 252, 156, 14], text: "Tap to go on", label: "Tap to go on", line: true }],
  };

  const STYLE = `
    #touch-words { position: fixed; pointer-events: none; z-index: 2; }
    #touch-words span { position: absolute; display: flex; align-items: center; justify-content: center;
      box-sizing: border-box; background: var(--navy1); color: var(--cream); white-space: nowrap; }
    #touch-words span.key { border-radius: 999px; font-weight: bold; letter-spacing: 0.03em;
      background: radial-gradient(circle at 50% 35%, var(--navy3), var(--navy1) 75%);
      border: 1px solid var(--brass1); box-shadow: 0 0 0 1px var(--ink); text-shadow: 1px 1px 0 var(--ink); }
  `;

  function start(module, canvas) {
    const style = document.createElement("style");
    style.textContent = STYLE;
    document.head.appendChild(style);
    const layer = document.createElement("div");
    layer.id = "touch-words";
    layer.hidden = true;
    document.body.appendChild(layer);
    let shown = null;  // the screen whose words are up
    let place = "";

    function frame() {
      // Not while a replay plays or shows its end: the recording plays then.
      // Nor while the game stands still (paused, the options or the board's
      // panels open): a menu or a panel stands over the words' places.
      const body = document.body;
      const replaying = body.dataset.replay !== undefined && body.dataset.replay !== "stopped";
      const touch = body.dataset.controls === "touch" && body.dataset.state === "running" && !replaying &&
                    !module._vendraPaused();
      const screen = touch ? module._vendraGameState() : -1;
      const words = WORDS[screen] || null;
      if (words !== shown) {
        shown = words;
        layer.textContent = "";
        for (const word of words || []) {
          const span = document.createElement("span");
          span.className = word.line ? "line" : "key";
          span.textContent = word.text;
          span.setAttribute("aria-label", word.label);
          span.dataset.at = word.at.join(",");
          layer.appendChild(span);
        }
        layer.hidden = !words;
        place = "";
      }
      if (words) {
        // Over the picture as it lies now, in its scale.
        const r = canvas.getBoundingClientRect();
        const now = [r.left, r.top, r.width].join(",");
        if (now !== place) {
          place = now;
          const k = r.width / 800;
          Object.assign(layer.style, { left: r.left + "px", top: r.top + "px", width: r.width + "px",
                                       height: r.height + "px" });
          for (const span of layer.children) {
            const [x, y, w, h] = span.dataset.at.split(",").map(Number);
            Object.assign(span.style, { left: x * k + "px", top: y * k + "px", width: w * k + "px",
                                        height: h * k + "px",
                                        font: `${span.className === "key" ? "bold " : ""}${(span.className === "key" ? 9 : 11) * k}px var(--face)` });
          }
        }
      }
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  }

  return { start };
})();
