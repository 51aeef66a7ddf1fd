# SPDX-License-Identifier: MIT
# Debian packages of a Linux build for the prefix /usr and the multiarch library folder (the
# presets deb-amd64 and deb-i386: cmake --workflow --preset deb-amd64):
#   palette-picture-plugins      the plug-ins, Multi-Arch: same, so that those of two
#                                architectures install side by side
#   plughost                     plughost, its manual page and the samples
#   palette-picture-plugins-dev  the header, the CMake package and kit, the pkg-config file and
#                                the examples
option(PLUGIN_DEBIAN_PACKAGES "cpack makes Debian packages (configure with CMAKE_INSTALL_PREFIX=/usr)" OFF)
if(NOT PLUGIN_DEBIAN_PACKAGES)
  return()
endif()
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "PLUGIN_DEBIAN_PACKAGES needs CMAKE_INSTALL_PREFIX=/usr, not ${CMAKE_INSTALL_PREFIX}")
endif()
if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  message(FATAL_ERROR "PLUGIN_DEBIAN_PACKAGES needs CMAKE_INSTALL_LIBDIR=lib/${CMAKE_LIBRARY_ARCHITECTURE}, "
    "the multiarch folder, not ${CMAKE_INSTALL_LIBDIR}")
endif()
execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
  OUTPUT_VARIABLE debian_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT debian_architecture)
  message(FATAL_ERROR "PLUGIN_DEBIAN_PACKAGES: dpkg-architecture (Debian: dpkg-dev) names no Debian architecture "
    "for ${CMAKE_LIBRARY_ARCHITECTURE}")
endif()
set(PLUGIN_DEBIAN_MAINTAINER "Palette and picture plug-ins maintainers <maintainers@users.noreply.c-seed-2138a794.example>"
  CACHE STRING "The Maintainer field of the Debian packages")

# Linked as dpkg-buildflags links Debian's packages: the linker does not make the relocated data
# read-only by itself on every architecture (mips64el), and every symbol is bound at load, so
# that the table of them is read-only too.
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Stripped as dh_strip strips Debian's packages (cmake --install --strip, which cpack runs).
set(debian_real_strip ${CMAKE_STRIP})
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianStrip.sh.in ${CMAKE_BINARY_DIR}/debian-strip @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_STRIP ${CMAKE_BINARY_DIR}/debian-strip)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL plugins host development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
set(CPACK_DEBIAN_PACKAGE_SOURCE palette-picture-plugins)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PLUGIN_DEBIAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps learns what the C library of a dependency needs from its installed package,
# libc6:ARCH. Where that is missing (Debian installs another architecture's only at this machine's
# own version), the plug-ins, which need the C library alone, depend on the one they were built
# against, as its shlibs file names it: libc6 (>= its upstream version).
execute_process(COMMAND dpkg-query -W -f=\${db:Status-Status} libc6:${debian_architecture}
  OUTPUT_VARIABLE target_libc_status ERROR_QUIET)
if(CMAKE_CROSSCOMPILING AND NOT target_libc_status STREQUAL "installed")
  execute_process(COMMAND dpkg-query -W -f=\${Version} libc6-dev-${debian_architecture}-cross
    OUTPUT_VARIABLE cross_libc_version ERROR_QUIET)
  if(NOT cross_libc_version MATCHES "^([0-9]+\\.[0-9]+)")
    message(FATAL_ERROR "PLUGIN_DEBIAN_PACKAGES: neither libc6:${debian_architecture} nor "
      "libc6-dev-${debian_architecture}-cross is installed, which name the C library's version")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PLUGINS_PACKAGE_DEPENDS "libc6 (>= ${CMAKE_MATCH_1})")
endif()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_PLUGINS_PACKAGE_NAME palette-picture-plugins)
# CPack writes no Multi-Arch field; a field ends at its line's end, so the section carries it.
set(CPACK_DEBIAN_PLUGINS_PACKAGE_SECTION "libs\nMulti-Arch: same")
set(CPACK_COMPONENT_PLUGINS_DESCRIPTION "palette and picture plug-ins for hosts of the process interface
Five plug-in libraries, each exporting one C function, process, and talking
to the host through one fixed-layout record: four decode packed palette
formats (12-, 9-, 24- and 32-bit entries) into 8-bit red, green, blue
triplets; one writes interleaved bitplane pictures line by line without
their gap bytes.")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME plughost)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_HOST_DEPENDS plugins)
set(CPACK_COMPONENT_HOST_DESCRIPTION "command-line host for the palette and picture plug-ins
plughost loads the palette and picture plug-ins at run time: it lists them,
decodes palettes to raw, hex, GIMP palette or PNG swatches, writes pictures'
planes, renders IFF ILBM and raw planar pictures to PNG, and validates
plug-in libraries against the contract, each check in a process of its own.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME palette-picture-plugins-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS plugins)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "palette and picture plug-ins: header and kit for hosts and plug-ins
The C header of the plug-in contract, process_block.h; a CMake package with
add_process_plugin, which builds a plug-in by the same rules as the
installed ones; a pkg-config file; and the examples, a C89 host and a
plug-in of 8-bit grey entries.")

# Each package's copyright and changelog, in its own documentation folder.
# A package without a Debian revision is a native one, whose changelog is changelog.gz.
set(debian_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${debian_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog})
foreach(component plugins host development)
  string(TOUPPER ${component} upper)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${debian_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()
