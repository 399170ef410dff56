// zephyr_soak [FRAMES [SEED]]: plays the game for FRAMES frames (200 000 by
// default) on random input from SEED (1 by default), checking every promise
// of the state after each frame, and prints what it saw. Exits 1 when a
// promise broke.
#include "soak_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int64_t frames = argc > 1 ? std::atoll(argv[1]) : 200000;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    auto start = std::chrono::steady_clock::now();
    soak::Report r = soak::run(seed, frames);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak seed %llu: %lld frames in %.1f s\n", (unsigned long long)seed,
                (long long)r.frames, seconds);
    std::printf("  level frames %lld, level starts %lld, full-table frames %lld, most actors %d\n",
                (long long)r.levelFrames, (long long)r.levelStarts, (long long)r.fullTableFrames,
                r.mostActors);
    std::printf("  win frames %lld (wins: %lld by shooting, %lld by the finish), quits %lld\n",
                (long long)r.winFrames, (long long)r.shotWins, (long long)r.finishWins,
                (long long)r.quits);
    if (r.brokenAt >= 0) {
        std::printf("BROKEN after frame %lld: %s\n", (long long)r.brokenAt, r.broken.c_str());
        return 1;
    }
    std::printf("every promise held after every frame\n");
    return 0;
}
