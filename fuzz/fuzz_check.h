// What every fuzz target does after each step: the state's promises must
// hold, or the target stops with a report that libFuzzer saves as a crash.
#pragma once

#include "invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

inline void requireInvariants(const char* after) {
    std::string broken = invariants::brokenInvariant();
    if (broken.empty()) return;
    std::fprintf(stderr, "broken after %s: %s\n", after, broken.c_str());
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}
