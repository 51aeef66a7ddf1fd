# SPDX-License-Identifier: MIT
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

# Visual C++ 2005 and 2008 installed their runtimes as side-by-side assemblies (under WinSxS,
# not in the system folder): Windows finds msvcr80.dll or msvcr90.dll for a module only through
# the manifest that those compilers embed, naming the assembly. A build for them embeds the same:
# resource 24 with ID 2 in each plug-in (add_process_plugin) and ID 1 in each program
# (PLUGIN_WINDOWS_PROGRAM_MANIFEST). The version is the compiler's release one; the runtime's
# publisher policy redirects it to the newest one installed.
set(PLUGIN_WINDOWS_DLL_MANIFEST "")
set(PLUGIN_WINDOWS_PROGRAM_MANIFEST "")
if(PLUGIN_WINDOWS_CRT STREQUAL "msvcr80" OR PLUGIN_WINDOWS_CRT STREQUAL "msvcr90")
  enable_language(RC)
  if(PLUGIN_WINDOWS_CRT STREQUAL "msvcr80")
    set(runtime_assembly Microsoft.VC80.CRT)
    set(runtime_assembly_version 8.0.50608.0)
  else()
    set(runtime_assembly Microsoft.VC90.CRT)
    set(runtime_assembly_version 9.0.21022.8)
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(runtime_assembly_architecture amd64)
  else()
    set(runtime_assembly_architecture x86)
  endif()
  set(manifest_dir ${CMAKE_BINARY_DIR}/windows-runtime-manifest)
  file(WRITE ${manifest_dir}/runtime.manifest
"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>
<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type=\"win32\" name=\"${runtime_assembly}\" version=\"${runtime_assembly_version}\" processorArchitecture=\"${runtime_assembly_architecture}\" publicKeyToken=\"1fc8b3b9a1e18e3b\"></assemblyIdentity>
    </dependentAssembly>
  </dependency>
</assembly>
")
  file(WRITE ${manifest_dir}/dll.rc "2 24 \"${manifest_dir}/runtime.manifest\"\n")
  file(WRITE ${manifest_dir}/program.rc "1 24 \"${manifest_dir}/runtime.manifest\"\n")
  set(PLUGIN_WINDOWS_DLL_MANIFEST ${manifest_dir}/dll.rc)
  set(PLUGIN_WINDOWS_PROGRAM_MANIFEST ${manifest_dir}/program.rc)
endif()
