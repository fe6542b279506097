// What the browser host calls in the page about kept games: the page's
// keeper (Module.keep, page_keep.js) stores a game, deletes one, and shows
// the list.
mergeInto(LibraryManager.library, {
  pageKeepGame: function (name, text, size) {
    Module.keep.store(UTF8ToString(name), UTF8ToString(text, size));
  },
  pageKeptList: function (json) {
    Module.keep.show(JSON.parse(UTF8ToString(json)));
  },
  pageKeptDelete: function (name) {
    Module.keep.remove(UTF8ToString(name));
  },
  pageKeptRemember: function (name, line) {
    Module.keep.remember(UTF8ToString(name), UTF8ToString(line));
  },
});
