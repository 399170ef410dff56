// The soak: the real game played for many frames by the headless player
// (bot.h), the frame the terminal would get and the state's promises checked
// after every frame, and the player's own promise at the end of its opening:
// the level's actor table has been full. A quit is counted and play goes on.
#pragma once

#include "bot.h"

#include <cstdint>
#include <string>

namespace soak {

// What a soak saw, and where it stopped if a promise broke.
struct Report {
    int64_t frames = 0;          // frames played
    int64_t levelFrames = 0;     // frames played in the level
    int64_t fullTableFrames = 0; // level frames with all 256 actor slots in use
    int64_t levelStarts = 0;     // times the level started (first visit or reset)
    int64_t winFrames = 0;       // frames played on the win screen
    int64_t shotWins = 0;        // wins by shooting all five enemies
    int64_t finishWins = 0;      // wins by touching the finish block
    int64_t quits = 0;           // frames whose input asked to quit
    int32_t mostActors = 0;      // the level's highest actor count
    int64_t brokenAt = -1;       // the frame after which a promise broke, or -1
    std::string broken;          // which one
};

// Where the soak's moves come from: the headless player's own, or those of a
// player that a test builds on it.
using NextMove = bot::Move (*)(bot::Player& player);
inline bot::Move playersMove(bot::Player& player) {
    return player.next();
}

// The game started with the seed and played for the frames, or until a
// promise broke.
Report run(uint64_t seed, int64_t frames, NextMove nextMove = playersMove);

} // namespace soak
