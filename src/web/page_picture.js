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
    modeButton.addEventListener("click", () => {
      mode = mode === "whole" ? "fit" : "whole";
      try {
        localStorage.setItem(KEPT, mode);
      } catch (e) {
        // not kept: this page's choice all the same
      }
      fit();
    });

    // Fit: the canvas holds the picture enlarged by the next whole factor
    // above the screen's (nearest neighbour, on the canvas), and the browser
    // scales that down smoothly: the edges stay sharp and every pixel keeps
    // its size. Whole: the browser enlarges the picture itself, sharp.
    let prescale = 1;
    function fit() {
      const ratio = window.devicePixelRatio || 1;
      let width;
      if (mode === "whole") {
        const factor = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / WIDTH,
                                                       window.innerHeight * ratio / HEIGHT)));
        width = WIDTH * factor / ratio;
        prescale = 1;
      } else {
        const scale = Math.min(window.innerWidth / WIDTH, window.innerHeight / HEIGHT);
        width = WIDTH * scale;
        prescale = Math.min(4, Math.max(1, Math.ceil(scale * ratio - 1e-6)));
      }
      canvas.style.width = width + "px";
      canvas.style.height = width * HEIGHT / WIDTH + "px";
      // The page's buttons stand in a column in the bar beside the picture
      // where it is wide enough, so that they hide none of the picture.
      const tools = document.getElementById("tools");
      if (tools) {
        const widest = Math.max(0, ...Array.from(tools.children, (tool) => tool.offsetWidth));
        document.body.dataset.tools = (window.innerWidth - width) / 2 >= widest + 16 ? "beside" : "over";
      }
      canvas.classList.toggle("smooth", mode !== "whole");
      modeButton.setAttribute("aria-pressed", mode === "whole" ? "true" : "false");
      if (canvas.width !== WIDTH * prescale) {
        canvas.width = WIDTH * prescale;
        canvas.height = HEIGHT * prescale;
        show();
      }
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

    window.addEventListener("resize", fit);
    document.addEventListener("fullscreenchange", fit);
    fit();
    return {
      present(rgba) {
        image.data.set(rgba);
        show();
      },
    };
  }

  return { WIDTH, HEIGHT, attach };
})();
