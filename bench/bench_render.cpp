// How long the picture takes: drawing the menu into the framebuffer, encoding
// a frame for the terminal, and both together as the game does every frame.
#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "world/scenes.h"
#include "world/state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

void showText(const char* name, float x, float y, int32_t scale, const char* text) {
    TextItem& item = STATE.texts[STATE.textCount++];
    std::snprintf(item.name, sizeof item.name, "%s", name);
    std::snprintf(item.text, sizeof item.text, "%s", text);
    item.x = x;
    item.y = y;
    item.scale = scale;
}

// The menu as the player first sees it: the start button, the title and the
// hint its scene rules show, the pointer in the middle.
void setUpMenu() {
    startWorld(1);
    showText("Title", 100, 50, 2, "Zephyr Outpost");
    showText("Hint", 90, 110, 1, "CLICK THE BUTTON TO PLAY");
}

void BM_ClearFb(benchmark::State& state) {
    setUpMenu();
    for (auto _ : state) {
        clearFb();
        benchmark::DoNotOptimize(FB);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFb);

void BM_DrawMenu(benchmark::State& state) {
    setUpMenu();
    for (auto _ : state) {
        drawScene();
        benchmark::DoNotOptimize(FB);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMenu);

void BM_EncodeMenuFrame(benchmark::State& state) {
    setUpMenu();
    drawScene();
    for (auto _ : state) benchmark::DoNotOptimize(encodeFrame());
}
BENCHMARK(BM_EncodeMenuFrame);

// Every cell two-coloured with three-digit indices: the longest frame.
void BM_EncodeLongestFrame(benchmark::State& state) {
    setUpMenu();
    for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
        for (int32_t x = 0; x < SCREEN_WIDTH; x++) {
            int32_t grey = y % 8 < 4 ? 250 : 235; // 231 above, 255 below
            plotPixel(x, y, grey, grey, grey, 255);
        }
    for (auto _ : state) benchmark::DoNotOptimize(encodeFrame());
}
BENCHMARK(BM_EncodeLongestFrame);

void BM_MenuFrame(benchmark::State& state) {
    setUpMenu();
    for (auto _ : state) {
        drawScene();
        benchmark::DoNotOptimize(encodeFrame());
    }
}
BENCHMARK(BM_MenuFrame);

} // namespace
