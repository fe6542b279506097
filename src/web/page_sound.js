// The page's sound: plays what the game's table decided (through the
// wasm's calls in sound_library.js) with the browser's Web Audio, from the
// same WAV files as the desktop's. Browsers let a page sound only after the
// player's first click, key or touch: until then nothing plays and nothing
// is kept. M and the sound button ask the game, which turns sound off and
// on (and says so over its picture); the page remembers the choice. A file that fails, or a browser
// without Web Audio, leaves the game silent, never stopped.
"use strict";
(function () {
  const RATE = 48000;
  const STORE = "vendra.sound";
  // The engine plays on this long after the game's last word (no ticks: a
  // pause, the end of a replay), then fades.
  const ENGINE_HOLD_MS = 100;
  const LOG_LENGTH = 2000;

  const buffers = new Map();  // name -> AudioBuffer
  const asked = new Set();
  const started = [];  // what was started, for the tests: { name, gain, pan, rate, delayMs }
  let decoder = null;
  let context = null;  // made at the player's first gesture
  let master = null;
  let engineVoice = null;
  let engineTimer = 0;
  let resumeRefused = false;
  let muted = (() => {
    try {
      return localStorage.getItem(STORE) === "off";
    } catch (e) {
      return false;  // storage refused: sound on, not remembered
    }
  })();
  // The options' volume, 0 to 100; loudness follows its square, as on the
  // desktop.
  let volume = 100;
  function level() {
    return muted ? 0 : (volume / 100) * (volume / 100);
  }

  function load(name) {
    if (asked.has(name)) return;
    asked.add(name);
    (async () => {
      try {
        const response = await fetch("Data/" + name + ".wav");
        if (!response.ok) throw new Error(response.status + " " + response.statusText);
        const bytes = await response.arrayBuffer();
        // Decoded without waiting for a gesture: an offline context may.
        decoder = decoder || new OfflineAudioContext(1, 1, RATE);
        buffers.set(name, await decoder.decodeAudioData(bytes));
      } catch (e) {
        console.warn("Vendra: the sound " + name + " stays silent: " + e.message);
      }
    })();
  }

  // The page's sound button and its hint follow the state and the choice.
  function told() {
    document.dispatchEvent(new Event("vendrasound"));
  }

  function unlock() {
    try {
      if (!context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        context = new Context({ latencyHint: "interactive" });
        master = context.createGain();
        master.gain.value = level();
        master.connect(context.destination);
        context.addEventListener("statechange", told);
      }
      if (context.state === "suspended")
        context.resume().catch((e) => {
          // Said once: the next gesture tries again.
          if (resumeRefused) return;
          resumeRefused = true;
          console.warn("Vendra: the browser keeps the sound off (" + (e && e.message ? e.message : e) + ")");
        });
    } catch (e) {
      context = null;  // no sound in this browser
    }
  }
  for (const type of ["pointerdown", "keydown", "touchstart"])
    window.addEventListener(type, unlock, { capture: true, passive: true });

  // Only while the browser's audio runs: a sound started while it is held
  // (before the first gesture, in a hidden tab) would wait and then burst
  // out with the others.
  function playing() {
    return context && context.state === "running" && !muted;
  }

  function cue(name, gain, pan, rate, delayMs) {
    const buffer = buffers.get(name);
    if (!playing() || !buffer) return;
    try {
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.playbackRate.value = rate;
      const level = context.createGain();
      level.gain.value = gain;
      source.connect(level);
      let last = level;
      if (pan && context.createStereoPanner) {
        last = context.createStereoPanner();
        last.pan.value = pan;
        level.connect(last);
      }
      last.connect(master);
      source.start(context.currentTime + delayMs / 1000);
      started.push({ name, gain, pan, rate, delayMs });
      if (started.length > LOG_LENGTH) started.shift();
    } catch (e) {
      // a browser without some part of Web Audio: this sound is not heard
    }
  }

  function stopEngine() {
    clearTimeout(engineTimer);
    if (!engineVoice) return;
    const { source, level } = engineVoice;
    engineVoice = null;
    try {
      level.gain.setTargetAtTime(0, context.currentTime, 0.015);
      source.stop(context.currentTime + 0.1);
    } catch (e) {
      // already stopped
    }
  }

  // The engine's loop at `rate`; a gain of 0: off.
  function engine(rate, gain) {
    const buffer = buffers.get("engine");
    if (!playing() || !buffer || gain <= 0) {
      stopEngine();
      return;
    }
    clearTimeout(engineTimer);
    try {
      const now = context.currentTime;
      if (!engineVoice) {
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = true;
        source.playbackRate.value = rate;
        const level = context.createGain();
        level.gain.value = 0;
        source.connect(level);
        level.connect(master);
        source.start(now);
        engineVoice = { source, level };
      }
      engineVoice.source.playbackRate.setTargetAtTime(rate, now, 0.02);
      engineVoice.level.gain.setTargetAtTime(gain, now, 0.015);
    } catch (e) {
      engineVoice = null;
      return;
    }
    engineTimer = setTimeout(stopEngine, ENGINE_HOLD_MS);
  }

  // Sound off or on as the game decided (M, the page's sound button); the
  // game writes its notice over the picture. The page remembers the choice.
  function setMuted(on) {
    muted = on;
    try {
      localStorage.setItem(STORE, muted ? "off" : "on");
    } catch (e) {
      // not remembered
    }
    if (master) master.gain.setTargetAtTime(level(), context.currentTime, 0.005);
    if (muted) stopEngine();
    told();
  }

  // The options' volume (kept with the page's settings by the game).
  function setVolume(percent) {
    volume = Math.min(100, Math.max(0, Number(percent) || 0));
    if (master) master.gain.setTargetAtTime(level(), context.currentTime, 0.005);
  }

  // The page's sound button asks the game, as M does.
  function toggle() {
    if (window.Module && window.Module._vendraToggleSound) window.Module._vendraToggleSound();
  }

  window.VendraSound = {
    load, cue, engine, setMuted, setVolume, toggle, started,
    get muted() { return muted; },
    get volume() { return volume; },
    get state() { return context ? context.state : "none"; },
    get loaded() { return buffers.size; },
  };
  told();
})();
