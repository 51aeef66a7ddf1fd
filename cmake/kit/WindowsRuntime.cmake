# The C runtime of a Windows plug-in build. A plug-in writes to a stream of the host's own
# runtime, so it must take fwrite from the very DLL the host uses; each value below makes one
# build for the hosts of one runtime.
include_guard(GLOBAL)
set(windows_runtimes_i686 msvcrt ucrt msvcr70 msvcr71 msvcr80 msvcr90 msvcr100 msvcr110 msvcr120)
# Visual C++ 2002 and 2003 had no 64-bit runtime.
set(windows_runtimes_x86_64 msvcrt ucrt msvcr80 msvcr90 msvcr100 msvcr110 msvcr120)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(windows_runtimes ${windows_runtimes_x86_64})
  set(windows_bits 64)
else()
  set(windows_runtimes ${windows_runtimes_i686})
  set(windows_bits 32)
endif()

set(PLUGIN_WINDOWS_CRT msvcrt CACHE STRING "The C runtime whose streams the Windows plug-ins write to")
set_property(CACHE PLUGIN_WINDOWS_CRT PROPERTY STRINGS ${windows_runtimes})
if(NOT PLUGIN_WINDOWS_CRT IN_LIST windows_runtimes)
  list(JOIN windows_runtimes ", " valid)
  message(FATAL_ERROR "PLUGIN_WINDOWS_CRT is '${PLUGIN_WINDOWS_CRT}'; for ${windows_bits}-bit Windows it must be one of: ${valid}")
endif()
