// How the page shows the game's 800 x 600 picture: "fit" (the default), as
// large as the window allows in the picture's shape, or "whole", by the
// largest whole number of device pixels per picture pixel that fits. The
// address's ?scale= chooses, else the page's setting (a button, kept in the
// browser's storage).
"use strict";
window.VendraPicture = (function () {
  const WIDTH = 800;
  const HEIGHT = 600;
  const KEPT = "vendra.scaleMode";

  function attach(canvas, modeButton, params) {
    const context = canvas.getContext("2d", { alpha: false });
    const image = context.createImageData(WIDTH, HEIGHT);  // the last picture
    // The picture itself, when the canvas holds it enlarged.
    const source = document.createElement("canvas");
    source.width = WIDTH;
    source.height = HEIGHT;
    const sourceContext = source.getContext("2d", { alpha: false });

    let mode = ["fit", "whole"].includes(params.get("scale")) ? params.get("scale") : (() => {
      try {
        return localStorage.getItem(KEPT) === "whole" ? "whole" : "fit";
      } catch (e) {
        return "fit";
      }
    })();
    // The button, and the options' picture entry (setMode).
    function setMode(next) {
      if (next === mode) return;
      mode = next;
      try {
        localStorage.setItem(KEPT, mode);
      } catch (e) {
        // not kept: this page's choice all the same
      }
      fit();
    }
    modeButton.addEventListener("click", () => setMode(mode === "whole" ? "fit" : "whole"));

    // Fit: the canvas holds the picture enlarged by the next whole factor
    // above the screen's (nearest neighbour, on the canvas), and the browser
    // scales that down smoothly: the edges stay sharp and every pixel keeps
    // its size. Whole: the browser enlarges the picture itself, sharp.
    // The page's layout (page_layout.js) says how much room there is and
    // where the picture goes.
    let prescale = 1;
    function widthFor(roomWidth, roomHeight) {
      const ratio = window.devicePixelRatio || 1;
      if (mode === "whole")
        return WIDTH * Math.max(1, Math.floor(Math.min(roomWidth * ratio / WIDTH, roomHeight * ratio / HEIGHT))) / ratio;
      return WIDTH * Math.min(roomWidth / WIDTH, roomHeight / HEIGHT);
    }
    function place(left, top, width) {
      const ratio = window.devicePixelRatio || 1;
      canvas.style.left = left + "px";
      canvas.style.top = top + "px";
      canvas.style.width = width + "px";
      canvas.style.height = width * HEIGHT / WIDTH + "px";
      prescale = mode === "whole" ? 1 : Math.min(4, Math.max(1, Math.ceil(width / WIDTH * ratio - 1e-6)));
      canvas.classList.toggle("smooth", mode !== "whole");
      modeButton.setAttribute("aria-pressed", mode === "whole" ? "true" : "false");
      if (canvas.width !== WIDTH * prescale) {
        canvas.width = WIDTH * prescale;
        canvas.height = HEIGHT * prescale;
        show();
      }
    }
    let layout = null;
    function fit() {
      if (layout) layout.update();
    }

    function show() {
      if (prescale === 1) {
        context.putImageData(image, 0, 0);
        return;
      }
      sourceContext.putImageData(image, 0, 0);
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
    }

    return {
      widthFor,
      place,
      setMode,
      // The layout that places the picture, asked again when the mode changes.
      laidOutBy(by) {
        layout = by;
      },
      present(rgba) {
        image.data.set(rgba);
        show();
      },
    };
  }

  return { WIDTH, HEIGHT, attach };
})();
