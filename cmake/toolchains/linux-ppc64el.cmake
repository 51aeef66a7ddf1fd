# SPDX-License-Identifier: MIT
# Linux on ppc64el: clang for the target powerpc64le-linux-gnu, with Debian's cross C library, C++ library and
# binutils of it (libc6-dev-*-cross, libstdc++-12-dev-*-cross, libgcc-12-dev-*-cross,
# binutils-powerpc64le-linux-gnu). Debian's GCC cross compilers would do as well, but they conflict with
# gcc-multilib, which the i686 build needs.
# No emulator, as packagers write it: the presets add one so that the tests run. An install of
# this target has it as share/palette-picture-plugins/toolchain.cmake, for plug-ins built against it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET powerpc64le-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET powerpc64le-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc64le-linux-gnu)
# The target's libraries: the cross C library's, and those Debian installs for the target's
# architecture beside this machine's (libpng-dev:ARCH), whose folder /usr/lib/powerpc64le-linux-gnu
# CMAKE_LIBRARY_ARCHITECTURE names; after the roots given with -DCMAKE_FIND_ROOT_PATH, such as a
# folder of the target's libraries unpacked from its packages (scripts/target-libraries.sh).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/powerpc64le-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
