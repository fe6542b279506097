// What the browser host calls in the page: the page object (Module.page,
// set up by index.html) draws the picture, shows errors and the end, gives
// seeds for fresh games and shows how a replay goes.
mergeInto(LibraryManager.library, {
  pagePresent: function (rgba, width, height) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  pageShowError: function (message) {
    Module.page.showError(UTF8ToString(message));
  },
  pageEnded: function () {
    Module.page.ended();
  },
  pageFreshSeed: function () {
    return Module.page.freshSeed();
  },
  pageReplayStarted: function (name) {
    Module.page.replayStarted(UTF8ToString(name));
  },
  pageReplayEnded: function (outcome, line) {
    Module.page.replayEnded(UTF8ToString(outcome), UTF8ToString(line));
  },
  pageReplayStopped: function (line) {
    Module.page.replayStopped(UTF8ToString(line));
  },
  // The options' choices the page applies itself.
  pageSetVolume: function (percent) {
    if (window.VendraSound) window.VendraSound.setVolume(percent);
  },
  pageSetFullscreen: function (on) {
    Module.page.setFullscreen(on !== 0);
  },
  pageSetScaleMode: function (whole) {
    Module.page.setScaleMode(whole !== 0 ? "whole" : "fit");
  },
});
