#include "soak_run.h"

#include "bot.h"
#include "invariants.h"
#include "started_world.h"

#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "world/state.h"
#include "world/vars.h"

#include <algorithm>

namespace soak {

namespace {

// A win from the level: by shooting when no enemy is left on the counter,
// else by the finish block.
void countWin(Report& report, bool wasInTheLevel) {
    if (!wasInTheLevel || STATE.currentScene != SCENE_WIN) return;
    bool shot = getVar("enemiesLeft", started_world::LEVEL) == 0;
    (shot ? report.shotWins : report.finishWins)++;
}

void countFrame(Report& report, bool levelWasStarted) {
    report.frames++;
    const SceneState& level = STATE.scenes[started_world::LEVEL];
    if (STATE.currentScene == started_world::LEVEL) {
        report.levelFrames++;
        report.fullTableFrames += level.actorCount == MAX_ACTORS;
    }
    if (!levelWasStarted && level.started) report.levelStarts++;
    report.winFrames += STATE.currentScene == SCENE_WIN;
    report.mostActors = std::max(report.mostActors, level.actorCount);
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What is wrong with a frame the terminal would get: it must start at home,
// end every row and be no longer than the longest frame there can be. Empty
// for a sound frame.
std::string brokenFrame(std::string_view frame) {
    if (frame.size() > size_t(FRAME_BYTES_MAX)) return "a frame longer than FRAME_BYTES_MAX";
    if (!frame.starts_with(CURSOR_HOME)) return "a frame that does not start at home";
    if (!endsWith(frame, ROW_END)) return "a frame whose last row is not ended";
    return "";
}

// One frame as the game's loop runs it, the terminal's output kept instead of
// written. An empty result when every promise still holds.
std::string playFrame(Report& report, const bot::Move& move) {
    bool levelWasStarted = STATE.scenes[started_world::LEVEL].started;
    bool wasInTheLevel = STATE.currentScene == started_world::LEVEL;
    if (!bot::playMove(move)) report.quits++;
    countWin(report, wasInTheLevel);
    drawScene();
    std::string broken = brokenFrame(encodeFrame());
    if (broken.empty()) broken = invariants::brokenInvariant();
    countFrame(report, levelWasStarted);
    return broken;
}

// The opening's promise, looked at once its last frame f is played: the
// level's actor table has been full, so that every game reaches the state
// where "create actor" must create nothing. Empty while it holds.
std::string brokenOpening(const Report& report, int64_t f) {
    if (f != bot::OPENING_END - 1 || report.fullTableFrames > 0) return "";
    return "an opening that never filled the level's actor table";
}

} // namespace

Report run(uint64_t seed, int64_t frames, NextMove nextMove) {
    Report report;
    started_world::startGame(unsigned(seed));
    bot::Player player(seed);
    for (int64_t f = 0; f < frames; f++) {
        std::string broken = playFrame(report, nextMove(player));
        if (broken.empty()) broken = brokenOpening(report, f);
        if (!broken.empty()) {
            report.brokenAt = f;
            report.broken = broken;
            break;
        }
    }
    return report;
}

} // namespace soak
