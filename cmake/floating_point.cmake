# The same arithmetic on every processor, so that the same play shows the
# same frames everywhere: each float operation rounded as the language has it.
#
# A multiply and an add are not fused into one instruction with one rounding
# instead of two, as GCC does even in ISO C++ mode (and clang within an
# expression) on processors that have it (arm64, ppc64el, riscv64, s390x).
#
# Where floats are computed in wider registers (the x87 of i386, which
# FLT_EVAL_METHOD says), every float the program keeps is rounded to a float
# when it is stored: -ffloat-store. GCC 12 offers no standard excess
# precision for C++ (-fexcess-precision=standard is C only), and SSE
# arithmetic (-msse2 -mfpmath=sse) would leave out the processors Debian's
# i386 still runs on.
#
# These go to every target, the engine, the game, the tests and the tools
# alike; the distribution's flags decide everything else. .ci/cross holds
# them to it: with the maths library's float functions made alike
# (tools/same_maths.cpp), every architecture's world must be this machine's,
# bit for bit, frame after frame; without either flag it differs by frame 157.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

check_cxx_compiler_flag(-ffp-contract=off ZEPHYR_HAS_FP_CONTRACT_OFF)
if(ZEPHYR_HAS_FP_CONTRACT_OFF)
  add_compile_options(-ffp-contract=off)
endif()

check_cxx_source_compiles("#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error floats are computed wider
#endif
int main() {}" ZEPHYR_FLOATS_AS_FLOATS)
if(NOT ZEPHYR_FLOATS_AS_FLOATS)
  check_cxx_compiler_flag(-ffloat-store ZEPHYR_HAS_FLOAT_STORE)
  if(ZEPHYR_HAS_FLOAT_STORE)
    add_compile_options(-ffloat-store)
  endif()
endif()
