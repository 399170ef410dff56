# Cross-building with Debian's cross compilers, g++-<triplet>:
#   cmake -S . -B build-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/cross.cmake \
#         -DZEPHYR_TARGET=riscv64-linux-gnu
# The target's libraries and headers are looked for under /usr/<triplet>, the
# build's own tools on this machine. Programs built for the target (the tests
# ctest runs and the programs they start, the checks configuring runs) are
# run under qemu-user, where it is installed, or as they are where this
# machine runs them (i386 on amd64).
if(NOT ZEPHYR_TARGET)
  set(ZEPHYR_TARGET "$ENV{ZEPHYR_TARGET}")
endif()
if(NOT ZEPHYR_TARGET)
  message(FATAL_ERROR "cross.cmake needs ZEPHYR_TARGET, a triplet such as riscv64-linux-gnu")
endif()
# Configuring's own test projects read this file again: they get the triplet too.
set(ENV{ZEPHYR_TARGET} "${ZEPHYR_TARGET}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEPHYR_TARGET)

string(REGEX MATCH "^[^-]+" target_cpu "${ZEPHYR_TARGET}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${target_cpu})
set(CMAKE_CXX_COMPILER ${ZEPHYR_TARGET}-g++)
set(CMAKE_C_COMPILER ${ZEPHYR_TARGET}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEPHYR_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks at the target's packages only (Debian's multiarch folders).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ZEPHYR_TARGET}/pkgconfig:/usr/${ZEPHYR_TARGET}/lib/pkgconfig")

# qemu-user names most processors as the triplets do, but not all.
set(qemu_cpu ${target_cpu})
if(target_cpu MATCHES "^i[3-6]86$")
  set(qemu_cpu i386)
elseif(target_cpu MATCHES "^arm")
  set(qemu_cpu arm)
elseif(target_cpu STREQUAL "powerpc64le")
  set(qemu_cpu ppc64le)
endif()
find_program(ZEPHYR_QEMU qemu-${qemu_cpu} NO_CMAKE_FIND_ROOT_PATH)
# An amd64 machine runs i386 programs itself, given the i386 C and C++
# libraries where its loader looks (Debian's libc6-i386 and lib32stdc++6):
# there they need no emulator (qemu-i386 hangs threads that sleep while
# signals come).
set(runs_here FALSE)
if(target_cpu MATCHES "^i[3-6]86$" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64)$"
   AND EXISTS /lib/ld-linux.so.2 AND EXISTS /usr/lib32/libstdc++.so.6)
  set(runs_here TRUE)
endif()
if(ZEPHYR_QEMU AND NOT runs_here)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEPHYR_QEMU} -L /usr/${ZEPHYR_TARGET})
endif()
