// What the browser host calls in the page: the page object (Module.page,
// set up by index.html) draws the picture, shows errors and the end.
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
});
