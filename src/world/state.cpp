/*
 * Holds the one STATE and sets its start values; fields not assigned here, such as the scenes,
 * keep their contents, so startWorld zeroes everything first.
 */
#include "world/state.h"

#include <cstring>

State STATE;

void initState() {
    STATE.fbWidth = SCREEN_WIDTH;
    STATE.fbHeight = SCREEN_HEIGHT;
    STATE.camX = 0;
    STATE.camY = 0;
    STATE.followTarget = nullptr;
    STATE.followLerp = DEFAULT_FOLLOW_LERP;
    STATE.pointerX = SCREEN_HALF_WIDTH;
    STATE.pointerY = SCREEN_HALF_HEIGHT;
    STATE.clicked = 0;
    STATE.textCount = 0;
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    std::memset(STATE.built, 0, sizeof STATE.built);
    STATE.currentScene = -1;
}
