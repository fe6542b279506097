// The page's speaker (play/ports.h): what Play decided, handed to the page's
// script (page_sound.js), which plays it with the browser's audio, and M,
// the page's own key.
#pragma once

#include <emscripten/html5.h>

#include "play/ports.h"

namespace vendra::web {

// Has the page fetch every sound file, once, at the start.
void loadSounds();
// Whether sound was off when the page was last left (the page keeps it).
bool soundMutedAtStart();
// M, pressed or released: the page's, never the game's. True when the
// event was M's; `toggle` when it was a press that turns sound off or on.
bool isSoundKey(int type, const EmscriptenKeyboardEvent* event, bool& toggle);

class PageSpeaker : public play::Speaker {
 public:
  void cue(const sound::Cue& cue) override;
  void engine(const std::optional<sound::EngineCue>& engine) override;
  void setMuted(bool muted) override;
  // The page cannot tell before the player's first gesture; it says "Sound
  // on" or "off" as the choice stands.
  bool heard() const override { return true; }
};

}  // namespace vendra::web
