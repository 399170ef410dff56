# Where the compiler turns some atomic operations into calls to libatomic
# (riscv64 for those on a byte, armel and mipsel for those on 64 bits, with
# GCC 12), what uses them links it: ZEPHYR_ATOMIC_LIBRARY names it there and
# is empty elsewhere. The check links the operations the tests' threads use.
include(CheckCXXSourceCompiles)

set(atomics_source "#include <atomic>
#include <cstddef>
#include <cstdint>
std::atomic<bool> flag;
std::atomic<std::size_t> count;
std::atomic<std::int64_t> wide;
int main() {
    bool was = flag.exchange(true);
    count += 2;
    wide.fetch_add(3);
    return int(was) + int(count.load()) + int(wide.load());
}")
check_cxx_source_compiles("${atomics_source}" ZEPHYR_ATOMICS_BUILT_IN)
set(ZEPHYR_ATOMIC_LIBRARY)
if(NOT ZEPHYR_ATOMICS_BUILT_IN)
  set(CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${atomics_source}" ZEPHYR_ATOMICS_IN_LIBATOMIC)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(NOT ZEPHYR_ATOMICS_IN_LIBATOMIC)
    message(FATAL_ERROR "std::atomic links neither by itself nor with libatomic")
  endif()
  set(ZEPHYR_ATOMIC_LIBRARY atomic)
endif()
