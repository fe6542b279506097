// Every game played in the page, kept: the session's recording up to each
// game over goes to the page (page_keep.js), which stores it in IndexedDB;
// the stored games come back at every start and are checked by replaying
// them, a slice between ticks. The host calls these few hooks.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"
#include "gfx/bitmap.h"

namespace vendra {
class Session;
}

namespace vendra::web::kept {

// The pictures the checks' games start with.
void setPictures(const PictureLoader& pictures);
// A fresh session at its menu: recorded from its start while keeping is on.
void sessionStarted(Session& session, std::uint32_t seed);
// After each tick: the recorded text taken, a game that ended handed to
// the page, and a slice of the checks run.
void afterTick(Session& session);
// The session is about to go (another replaces it, or the page is left): a
// game under way is kept as it stands.
void sessionEnds(Session& session);
// A replay began in `session`: a kept game asked to be watched starts
// shortly before its Start click.
void replayStarted(Session& session, const std::string& name);
// The picture to show: the menu's best scores and the game-over rank line
// written over a copy.
const gfx::Bitmap& overlay(const Session& session, const gfx::Bitmap& picture);

}  // namespace vendra::web::kept
