// The emulator the tests run under, where they were cross-built for another
// processor (qemu-user, by its file name: ZEPHYR_EMULATOR, which CMake sets,
// empty where they run natively), and the faults of its own that a test meets
// there. A test that meets one skips under that emulator, saying why, and
// runs everywhere else:
//
//     SKIP_WHERE_THE_EMULATOR(EmulatorFault::hidesAHeldSigcont);
#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace emulator {

enum class EmulatorFault { printsOnSigquit, hidesAHeldSigcont };

struct KnownFault {
    EmulatorFault fault;
    std::string_view emulator;
    const char* why;
};

// Each seen and reproduced outside the game with a few lines of C.
inline constexpr KnownFault KNOWN_FAULTS[] = {
    {EmulatorFault::printsOnSigquit, "qemu-aarch64",
     "qemu-aarch64 writes \"qemu: uncaught target signal 3 (Quit) - core dumped\" on the "
     "terminal after the game's own last bytes"},
    {EmulatorFault::printsOnSigquit, "qemu-s390x",
     "qemu-s390x writes \"qemu: uncaught target signal 3 (Quit) - core dumped\" on the "
     "terminal after the game's own last bytes"},
    {EmulatorFault::hidesAHeldSigcont, "qemu-riscv64",
     "qemu-riscv64's sigpending does not report a SIGCONT held by the SIGTSTP handler's mask "
     "once the process is resumed"},
};

// Why the tests' emulator has the fault, or nullptr where it has not
// (natively, never).
inline const char* faultHere(EmulatorFault fault) {
    for (const KnownFault& known : KNOWN_FAULTS)
        if (known.fault == fault && known.emulator == ZEPHYR_EMULATOR) return known.why;
    return nullptr;
}

} // namespace emulator

#define SKIP_WHERE_THE_EMULATOR(fault)                                                             \
    if (const char* emulatorFaultWhy = ::emulator::faultHere(::emulator::fault))                   \
    GTEST_SKIP() << "under the emulator: " << emulatorFaultWhy
