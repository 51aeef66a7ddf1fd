# add_plugin(NAME SOURCES...): one plug-in library, named exactly NAME, exporting `process` only
# and needing nothing at run time but the C library.
set(PLUGIN_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/process.map)
set(PLUGIN_MODULE_DEFINITION ${CMAKE_CURRENT_LIST_DIR}/process.def)
set(PLUGIN_DLL_ENTRY ${CMAKE_CURRENT_LIST_DIR}/../interface/dll_entry.c)
if(WIN32)
  include(WindowsRuntime)
  # The linker's name of the load handler: 32-bit stdcall names carry an underscore and their
  # argument bytes.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PLUGIN_DLL_ENTRY_SYMBOL plugin_dll_entry)
  else()
    set(PLUGIN_DLL_ENTRY_SYMBOL _plugin_dll_entry@12)
  endif()
endif()

# A VARIANT (a test build's pinned copy) is neither installed nor listed among the plug-ins.
function(add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 plugin "VARIANT" "" "")
  add_library(${name} MODULE ${plugin_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE process_interface)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LINKER_LANGUAGE C
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE
      -Wall -Wextra -Wpedantic -Werror=return-type
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables>
      # Built for speed as they ship, whatever the build type, except when debugging.
      $<$<NOT:$<CONFIG:Debug>>:-O3>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Loops stay loops: a copy loop turned into a call of memcpy would be one more import.
    target_compile_options(${name} PRIVATE -fno-tree-loop-distribute-patterns)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The plain path checks its decoder over every 2-byte entry while compiling.
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fconstexpr-steps=50000000>)
  endif()
  if(WIN32)
    # `process` by name with ordinal 1 and nothing else; no C runtime start-up code of its own,
    # and fwrite from the runtime DLL that the host shares.
    target_sources(${name} PRIVATE ${PLUGIN_MODULE_DEFINITION} ${PLUGIN_DLL_ENTRY})
    target_link_options(${name} PRIVATE
      -nostdlib -Wl,--entry,${PLUGIN_DLL_ENTRY_SYMBOL} -Wl,--no-undefined -static-libgcc)
    target_link_libraries(${name} PRIVATE ${PLUGIN_WINDOWS_CRT} gcc)
  else()
    # In sanitized builds the sanitizer runtime comes with the executable that loads the plug-in.
    target_link_options(${name} PRIVATE
      -Wl,--version-script=${PLUGIN_VERSION_SCRIPT} -Wl,--as-needed
      $<$<NOT:$<BOOL:${PLUGIN_SANITIZE}>>:-Wl,--no-undefined>)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PLUGIN_VERSION_SCRIPT})
  endif()
  if(plugin_VARIANT)
    set_property(GLOBAL APPEND PROPERTY PLUGIN_VARIANT_TARGETS ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY PLUGIN_TARGETS ${name})
  endif()
endfunction()
