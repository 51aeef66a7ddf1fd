# SPDX-License-Identifier: MIT
# Linux on armhf: clang for the target arm-linux-gnueabihf, with Debian's cross C library, C++ library and
# binutils of it (libc6-dev-*-cross, libstdc++-12-dev-*-cross, libgcc-12-dev-*-cross,
# binutils-arm-linux-gnueabihf). Debian's GCC cross compilers would do as well, but they conflict with
# gcc-multilib, which the i686 build needs.
# No emulator, as packagers write it: the presets add one so that the tests run. An install of
# this target has it as share/palette-picture-plugins/toolchain.cmake, for plug-ins built against it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET arm-linux-gnueabihf)
set(CMAKE_CXX_COMPILER_TARGET arm-linux-gnueabihf)
# Debian's armhf baseline, as its own compilers have it: ARMv7-A, VFPv3-D16, hard-float calls.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard")
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# The target's libraries: the cross C library's, and those Debian installs for the target's
# architecture beside this machine's (libpng-dev:ARCH), whose folder /usr/lib/arm-linux-gnueabihf
# CMAKE_LIBRARY_ARCHITECTURE names; after the roots given with -DCMAKE_FIND_ROOT_PATH, such as a
# folder of the target's libraries unpacked from its packages (scripts/target-libraries.sh).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
