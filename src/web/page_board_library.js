// What the browser host calls in the page about the board: one fetch() a
// request, on the page's own origin, answered back into the game with
// vendraBoardAnswered between its ticks. A board that does not answer in
// time is aborted; an answer over the cap is cut off and told as a failure.
mergeInto(LibraryManager.library, {
  pageBoardFetch: function (id, method, path, type, bearer, token, body, size, timeout, maxBytes) {
    const headers = { Accept: 'application/json' };
    const contentType = UTF8ToString(type);
    const key = UTF8ToString(bearer);
    const sessionToken = UTF8ToString(token);
    if (contentType) headers['Content-Type'] = contentType;
    if (key) headers['Authorization'] = 'Bearer ' + key;
    if (sessionToken) headers['Vendra-Session-Token'] = sessionToken;
    const init = {
      method: UTF8ToString(method),
      headers: headers,
      redirect: 'error',
      credentials: 'omit',
      cache: 'no-store',
    };
    if (size > 0) init.body = UTF8ToString(body, size);
    const controller = new AbortController();
    init.signal = controller.signal;
    const timer = setTimeout(() => controller.abort(), timeout);
    const answer = (status, bytes, failure) => {
      clearTimeout(timer);
      let length = bytes ? bytes.length : 0;
      const pointer = length ? Module._malloc(length) : 0;
      if (pointer) {
        Module.HEAPU8.set(bytes, pointer);
      } else if (length) {
        // No room for it in the game's memory: told as a failure, never
        // written where nothing was given.
        length = 0;
        status = 0;
        failure = 'an answer too long';
      }
      const why = allocateUTF8(failure || '');
      try {
        Module._vendraBoardAnswered(id, status, pointer, length, why);
      } finally {
        if (pointer) Module._free(pointer);
        Module._free(why);
      }
    };
    // The body read piece by piece, so that an answer over the cap is never
    // held whole (page_board.js).
    const read = async (response) => {
      const bytes = await VendraBoard.readCapped(response, maxBytes);
      if (bytes === null) throw new Error('an answer too long');
      return bytes;
    };
    fetch(UTF8ToString(path), init)
      .then(async (response) => answer(response.status, await read(response), ''))
      .catch((error) => {
        const why = controller.signal.aborted ? 'timed out'
          : error && error.message === 'an answer too long' ? error.message : 'no answer';
        answer(0, null, why);
      });
  },
  // What the board keeps in the page's storage: "key", "outbox".
  pageBoardKeep: function (what, text) {
    try {
      localStorage.setItem("vendra.board." + UTF8ToString(what), UTF8ToString(text));
    } catch (e) {
      console.log("Vendra: board: the page's storage refused: " + e.message);
    }
  },
});
