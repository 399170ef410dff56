// A byte copy of the whole state, to show that something changed nothing:
//   const State& before = snapshot(); ... EXPECT_TRUE(unchangedSince(before));
#pragma once

#include "world/state.h"

#include <cstring>

// Copies every byte of STATE; the copy is kept until the next call.
inline const State& snapshot() {
    static State copy;
    std::memcpy(static_cast<void*>(&copy), &STATE, sizeof STATE);
    return copy;
}

// Whether every byte of STATE is as in the copy.
inline bool unchangedSince(const State& copy) {
    return std::memcmp(&copy, &STATE, sizeof STATE) == 0;
}
