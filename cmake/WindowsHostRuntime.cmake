# SPDX-License-Identifier: MIT
# The programs of a Windows build (tests, tools) use the C runtime of its plug-ins, so that the
# streams they hand over are that runtime's.
include(${CMAKE_CURRENT_LIST_DIR}/kit/WindowsRuntime.cmake)

# The version the mingw-w64 headers are told, so that programs call the runtime's own functions.
set(msvcrt_version_msvcr70 0x0700)
set(msvcrt_version_msvcr71 0x0701)
set(msvcrt_version_msvcr80 0x0800)
set(msvcrt_version_msvcr90 0x0900)
set(msvcrt_version_msvcr100 0x0A00)
set(msvcrt_version_msvcr110 0x0B00)
set(msvcrt_version_msvcr120 0x0C00)
set(msvcrt_version_ucrt 0x0E00)

if(PLUGIN_WINDOWS_CRT STREQUAL "ucrt" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  enable_language(ASM)
endif()

# What the C++ code of the build compiles and links with, as usage requirements of one target:
# every library and program of C++ links it (after all of them on a program's link line, the
# runtime's libraries end it), while the plug-ins link as C, by the kit's rules, and name their
# runtime themselves.
add_library(windows_program_runtime INTERFACE)
if(NOT PLUGIN_WINDOWS_CRT STREQUAL "msvcrt")
  target_compile_definitions(windows_program_runtime INTERFACE __MSVCRT_VERSION__=${msvcrt_version_${PLUGIN_WINDOWS_CRT}}
    $<$<STREQUAL:${PLUGIN_WINDOWS_CRT},ucrt>:_UCRT>)
endif()

# Which hosts each build is for, and the DLL that their streams come from.
set(windows_hosts_msvcrt "programs built with mingw-w64 against msvcrt.dll (its default) and with Visual C++ 6.0")
set(windows_hosts_ucrt "programs built with Visual Studio 2015 or later (the Universal CRT, ucrtbase.dll) and with UCRT toolchains of mingw-w64 or LLVM")
set(windows_hosts_msvcr70 "programs built with Visual Studio .NET 2002")
set(windows_hosts_msvcr71 "programs built with Visual Studio .NET 2003")
set(windows_hosts_msvcr80 "programs built with Visual Studio 2005")
set(windows_hosts_msvcr90 "programs built with Visual Studio 2008")
set(windows_hosts_msvcr100 "programs built with Visual Studio 2010")
set(windows_hosts_msvcr110 "programs built with Visual Studio 2012")
set(windows_hosts_msvcr120 "programs built with Visual Studio 2013")
set(PLUGIN_WINDOWS_HOSTS ${windows_hosts_${PLUGIN_WINDOWS_CRT}})
if(PLUGIN_WINDOWS_CRT STREQUAL "ucrt")
  set(PLUGIN_WINDOWS_CRT_DLL "ucrtbase.dll (through api-ms-win-crt-stdio-l1-1-0.dll)")
else()
  set(PLUGIN_WINDOWS_CRT_DLL ${PLUGIN_WINDOWS_CRT}.dll)
endif()

# mingw-w64's C++ runtime is built for msvcrt; it links and runs with the UCRT and with
# msvcr90 to msvcr120, but needs functions that msvcr70, msvcr71 and msvcr80 lack (rand_s,
# _get_errno, ...), and on x86-64 it reaches msvcr90's and msvcr100's _set_errno by a 32-bit
# relocation that fails when the DLL loads far away. With those the build's C++ programs
# (plughost, the behaviour tests) are left out, and hosts of them are tested through the C
# smoke host alone.
if(PLUGIN_WINDOWS_CRT MATCHES "^msvcr(70|71|80)$")
  set(PLUGIN_WINDOWS_CXX_PROGRAMS OFF)
  set(PLUGIN_WINDOWS_CXX_PROGRAMS_WHY "mingw-w64's C++ runtime needs functions that ${PLUGIN_WINDOWS_CRT}.dll lacks (rand_s, _get_errno)")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8 AND PLUGIN_WINDOWS_CRT MATCHES "^msvcr(90|100)$")
  set(PLUGIN_WINDOWS_CXX_PROGRAMS OFF)
  set(PLUGIN_WINDOWS_CXX_PROGRAMS_WHY "mingw-w64's C++ runtime reaches the 64-bit ${PLUGIN_WINDOWS_CRT}.dll's _set_errno by a 32-bit relocation, which fails where the DLL loads")
else()
  set(PLUGIN_WINDOWS_CXX_PROGRAMS ON)
endif()

# Every program links its C++ and compiler runtimes statically: it needs nothing but the system
# and the build's C runtime, under Wine as on Windows.
target_link_options(windows_program_runtime INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-static>)

# Programs link the default libraries with the chosen runtime in the place of msvcrt, as one
# group at the end of the line.
if(NOT PLUGIN_WINDOWS_CRT STREQUAL "msvcrt")
  target_link_options(windows_program_runtime INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-nodefaultlibs>)
  target_link_libraries(windows_program_runtime INTERFACE -Wl,--start-group stdc++ mingw32 gcc gcc_eh pthread moldname mingwex
    ${PLUGIN_WINDOWS_CRT} kernel32 advapi32 shell32 user32 -Wl,--end-group)
endif()

# A program of the build: the runtime above, and what it needs beyond that: winpthreads calls
# _setjmp, which the 64-bit UCRT has under another name; the import libraries of msvcr110 and
# msvcr120 give a second _fpreset; the side-by-side runtimes need the program's manifest.
function(use_windows_runtime target)
  target_link_libraries(${target} PRIVATE windows_program_runtime)
  target_sources(${target} PRIVATE ${PLUGIN_WINDOWS_PROGRAM_MANIFEST})
  if(PLUGIN_WINDOWS_CRT STREQUAL "ucrt" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/ucrt_setjmp_x86_64.S)
  endif()
  if(PLUGIN_WINDOWS_CRT MATCHES "^msvcr(110|120)$")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fpreset_import.c)
  endif()
endfunction()
