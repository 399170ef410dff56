// Fuzzes the expression evaluator and "$name" substitution with the input as
// the text. The evaluation must stop inside the text; every substitution,
// whatever the buffer's size, must be the start of the full expansion, cut to
// the buffer and terminated.
#include "fuzz_check.h"
#include "started_world.h"

#include "world/expr.h"
#include "world/vars.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t SCENES_TRIED[] = {started_world::LEVEL, SCENE_WIN};
constexpr int32_t SIZES[] = {1, 2, 7, 128};

// The level's own enemiesLeft plus globals whose "%g" forms are long, short,
// signed, infinite and not a number, and one of the longest name.
void startVariables() {
    started_world::startGame();
    started_world::enterLevel();
    setVar("x", 2, 3);
    setVar("_a", 2, -0.0f);
    setVar("big", 2, 1234567.0f);
    setVar("tiny", 2, -1.17549435e-38f);
    setVar("inf", 2, INFINITY);
    setVar("nan", 2, NAN);
    setVar("five5", 2, 5.5f);
    setVar(std::string(63, 'n').c_str(), 2, 63);
}

// A buffer of exactly `size` bytes, so that writing past it is caught.
std::unique_ptr<char[]> bufferOf(size_t size) {
    return std::unique_ptr<char[]>(new char[size]);
}

void checkEvaluation(const char* text, size_t length, int32_t scene) {
    evalExprC(text, scene);
    require(EEXPR == text, "the cursor's text is not the one evaluated");
    require(EPOS >= 0 && size_t(EPOS) <= length, "the cursor left the text");
}

// Each "$name" of two bytes or more grows to at most a dozen.
void checkSubstitution(const char* text, size_t length, int32_t scene) {
    size_t roomy = length * 8 + 64;
    std::unique_ptr<char[]> full = bufferOf(roomy);
    substText(full.get(), int32_t(roomy), text, scene);
    size_t fullLength = std::strlen(full.get());
    require(fullLength < roomy - 1, "the full expansion did not fit its roomy buffer");
    for (int32_t size : SIZES) {
        std::unique_ptr<char[]> cut = bufferOf(size_t(size));
        substText(cut.get(), size, text, scene);
        size_t expected = std::min(fullLength, size_t(size - 1));
        require(std::memchr(cut.get(), '\0', size_t(size)) != nullptr, "no terminating NUL");
        require(std::strlen(cut.get()) == expected, "a cut expansion of the wrong length");
        require(std::memcmp(cut.get(), full.get(), expected) == 0,
                "a cut expansion that is not the start of the full one");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) startVariables(), started = true;
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    size_t length = std::strlen(text.get());
    for (int32_t scene : SCENES_TRIED) {
        checkEvaluation(text.get(), length, scene);
        checkSubstitution(text.get(), length, scene);
    }
    requireInvariants("an expression");
    return 0;
}
