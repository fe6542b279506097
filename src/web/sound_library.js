// What the browser host calls in the page's sound: window.VendraSound, set
// up by page_sound.js. A page without it (or without the browser's audio)
// stays silent.
mergeInto(LibraryManager.library, {
  pageSoundLoad: function (name) {
    if (window.VendraSound) window.VendraSound.load(UTF8ToString(name));
  },
  pageSoundCue: function (name, gain, pan, rate, delayMs) {
    if (window.VendraSound) window.VendraSound.cue(UTF8ToString(name), gain, pan, rate, delayMs);
  },
  pageSoundEngine: function (rate, gain) {
    if (window.VendraSound) window.VendraSound.engine(rate, gain);
  },
  pageSoundMuted: function (muted) {
    if (window.VendraSound) window.VendraSound.setMuted(muted !== 0);
  },
  pageSoundMutedAtStart: function () {
    return window.VendraSound && window.VendraSound.muted ? 1 : 0;
  },
});
