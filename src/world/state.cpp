#include "world/state.h"

#include <cstring>

State STATE;

void initState() {
    STATE.fbWidth = 320;
    STATE.fbHeight = 240;
    STATE.camX = 0;
    STATE.camY = 0;
    STATE.followTarget = nullptr;
    STATE.followLerp = 0.1f;
    STATE.pointerX = 160;
    STATE.pointerY = 120;
    STATE.clicked = 0;
    STATE.textCount = 0;
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    std::memset(STATE.built, 0, sizeof STATE.built);
    STATE.currentScene = -1;
}
