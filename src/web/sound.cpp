// The page's speaker: the cues Play decided, handed to the page's script.
#include "web/sound.h"

#include <string>
#include <string_view>

#include "sound/sounds.h"

// What the page's sound script provides (sound_library.js).
extern "C" {
void pageSoundLoad(const char* name);
void pageSoundCue(const char* name, double gain, double pan, double rate, int delayMs);
void pageSoundEngine(double rate, double gain);
void pageSoundMuted(int muted);
int pageSoundMutedAtStart();
}

namespace vendra::web {

void loadSounds() {
  for (const sound::Sound sound : sound::kAllSounds)
    pageSoundLoad(std::string(sound::soundName(sound)).c_str());
}

bool soundMutedAtStart() {
  return pageSoundMutedAtStart() != 0;
}

bool isSoundKey(int type, const EmscriptenKeyboardEvent* event, bool& toggle) {
  // The key that types M, as the game's letters follow the layout.
  const std::string_view key = event->key;
  if (key != "m" && key != "M") return false;
  toggle = type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat;
  return true;
}

void PageSpeaker::cue(const sound::Cue& cue) {
  pageSoundCue(std::string(sound::soundName(cue.sound)).c_str(), cue.gain, cue.pan, cue.rate,
               cue.delayMs);
}

void PageSpeaker::engine(const std::optional<sound::EngineCue>& engine) {
  pageSoundEngine(engine ? engine->rate : 0, engine ? engine->gain : 0);
}

void PageSpeaker::setMuted(bool muted) {
  pageSoundMuted(muted ? 1 : 0);
}

}  // namespace vendra::web
