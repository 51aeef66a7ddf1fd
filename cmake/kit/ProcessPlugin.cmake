# SPDX-License-Identifier: MIT
# add_process_plugin(NAME SOURCES...): a plug-in library as hosts load it. Named exactly NAME
# (no lib prefix), it exports `process` and nothing else (on Windows by name, ordinal 1), and
# needs nothing at run time but the C runtime whose streams it writes to (on Windows the one of
# PLUGIN_WINDOWS_CRT): no C++ runtime or compiler DLLs, and no start-up code of the runtime, so
# that loading runs nothing of the plug-in's own. Code that needs constructors of globals or
# exceptions does not belong in a plug-in.
include_guard(GLOBAL)
set(PROCESS_PLUGIN_KIT_DIR ${CMAKE_CURRENT_LIST_DIR})
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake)
  # The linker's name of the load handler: 32-bit stdcall names carry an underscore and their
  # argument bytes.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PROCESS_PLUGIN_ENTRY_SYMBOL plugin_dll_entry)
  else()
    set(PROCESS_PLUGIN_ENTRY_SYMBOL _plugin_dll_entry@12)
  endif()
endif()

# The target that carries the contract header: the installed package's, or a build's own.
if(NOT PROCESS_PLUGIN_INTERFACE)
  set(PROCESS_PLUGIN_INTERFACE PalettePicturePlugins::process_interface)
endif()

function(add_process_plugin name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE ${PROCESS_PLUGIN_INTERFACE})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LINKER_LANGUAGE C
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    # File by file in every tree, so that a library is the same whether its tree is a unity build.
    UNITY_BUILD OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables>)
  endif()
  if(WIN32)
    target_sources(${name} PRIVATE ${PROCESS_PLUGIN_KIT_DIR}/dll_entry.c ${PLUGIN_WINDOWS_DLL_MANIFEST})
    target_link_options(${name} PRIVATE
      -nostdlib -Wl,--entry,${PROCESS_PLUGIN_ENTRY_SYMBOL} -Wl,--no-undefined -static-libgcc
      # The same bytes from every build: no link time in the PE header.
      -Wl,--no-insert-timestamp)
    target_link_libraries(${name} PRIVATE ${PLUGIN_WINDOWS_CRT} gcc)
  else()
    # In sanitized builds the sanitizer runtime comes with the executable that loads the plug-in.
    target_link_options(${name} PRIVATE
      -Wl,--version-script=${PROCESS_PLUGIN_KIT_DIR}/process.map -Wl,--as-needed
      $<$<NOT:$<BOOL:${PLUGIN_SANITIZE}>>:-Wl,--no-undefined>)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROCESS_PLUGIN_KIT_DIR}/process.map)
  endif()
endfunction()
