// The page's sound: the same table as the window's, its cues handed to the
// page's script, which plays them with the browser's audio.
#include "web/sound.h"

#include <string>
#include <string_view>
#include <vector>

#include "sound/cues.h"
#include "sound/sounds.h"

// What the page's sound script provides (sound_library.js).
extern "C" {
void pageSoundLoad(const char* name);
void pageSoundCue(const char* name, double gain, double pan, double rate, int delayMs);
void pageSoundEngine(double rate, double gain);
void pageSoundToggle();
}

namespace vendra::web {

namespace {

sound::CueMaker& cueMaker() {
  static sound::CueMaker maker;
  return maker;
}

}  // namespace

void loadSounds() {
  for (const sound::Sound sound : sound::kAllSounds)
    pageSoundLoad(std::string(sound::soundName(sound)).c_str());
}

void soundAfterTick(const Session& session) {
  static std::vector<sound::Cue> cues;
  cues.clear();
  cueMaker().cues(session.events(), cues);
  for (const sound::Cue& cue : cues)
    pageSoundCue(std::string(sound::soundName(cue.sound)).c_str(), cue.gain, cue.pan, cue.rate,
                 cue.delayMs);
  const Game& game = session.game();
  const auto engine = sound::engineCue(game.GameState, game.Plane.Speed);
  pageSoundEngine(engine ? engine->rate : 0, engine ? engine->gain : 0);
}

bool takeSoundKey(int type, const EmscriptenKeyboardEvent* event) {
  // The key that types M, as the game's letters follow the layout.
  const std::string_view key = event->key;
  if (key != "m" && key != "M") return false;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) pageSoundToggle();
  return true;
}

}  // namespace vendra::web
