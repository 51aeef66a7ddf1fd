# SPDX-License-Identifier: MIT
# plugin_warnings(TARGET): the warnings that every target of this project is built with, in one
# place (the kit's add_process_plugin adds none: a plug-in author chooses their own).
function(plugin_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=return-type)
  endif()
endfunction()
