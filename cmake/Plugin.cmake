# SPDX-License-Identifier: MIT
# add_plugin(NAME SOURCES... [VARIANT]): one of this project's plug-ins, built by the kit's rules
# (kit/ProcessPlugin.cmake, which the installed package gives plug-in authors) and for speed.
# A VARIANT (a test build's pinned copy) is neither installed nor listed among the plug-ins.
set(PROCESS_PLUGIN_INTERFACE process_interface)
include(${CMAKE_CURRENT_LIST_DIR}/kit/ProcessPlugin.cmake)

function(add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 plugin "VARIANT" "" "")
  add_process_plugin(${name} ${plugin_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE plugin_common)
  plugin_warnings(${name})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Built for speed as they ship, whatever the build type, except when debugging.
    target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Loops stay loops: a copy loop turned into a call of memcpy would be one more import.
    target_compile_options(${name} PRIVATE -fno-tree-loop-distribute-patterns)
  endif()
  if(plugin_VARIANT)
    set_property(GLOBAL APPEND PROPERTY PLUGIN_VARIANT_TARGETS ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY PLUGIN_TARGETS ${name})
  endif()
endfunction()
