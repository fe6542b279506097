// The page's sound, decided here and played by the page's script
// (page_sound.js): after every tick the table's cues and the engine, and M,
// the page's own key, which turns sound off and on.
#pragma once

#include <emscripten/html5.h>

#include "session/session.h"

namespace vendra::web {

// Has the page fetch every sound file, once, at the start.
void loadSounds();
// After a tick: its events' sounds and the engine, told to the page.
void soundAfterTick(const Session& session);
// M, pressed or released: the page's, never the game's. A press turns sound
// off or on. True when the event was M's.
bool takeSoundKey(int type, const EmscriptenKeyboardEvent* event);

}  // namespace vendra::web
