# The hardening flags, each added only where the flags given lack it (see
# the top-level CMakeLists.txt). Position independence is CMake's own
# (POSITION_INDEPENDENT_CODE, once the linker is known to take it).
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

set(given_compile_flags "${CMAKE_CXX_FLAGS}")
set(given_link_flags "${CMAKE_EXE_LINKER_FLAGS}")

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

if(NOT given_compile_flags MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()

# Each page of a large stack frame touched in turn, so that the stack never
# jumps over its guard page into other memory; where the compiler takes it.
if(NOT given_compile_flags MATCHES "-f(no-)?stack-clash-protection")
  check_cxx_compiler_flag(-fstack-clash-protection ZEPHYR_HAS_STACK_CLASH_PROTECTION)
  if(ZEPHYR_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()

if(NOT given_compile_flags MATCHES "-fcf-protection")
  check_cxx_compiler_flag(-fcf-protection ZEPHYR_HAS_CF_PROTECTION)
  if(ZEPHYR_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
endif()

# Some compilers fortify by themselves when optimising; their level stands.
if(NOT given_compile_flags MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("#include <cstdio>
#ifndef _FORTIFY_SOURCE
#error not fortified
#endif
int main() {}" ZEPHYR_COMPILER_FORTIFIES)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT ZEPHYR_COMPILER_FORTIFIES)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  endif()
endif()

if(NOT given_link_flags MATCHES "relro")
  add_link_options(-Wl,-z,relro)
endif()
if(NOT given_link_flags MATCHES "-z[, ]*(now|lazy)|-Wl,(now|lazy)")
  add_link_options(-Wl,-z,now)
endif()
