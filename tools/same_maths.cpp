// The maths library's float functions that the game calls (atan2f, sinf and
// cosf, and sincosf where the compiler pairs the last two), each computed
// through the double function and rounded to a float once.
//
// Each architecture's libm may round these differently in the last bit
// (arm64, i386, ppc64el, riscv64 and s390x do, against amd64's), so that the
// world of the same play drifts apart by an ulp at a time. Linked into a
// replay with -Wl,--wrap=NAME in place of the library's (zephyr_replay_same_maths
// only; the game keeps its libm), every architecture then computes these
// alike, and what is left to differ is the game's own arithmetic: each float
// operation rounded as the language has it, which must be the same bits
// everywhere. The double result is kept in a double before it is rounded to a
// float: where it comes back in a wider register (i386's x87), -ffloat-store
// rounds it to a double there first, as every other processor has it.
#include <cmath>

namespace {

float rounded(double value) {
    double kept = value;
    return float(kept);
}

} // namespace

extern "C" {

float __wrap_atan2f(float y, float x) {
    return rounded(std::atan2(double(y), double(x)));
}

float __wrap_sinf(float x) {
    return rounded(std::sin(double(x)));
}

float __wrap_cosf(float x) {
    return rounded(std::cos(double(x)));
}

void __wrap_sincosf(float x, float* sine, float* cosine) {
    *sine = __wrap_sinf(x);
    *cosine = __wrap_cosf(x);
}
}
